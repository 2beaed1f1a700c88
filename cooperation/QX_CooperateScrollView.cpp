/*
 * Lays two detail pages side by side in a content two screens wide, each with a load-state view
 * made at construction. When an entity is handed over, the matching method builds the page, fills
 * it, shows it and only then switches that page's load state to its content.
 */
#include "cooperation/QX_CooperateScrollView.h"

#include "uikit/QX_KitScreen.h"
#include "uikit/UIView_Common.h"

QX_CooperateScrollView::QX_CooperateScrollView(const QRect &frame, QWidget *parent) : ScrollView(parent) {
    setGeometry(frame);
    setShowsVerticalScrollIndicator(false);
    setShowsHorizontalScrollIndicator(false);
    // Both pages lie in the content, but only the title switch moves between them.
    setScrollEnabled(false);
    setBounces(false);
    setContentSize(QSize(2 * QX_KitScreen::width(), QX_KitScreen::height() - UIView_Common::kNavigationBarHeight));
    const int w = QX_KitScreen::width();
    const int h = QX_KitScreen::height() - UIView_Common::kNavigationBarHeight;
    // The same rectangles as the pages built later, so each state covers just its own page: 46
    // points shorter for the project, full height for the company.
    projectState_ = new QX_LoadStateView(QRect(0, 0, w, h - 46), Qt::white, contentView());
    companyState_ = new QX_LoadStateView(QRect(w, 0, w, h), Qt::white, contentView());
}

void QX_CooperateScrollView::setProjectDetailSubScrollViewWithEntity(const QX_CooperateEntity &entity) {
    const int w = QX_KitScreen::width();
    const int h = QX_KitScreen::height();
    pDetailView_ = new QX_CooperatePDetailView(QRect(0, 0, w, h - UIView_Common::kNavigationBarHeight - 46), contentView());
    pDetailView_->cooperatePDetailViewGetDateWithEntity(entity);
    // Qt keeps a child added to an already visible parent hidden until it is shown explicitly.
    pDetailView_->show();
    projectState_->showContent();
}

void QX_CooperateScrollView::setCommanyDetailSubScrollViewWithEntity(const QX_CooperateEntity &entity) {
    const int w = QX_KitScreen::width();
    const int h = QX_KitScreen::height();
    cDetailView_ = new QX_CooperateCDtailView(QRect(w, 0, w, h - UIView_Common::kNavigationBarHeight), contentView());
    cDetailView_->cooperateCDetailViewGetDateWithEntity(entity);
    cDetailView_->show();
    companyState_->showContent();
}
