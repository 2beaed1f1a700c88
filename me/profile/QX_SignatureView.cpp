#include "me/profile/QX_SignatureView.h"

#include "me/profile/QX_PersonalView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TextInput.h"
#include "uikit/QX_KitScreen.h"
#include "uikit/QX_PlaceholderTextView.h"

#include <QLabel>

QX_SignatureView::QX_SignatureView(const QRect &frame, const QString &signatureText, QWidget *parent)
    : QWidget(parent) {
    setGeometry(frame);
    const int w = frame.width();
    textView_ = new QX_PlaceholderTextView(QRect(0, 0, w, 100), QString(), 14, this);
    textView_->setObjectName(QStringLiteral("signatureTextView"));
    textView_->setFont(QX_KitScreen::systemFont(14));
    textView_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    textView_->setStyleSheet(QStringLiteral("QTextEdit { padding: 10px 5px; background: white; color: #333333; border: none; }"));
    textView_->setAcceptRichText(false);

    countLab_ = new QLabel(this);
    countLab_->setObjectName(QStringLiteral("countLab"));
    countLab_->setGeometry(w - 35, 80, 30, 20);
    countLab_->setFont(QX_KitScreen::systemFont(12));
    countLab_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    countLab_->setStyleSheet(QStringLiteral("color: #333333;"));

    // The row's placeholder stands for "no signature yet"; the editor then starts empty.
    const QString start = signatureText == QX_PersonalView::kSignaturePlaceholder ? QString() : signatureText;
    textView_->setText(start);
    showCount(start.size());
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

void QX_SignatureView::showCount(qsizetype length) {
    countLab_->setText(QString::number(kCount - length));
}
