#pragma once

#include <QWidget>
#include <functional>

class QLabel;

// Load-more control below a scroll view's content: when the content is scrolled so that the
// footer comes fully into view (and the content is not empty), it begins loading and runs the
// action once; endLoading() makes it ready again, for the next pull (one pull, however long the
// finger keeps pushing, asks once); endLoadingWithNoMoreData() shows
// "没有更多数据了" and stops triggering until resetNoMoreData(). Texts: "点击或上拉加载更多",
// "正在加载更多的数据...". A hidden footer never triggers and takes no space.
// A list tells it after each page it shows whether more may follow (setHasMoreData): after the
// last page it says so and asks for nothing, and a new first page with more behind it makes it
// ready again. A page that did not come (endLoadingWithFailure) leaves it ready with
// "加载失败，点击或上拉重试": the next pull or tap asks again. The footer takes no press of its
// own: the scroll view under it does, so a pull that starts on the footer drags the list, and a
// tap on it (ScrollView) begins loading.
class LoadMoreFooter final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 44;
    enum class State { Idle, Loading, NoMoreData };

    explicit LoadMoreFooter(std::function<void()> action = {}, QWidget *parent = nullptr);

    void setAction(std::function<void()> action) { action_ = std::move(action); }
    void beginLoading();
    void endLoading();
    void endLoadingWithNoMoreData();
    // The page asked for did not come: ready again, saying so until the next load begins or the
    // list says whether more may follow.
    void endLoadingWithFailure();
    void resetNoMoreData();
    // Ready for the next pull (endLoading, resetNoMoreData) or, without more, "没有更多数据了".
    void setHasMoreData(bool hasMore);
    [[nodiscard]] bool isLoading() const { return state_ == State::Loading; }
    // Idle after a page that did not come.
    [[nodiscard]] bool isFailed() const { return failed_; }
    [[nodiscard]] State state() const { return state_; }
    [[nodiscard]] QString text() const;
    // Use these rather than QWidget::hide(): the scroll view shows the footer whenever it has content.
    void setFooterHidden(bool hidden);
    [[nodiscard]] bool isFooterHidden() const { return footerHidden_; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void setState(State state);
    std::function<void()> action_;
    QLabel *label_ = nullptr;
    State state_ = State::Idle;
    bool failed_ = false;
    bool footerHidden_ = false;
};
