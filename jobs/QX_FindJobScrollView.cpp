/*
 * Lays two pages side by side in an area that the user can't drag, and moves between them by
 * setting the content offset. The owner calls the two set-up methods to create the pages; until
 * then their accessors return null.
 */
#include "jobs/QX_FindJobScrollView.h"

#include "jobs/QX_FindJobCompanyDetailView.h"
#include "jobs/QX_FindJobJobDetailView.h"
#include "uikit/QX_KitScreen.h"
#include "uikit/UIView_Common.h"

QX_FindJobScrollView::QX_FindJobScrollView(const QRect &frame, QWidget *parent) : ScrollView(parent) {
    setGeometry(frame);
    setShowsHorizontalScrollIndicator(false);
    setShowsVerticalScrollIndicator(false);
    setScrollEnabled(false);
    setBounces(false);
    const int w = QX_KitScreen::width();
    const int h = QX_KitScreen::height();
    // Two screen widths, one for each page: on a screen 375 wide the content is 750 wide.
    setContentSize(QSize(2 * w, h - UIView_Common::kNavigationBarHeight));
}

void QX_FindJobScrollView::setPositionDetailSubScrollView() {
    const int w = QX_KitScreen::width();
    const int h = QX_KitScreen::height();
    jobDetailView_ = new QX_FindJobJobDetailView(QRect(0, 0, w, h - UIView_Common::kNavigationBarHeight - 44), contentView());
    jobDetailView_->show();
    // Created after the page in the same parent and with the page's rectangle, so it covers the
    // page.
    jobState_ = new QX_LoadStateView(jobDetailView_->geometry(), Qt::white, contentView());
}

void QX_FindJobScrollView::setCommanyDetailSubScrollView() {
    const int w = QX_KitScreen::width();
    const int h = QX_KitScreen::height();
    companyDetailView_ = new QX_FindJobCompanyDetailView(QRect(w, 0, w, h - UIView_Common::kNavigationBarHeight), contentView());
    companyDetailView_->show();
    companyState_ = new QX_LoadStateView(companyDetailView_->geometry(), Qt::white, contentView());
}

void QX_FindJobScrollView::showPage(int index) {
    // The offset is the index times the screen width, the same x at which the pages are placed.
    setContentOffset(QPoint(index * QX_KitScreen::width(), 0), false);
}
