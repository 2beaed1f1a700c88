/*
 * Lays screen-wide pages side by side in a horizontal pager, puts a tab header over its top strip
 * and keeps the two in step. A chosen tab moves the pager through a callback handed to the header,
 * while a swipe returns through the scroll delegate calls, which turn the resting offset into a
 * tab index. Tabs count from 1 and page offsets from 0, so both paths shift by one.
 */
#include "schedule/resources/QX_RunResourcesView.h"

#include "core/QX_BaseViewController.h"
#include "schedule/resources/QX_RunResourcesLeadView.h"

#include <QPointer>

QX_RunResourcesView::QX_RunResourcesView(const QRect &frame, const QStringList &titles,
                                         const QList<QWidget *> &viewArr, QWidget *parent)
    : QWidget(parent) {
    setGeometry(frame);
    const int screenW = QX_BaseViewController::screenSize().width();
    bgScrollView_ = new ScrollView(this);
    bgScrollView_->setObjectName(QStringLiteral("resourcesPager"));
    bgScrollView_->setGeometry(0, 0, frame.width(), frame.height());
    bgScrollView_->setShowsHorizontalScrollIndicator(false);
    bgScrollView_->setShowsVerticalScrollIndicator(false);
    bgScrollView_->setBounces(false);
    bgScrollView_->setPagingEnabled(true);
    // The width is three screens whatever viewArr holds, so changing the number of pages means
    // changing this factor too.
    bgScrollView_->setContentSize(QSize(3 * screenW, frame.height()));
    bgScrollView_->setDelegate(this);

    QPointer<ScrollView> pager(bgScrollView_);
    leadToolView_ = new QX_RunResourcesLeadView(QRect(0, 0, screenW, kHeaderHeight), titles,
                                                [pager, screenW](int index) {
                                                    if (pager) {
                                                        pager->setContentOffset(QPoint((index - 1) * screenW, 0));
                                                    }
                                                },
                                                this);
    for (int i = 0; i < viewArr.size(); ++i) {
        QWidget *page = viewArr.at(i);
        page->setParent(bgScrollView_->contentView());
        page->setGeometry(i * screenW, kHeaderHeight, screenW, frame.height() - kHeaderHeight);
        page->show();
    }
    leadToolView_->raise();
}

void QX_RunResourcesView::scrollViewDidEndDecelerating(ScrollView *) {
    pageCameToRest();
}

void QX_RunResourcesView::scrollViewDidEndDragging(ScrollView *, bool willDecelerate) {
    // With momentum left the offset is still moving, so the tab waits for
    // scrollViewDidEndDecelerating.
    if (!willDecelerate) {
        pageCameToRest();
    }
}

void QX_RunResourcesView::pageCameToRest() {
    const int screenW = QX_BaseViewController::screenSize().width();
    if (screenW > 0) {
        // On a 400-wide screen, offset 800 gives 800 / 400 + 1 = tab 3.
        leadToolView_->setDefaultIndex(bgScrollView_->contentOffset().x() / screenW + 1);
    }
}
