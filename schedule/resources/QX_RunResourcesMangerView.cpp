/*
 * Builds the three resource pages and hands them, with the tab titles, to one QX_RunResourcesView
 * that fills the frame. Each page getter creates its page on first use and returns the same one
 * afterwards, with this widget as the parent.
 */
#include "schedule/resources/QX_RunResourcesMangerView.h"

#include "schedule/resources/QX_RunResPlaceholderTable.h"
#include "schedule/resources/QX_RunResourcesView.h"

QX_RunResourcesMangerView::QX_RunResourcesMangerView(const QRect &frame, const QStringList &titleArray,
                                                     QWidget *parent)
    : QWidget(parent) {
    setGeometry(frame);
    // viewArr() runs while the arguments are evaluated, so all three pages exist before
    // resourcesView_ does.
    resourcesView_ = new QX_RunResourcesView(QRect(0, 0, frame.width(), frame.height()), titleArray, viewArr(), this);
}

QX_RunMyResourcesView *QX_RunResourcesMangerView::myResourcesView() {
    if (!myResourcesView_) {
        myResourcesView_ = new QX_RunMyResourcesView(QRect(), this);
    }
    return myResourcesView_;
}

QX_RunShareResourcesView *QX_RunResourcesMangerView::shareView() {
    if (!shareView_) {
        shareView_ = new QX_RunShareResourcesView(QRect(), this);
    }
    return shareView_;
}

QX_RunLocalResourcesView *QX_RunResourcesMangerView::localView() {
    if (!localView_) {
        localView_ = new QX_RunLocalResourcesView(QRect(), this);
    }
    return localView_;
}

// The order is fixed: my resources, shared, local.
QList<QWidget *> QX_RunResourcesMangerView::viewArr() {
    return {myResourcesView(), shareView(), localView()};
}
