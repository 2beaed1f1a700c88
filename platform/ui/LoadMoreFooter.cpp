/*
 * Runs the load-more strip of a list as a small state machine with a text for each state.
 * beginLoading() moves from idle to loading and calls the action; the owner must then report the
 * outcome through one of the ending methods, or further loads stay blocked.
 */
#include "platform/ui/LoadMoreFooter.h"

#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"

#include <QLabel>
#include <QResizeEvent>

LoadMoreFooter::LoadMoreFooter(std::function<void()> action, QWidget *parent)
    : QWidget(parent), action_(std::move(action)) {
    setObjectName(QStringLiteral("loadMoreFooter"));
    label_ = new QLabel(this);
    label_->setAlignment(Qt::AlignCenter);
    label_->setStyleSheet(QStringLiteral("color: rgb(90,90,90); font-size: 13px;"));
    setState(State::Idle);
}

QString LoadMoreFooter::text() const {
    return label_->text();
}

void LoadMoreFooter::setState(State state) {
    state_ = state;
    failed_ = false;
    switch (state) {
    case State::Idle:
        label_->setText(QStringLiteral("点击或上拉加载更多"));
        break;
    case State::Loading:
        label_->setText(QStringLiteral("正在加载更多的数据..."));
        break;
    case State::NoMoreData:
        label_->setText(QStringLiteral("没有更多数据了"));
        break;
    }
    // Before the first layout the width may be 0, so the screen's width stands in.
    label_->setGeometry(0, 0, width() > 0 ? width() : Screen::mainWidth(), kHeight);
}

void LoadMoreFooter::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    // The text stays centred in the footer whatever width the list gives it later.
    label_->setGeometry(0, 0, width(), kHeight);
}

void LoadMoreFooter::setFooterHidden(bool hidden) {
    footerHidden_ = hidden;
    if (auto *scroll = qobject_cast<ScrollView *>(parentWidget())) {
        scroll->setContentOffset(scroll->contentOffset());
    }
    if (hidden) {
        hide();
    }
}

void LoadMoreFooter::beginLoading() {
    if (state_ != State::Idle || footerHidden_) {
        return;
    }
    // The state changes before the action runs, so an action that finishes at once can set the
    // final state without it being overwritten.
    setState(State::Loading);
    if (action_) {
        action_();
    }
}

void LoadMoreFooter::endLoading() {
    if (state_ == State::Loading) {
        setState(State::Idle);
    }
}

void LoadMoreFooter::endLoadingWithNoMoreData() {
    setState(State::NoMoreData);
}

void LoadMoreFooter::endLoadingWithFailure() {
    setState(State::Idle);
    // Must follow setState(), which clears the flag and writes the idle text. The state stays Idle
    // so that beginLoading() can retry.
    failed_ = true;
    label_->setText(QStringLiteral("加载失败，点击或上拉重试"));
}

void LoadMoreFooter::resetNoMoreData() {
    if (state_ == State::NoMoreData) {
        setState(State::Idle);
    }
}

void LoadMoreFooter::setHasMoreData(bool hasMore) {
    if (!hasMore) {
        // After a failure the state is already Idle, and failed_ is what gets the failure text
        // replaced.
        setState(State::NoMoreData);
    } else if (state_ != State::Idle || failed_) {
        setState(State::Idle);
    }
}
