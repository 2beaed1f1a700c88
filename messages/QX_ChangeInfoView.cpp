/*
 * Builds the page with its single text field and keeps typed text within the limit. Each change
 * reported by the field's TextInput tracker leads to changeTextFieldDidChange, which has the
 * tracker do the cut. cutText is a separate static helper that the controller uses on the text it
 * sends.
 */
#include "messages/QX_ChangeInfoView.h"

#include "platform/ui/TextInput.h"
#include "uikit/QX_KitScreen.h"

#include <QLineEdit>

QX_ChangeInfoView::QX_ChangeInfoView(const QRect &frame, const QString &textFieldText, int viewTypes,
                                     int infoTypes, QWidget *parent)
    : QWidget(parent), textFieldText_(textFieldText), viewTypes_(viewTypes), infoTypes_(infoTypes) {
    setGeometry(frame);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(230, 230, 230));
    setPalette(pal);

    auto *strip = new QWidget(this);
    strip->setAutoFillBackground(true);
    QPalette stripPal = strip->palette();
    stripPal.setColor(QPalette::Window, Qt::white);
    strip->setPalette(stripPal);
    strip->setGeometry(0, 5, QX_KitScreen::width(), 40);

    changeInfoTextField_ = new QLineEdit(strip);
    changeInfoTextField_->setObjectName(QStringLiteral("changeInfoTextField"));
    // Leaves 16 on each side of the strip: a screen width of 320 gives a field of 288.
    changeInfoTextField_->setGeometry(16, 0, QX_KitScreen::width() - 32, 40);
    changeInfoTextField_->setFont(QX_KitScreen::systemFont(16));
    changeInfoTextField_->setFrame(false);
    changeInfoTextField_->setClearButtonEnabled(true);
    changeInfoTextField_->setText(textFieldText);
    // Connected after the start text is set: a long start text stays until the first edit.
    connect(TextInput::of(changeInfoTextField_), &TextInput::textChanged, this,
            &QX_ChangeInfoView::changeTextFieldDidChange);
}

// With length 15, a text whose 15th unit opens a surrogate pair is cut to 14, dropping the whole
// character. A negative length skips both tests and reaches left(), which then returns the entire
// text.
QString QX_ChangeInfoView::cutText(const QString &text, int length) {
    if (text.size() <= length) {
        return text;
    }
    int end = length;
    if (end > 0 && text.at(end - 1).isHighSurrogate()) {
        --end;
    }
    return text.left(end);
}

bool QX_ChangeInfoView::isComposing() const {
    return TextInput::isComposing(changeInfoTextField_);
}

void QX_ChangeInfoView::changeTextFieldDidChange() {
    // The tracker leaves the text alone while a composition is in progress.
    TextInput::of(changeInfoTextField_)->cutToLength(kTypingLimit);
}
