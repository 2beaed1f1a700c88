#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

class QLabel;
class QLineEdit;
class QWidget;

// Frame setters and small view helpers. Widgets carry their tag in the dynamic property "tag".
// Geometry is in whole points (Qt widgets); a hairline of 0.5 points is drawn one point high.
class UIView_Common final {
public:
    UIView_Common() = delete;

    static constexpr qint64 kLineTag = 1007;
    // The bar across the top of every screen and the tab bar at the foot of the tab screens.
    static constexpr int kNavigationBarHeight = 64;
    static constexpr int kTabBarHeight = 49;

    static void setX(QWidget *view, double x);
    static void setY(QWidget *view, double y);
    static void setWidth(QWidget *view, double width);
    static void setHeight(QWidget *view, double height);

    static void setTag(QWidget *view, qint64 tag);
    [[nodiscard]] static qint64 tag(const QWidget *view);

    [[nodiscard]] static QRectF frameWithoutNavTab();
    [[nodiscard]] static QRectF frameWithoutNav();

    // A new hairline (no parent) across the screen at y.
    [[nodiscard]] static QWidget *lineViewWithPointYY(double y, const QColor &color);
    // Removes the direct subviews with that tag; deeper descendants stay.
    static void removeViewWithTag(QWidget *view, qint64 tag);
    // Replaces the view's tagged hairlines with one at the top and/or one at the bottom.
    static void addLineUp(QWidget *view, bool up, bool down, const QColor &color);
    [[nodiscard]] static qint64 animationOptionsForCurve(qint64 curve);
    // Sets up the label for wrapping and gives it the text's height; the label may be null.
    static float autoHeight(const QString &text, QLabel *label, const QFont &font);
    [[nodiscard]] static QLineEdit *addSearchBar();
    [[nodiscard]] static QWidget *addConfirmViewWithTitle1(const QString &title1, const QString &title2);
    static QWidget *creatBackLineView(const QRectF &frame, QWidget *superView);

    [[nodiscard]] static QColor backLineColor();
};
