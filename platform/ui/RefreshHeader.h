#pragma once

#include <QWidget>
#include <functional>

class QLabel;

// Pull-down refresh control above a scroll view's content. Pulling the content down past
// kHeight and releasing begins refreshing: the header stays open (the top inset grows by
// kHeight) and the action runs. endRefreshing() closes it. beginRefreshing() does the same
// without a pull. Texts: "下拉可以刷新", "松开立即刷新", "正在刷新数据中...".
class RefreshHeader final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 54;
    enum class State { Idle, Pulling, Refreshing };

    explicit RefreshHeader(std::function<void()> action = {}, QWidget *parent = nullptr);

    void setAction(std::function<void()> action) { action_ = std::move(action); }
    void beginRefreshing();
    void endRefreshing();
    [[nodiscard]] bool isRefreshing() const { return state_ == State::Refreshing; }
    [[nodiscard]] State state() const { return state_; }
    [[nodiscard]] QString text() const;

private:
    friend class ScrollView;
    void setState(State state);
    // Called by the scroll view: while dragging (pull distance) and on release.
    void pulled(int distance);
    bool released(int distance);
    void runAction();

    std::function<void()> action_;
    QLabel *label_ = nullptr;
    State state_ = State::Idle;
};
