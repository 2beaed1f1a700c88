#pragma once

#include <QColor>
#include <QString>
#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;

// What a page shows in place of its content while the content is not here: a loading sign while
// its reply is on the way ("正在加载..."), its empty text when the reply had nothing, or, after a
// failure, "加载失败，点击重试", a tap on which asks again. It lies over its area of the parent,
// in the page's colour, and hides once the content shows. A failure is never shown as an empty
// or a blank page.
class QX_LoadStateView final : public QWidget {
    Q_OBJECT
public:
    static const QString kLoadingText;  // "正在加载..."
    static const QString kFailedText;   // "加载失败，点击重试"
    enum class State { Content, Loading, Empty, Failed };

    // Over `area` of `parent`, in `background`; hidden (the content shows) until told otherwise.
    QX_LoadStateView(const QRect &area, const QColor &background, QWidget *parent);

    void showLoading();
    void showEmpty(const QString &text);
    // `retry` runs at a tap on the failure (the view shows the loading sign first).
    void showFailed(std::function<void()> retry);
    void showContent();

    // A page whose content is loaded again keeps it while the reply is on its way and after a
    // failure: these show the loading sign and the failure only while no content has shown.
    void showLoadingUnlessContent();
    void showFailedUnlessContent(std::function<void()> retry);

    [[nodiscard]] State state() const { return state_; }
    // The text shown ("" while the content shows).
    [[nodiscard]] QString text() const;
    // The failure's button (visible only in the failed state).
    [[nodiscard]] QPushButton *retryButton() const { return retryButton_; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showState(State state, const QString &text);

    State state_ = State::Content;
    QLabel *label_ = nullptr;
    QPushButton *retryButton_ = nullptr;
    std::function<void()> retry_;
};
