/*
 * Hands the base menu two parallel lists and turns a clicked entry's index into the matching
 * delegate call, so the order of the lists and the indices must change together.
 */
#include "training/QX_FindTrainRootView.h"

QX_FindTrainRootView::QX_FindTrainRootView(const QRect &frame, QWidget *parent)
    : QX_MenuView(frame, {QStringLiteral("我的预约"), QStringLiteral("我的收藏")},
                  {QStringLiteral("wodeyuyue"), QStringLiteral("shoucang")}, parent),
      defaultFrame_(frame) {
    QX_MenuView::setDelegagte(this);
}

void QX_FindTrainRootView::menuViewClick(qint64 index) {
    QX_FindTrainRootViewDelegate *delegate = delegate_.get();
    if (!delegate) {
        return;
    }
    // Index 0 is "我的预约", index 1 "我的收藏"; other values do nothing.
    if (index == 0) {
        delegate->clickMyApply();
    } else if (index == 1) {
        delegate->clickMyCollect();
    }
}
