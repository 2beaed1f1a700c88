/*
 * Shows how far a pull has come and decides whether letting go starts a refresh. During a drag the
 * scroll view passes in the pull distance, and at release the answer tells it whether to run the
 * action. Refreshing is also what the scroll view reads to widen its top inset, so a state change
 * here moves the scroll limits too.
 */
#include "platform/ui/RefreshHeader.h"

#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"

#include <QLabel>

RefreshHeader::RefreshHeader(std::function<void()> action, QWidget *parent)
    : QWidget(parent), action_(std::move(action)) {
    setObjectName(QStringLiteral("refreshHeader"));
    label_ = new QLabel(this);
    label_->setAlignment(Qt::AlignCenter);
    label_->setStyleSheet(QStringLiteral("color: rgb(90,90,90); font-size: 13px;"));
    setState(State::Idle);
}

QString RefreshHeader::text() const {
    return label_->text();
}

void RefreshHeader::setState(State state) {
    state_ = state;
    switch (state) {
    case State::Idle:
        label_->setText(QStringLiteral("下拉可以刷新"));
        break;
    case State::Pulling:
        label_->setText(QStringLiteral("松开立即刷新"));
        break;
    case State::Refreshing:
        label_->setText(QStringLiteral("正在刷新数据中..."));
        break;
    }
    label_->setGeometry(0, 0, width() > 0 ? width() : Screen::mainWidth(), kHeight);
}

void RefreshHeader::pulled(int distance) {
    if (state_ == State::Refreshing) {
        return;
    }
    // A pull of 54 or more reads as ready and 53 does not; easing back before release returns it
    // to Idle.
    setState(distance >= kHeight ? State::Pulling : State::Idle);
}

// True only when this release starts a refresh. The action is left to the caller, which runs it
// after the drag has ended.
bool RefreshHeader::released(int distance) {
    if (state_ == State::Refreshing) {
        return false;
    }
    if (distance >= kHeight) {
        setState(State::Refreshing);
        return true;
    }
    setState(State::Idle);
    return false;
}

void RefreshHeader::runAction() {
    if (action_) {
        action_();
    }
}

void RefreshHeader::beginRefreshing() {
    if (state_ == State::Refreshing) {
        return;
    }
    // Must come before the offset is read: with no other inset, the state moves the minimum from 0
    // to -54, which leaves the header open.
    setState(State::Refreshing);
    if (auto *scroll = qobject_cast<ScrollView *>(parentWidget())) {
        scroll->setContentOffset(QPoint(scroll->contentOffset().x(), scroll->minimumContentOffset().y()));
    }
    runAction();
}

void RefreshHeader::endRefreshing() {
    if (state_ != State::Refreshing) {
        return;
    }
    // Idle first, so the minimum is back at 0 and an open offset of -54 now lies beyond it.
    // Content scrolled further down stays put, and a running drag settles at its own end.
    setState(State::Idle);
    if (auto *scroll = qobject_cast<ScrollView *>(parentWidget())) {
        const QPoint offset = scroll->contentOffset();
        const QPoint min = scroll->minimumContentOffset();
        if (offset.y() < min.y() && !scroll->isDragging()) {
            scroll->setContentOffset(QPoint(offset.x(), min.y()));
        }
    }
}
