/*
 * Keeps a label and a button over the same inset area and lets showState choose which is seen;
 * each of the show methods ends there. The retry is stored before the failure appears, run by the
 * button's click and dropped once the content shows. The state starts as Content, so the two
 * UnlessContent methods do nothing until showLoading, showEmpty or showFailed has been called.
 */
#include "uikit/QX_LoadStateView.h"

#include "uikit/TextMeasure.h"

#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>

const QString QX_LoadStateView::kLoadingText = QStringLiteral("正在加载...");
const QString QX_LoadStateView::kFailedText = QStringLiteral("加载失败，点击重试");

namespace {
// As the empty-list texts: the body size of the phone platform, light grey.
constexpr double kLoadStateTextSize = 17;
const QColor kLoadStateTextColour(170, 170, 170);
}  // namespace

QX_LoadStateView::QX_LoadStateView(const QRect &area, const QColor &background, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("QX_LoadStateView"));
    setGeometry(area);
    // Filled with the page's colour, so what lies under the view does not show through.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, background);
    setPalette(palette);

    label_ = new QLabel(this);
    label_->setObjectName(QStringLiteral("loadStateText"));
    label_->setTextFormat(Qt::PlainText);
    label_->setAlignment(Qt::AlignCenter);
    label_->setWordWrap(true);
    label_->setFont(TextMeasure::systemFont(kLoadStateTextSize));
    QPalette text = label_->palette();
    text.setColor(QPalette::WindowText, kLoadStateTextColour);
    label_->setPalette(text);

    retryButton_ = new QPushButton(kFailedText, this);
    retryButton_->setObjectName(QStringLiteral("loadStateRetry"));
    retryButton_->setFlat(true);
    retryButton_->setFocusPolicy(Qt::NoFocus);
    retryButton_->setFont(TextMeasure::systemFont(kLoadStateTextSize));
    retryButton_->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: none; }")
                                    .arg(kLoadStateTextColour.name()));
    connect(retryButton_, &QPushButton::clicked, this, [this] {
        // A copy: the retry may show this view again, or take its page away.
        const std::function<void()> retry = retry_;
        // Comes before the retry, which may report a result at once: shown afterwards, the loading
        // sign would cover that result. Nothing touches this view after the retry returns, as it
        // may be gone.
        showLoading();
        if (retry) {
            retry();
        }
    });
    // Matches the initial Content state; without it the view would appear together with its
    // parent.
    hide();
}

void QX_LoadStateView::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    const QRect inner = rect().adjusted(15, 0, -15, 0);
    label_->setGeometry(inner);
    retryButton_->setGeometry(inner);
}

void QX_LoadStateView::showState(State state, const QString &text) {
    state_ = state;
    const bool failed = state == State::Failed;
    // The failure's words are on the button, so the label is emptied and text() answers for that
    // state from the constant.
    label_->setText(failed ? QString() : text);
    label_->setVisible(!failed);
    retryButton_->setVisible(failed);
    // Qt holds back a hidden widget's resize event until it is shown, so the children are placed
    // here too. A view 320 wide gives them 290, from x 15.
    const QRect inner = rect().adjusted(15, 0, -15, 0);
    label_->setGeometry(inner);
    retryButton_->setGeometry(inner);
    setVisible(state != State::Content);
    if (state != State::Content) {
        // Siblings created later would otherwise lie above this view.
        raise();
    }
}

void QX_LoadStateView::showLoading() { showState(State::Loading, kLoadingText); }

void QX_LoadStateView::showEmpty(const QString &text) { showState(State::Empty, text); }

void QX_LoadStateView::showFailed(std::function<void()> retry) {
    retry_ = std::move(retry);
    showState(State::Failed, kFailedText);
}

void QX_LoadStateView::showLoadingUnlessContent() {
    if (state_ != State::Content) {
        showLoading();
    }
}

// While content shows, the retry passed in is dropped and any stored one stays as it was.
void QX_LoadStateView::showFailedUnlessContent(std::function<void()> retry) {
    if (state_ != State::Content) {
        showFailed(std::move(retry));
    }
}

void QX_LoadStateView::showContent() {
    // Frees whatever the retry had captured.
    retry_ = {};
    showState(State::Content, QString());
}

QString QX_LoadStateView::text() const {
    switch (state_) {
    case State::Failed:
        return kFailedText;
    case State::Loading:
    case State::Empty:
        return label_->text();
    case State::Content:
        break;
    }
    return {};
}
