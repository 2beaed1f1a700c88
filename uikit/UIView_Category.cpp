/*
 * Reads a view's position and size as doubles, with 0 for a null view, and passes writes to
 * UIView_Common, which rounds them to whole points: after setW(view, 10.6), w(view) gives 11
 * unless size limits intervene.
 */
#include "uikit/UIView_Category.h"

#include "uikit/UIView_Common.h"

#include <QWidget>

double UIView_Category::x(const QWidget *view) { return view ? view->x() : 0; }
double UIView_Category::y(const QWidget *view) { return view ? view->y() : 0; }
double UIView_Category::w(const QWidget *view) { return view ? view->width() : 0; }
double UIView_Category::h(const QWidget *view) { return view ? view->height() : 0; }
void UIView_Category::setX(QWidget *view, double x) { UIView_Common::setX(view, x); }
void UIView_Category::setY(QWidget *view, double y) { UIView_Common::setY(view, y); }
void UIView_Category::setW(QWidget *view, double width) { UIView_Common::setWidth(view, width); }
void UIView_Category::setH(QWidget *view, double height) { UIView_Common::setHeight(view, height); }
