#include "me/profile/QX_SignatureView.h"

#include "me/profile/QX_PersonalView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TextInput.h"
#include "uikit/QX_KitScreen.h"
#include "uikit/QX_PlaceholderTextView.h"

#include <QAbstractTextDocumentLayout>
#include <QLabel>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace {

// The box's height while its text is short; the strip at its bottom for the counter, and the
// counter's width ("-270" for a signature of 300 characters).
constexpr int kSignatureBoxHeight = 100;
constexpr int kSignatureCounterStrip = 22;
constexpr int kSignatureCounterWidth = 60;

}  // namespace

QX_SignatureView::QX_SignatureView(const QRect &frame, const QString &signatureText, QWidget *parent)
    : QWidget(parent), frameHeight_(frame.height()) {
    setGeometry(frame);
    const int w = frame.width();
    textView_ = new QX_PlaceholderTextView(QRect(0, 0, w, kSignatureBoxHeight), QString(), 14, this);
    textView_->setObjectName(QStringLiteral("signatureTextView"));
    textView_->setFont(QX_KitScreen::systemFont(14));
    textView_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The text keeps clear of the bottom strip, where the counter stands.
    textView_->setStyleSheet(QStringLiteral("QTextEdit { padding: 10px 5px %1px 5px; background: white; color: #333333; "
                                            "border: none; }")
                                 .arg(kSignatureCounterStrip));
    textView_->setAcceptRichText(false);

    countLab_ = new QLabel(this);
    countLab_->setObjectName(QStringLiteral("countLab"));
    countLab_->setFont(QX_KitScreen::systemFont(12));
    countLab_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    countLab_->setStyleSheet(QStringLiteral("color: #333333;"));
    connect(textView_->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &QX_SignatureView::fitBox);

    // The row's placeholder stands for "no signature yet"; the editor then starts empty.
    const QString start = signatureText == QX_PersonalView::kSignaturePlaceholder ? QString() : signatureText;
    textView_->setText(start);
    showCount(start.size());
    fitBox();
    connect(TextInput::of(textView_), &TextInput::textChanged, this, &QX_SignatureView::textChanged);
}

QString QX_SignatureView::text() const {
    return textView_->toPlainText();
}

void QX_SignatureView::setText(const QString &text) {
    textView_->setText(text);
}

void QX_SignatureView::endEditing() {
    textView_->clearFocus();
}

void QX_SignatureView::mousePressEvent(QMouseEvent *event) {
    endEditing();
    QWidget::mousePressEvent(event);
}

void QX_SignatureView::textChanged() {
    TextInput *input = TextInput::of(textView_);
    if (input->primaryLanguage() == QLatin1String(Keyboard::kChineseLanguage) && input->isComposing()) {
        return;
    }
    input->cutToLength(kCount);
    showCount(input->text().size());
}

// The box is as tall as its text, so a long signature from the server shows whole (the page
// scrolls); its counter stands in the strip below the text, never over it.
void QX_SignatureView::fitBox() {
    textView_->ensurePolished();  // the style sheet's padding
    const QMargins margins = textView_->contentsMargins();
    const int text = int(std::ceil(textView_->document()->size().height()));
    const int height = std::max(kSignatureBoxHeight, text + margins.top() + margins.bottom());
    textView_->resize(textView_->width(), height);
    countLab_->setGeometry(width() - 5 - kSignatureCounterWidth, height - kSignatureCounterStrip,
                           kSignatureCounterWidth, 20);
    resize(width(), std::max(frameHeight_, height));
}

void QX_SignatureView::showCount(qsizetype length) {
    countLab_->setText(QString::number(kCount - length));
}
