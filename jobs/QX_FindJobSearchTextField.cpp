/*
 * Sets up a one-line keyword field with its own decoration and reports the return key to a weakly
 * held delegate.
 */
#include "jobs/QX_FindJobSearchTextField.h"

#include "platform/ui/Images.h"
#include "uikit/QX_SearchKeyword.h"

#include <QLabel>

QX_FindJobSearchTextField::QX_FindJobSearchTextField(const QRect &frame, const QString &placeholder, QWidget *parent)
    : QLineEdit(parent) {
    setGeometry(frame);
    setMessageWithPlaceHolder(placeholder);
    // Puts the app's shared keyword limit on what can be typed.
    QX_SearchKeyword::limit(this);
    connect(this, &QLineEdit::returnPressed, this, [this] {
        // Focus is given up before the delegate is told, so the delegate finds the keyboard
        // closed. The delegate is looked up at each press and may be absent.
        resignFirstResponderBySelf();
        if (QX_FindJobSearchTextFieldDelegate *delegate = textDelegate_.get()) {
            delegate->findJobSTFShouldReturn(this);
        }
    });
}

void QX_FindJobSearchTextField::setMessageWithPlaceHolder(const QString &placeholder) {
    setFrame(false);
    setPlaceholderText(placeholder);
    QFont font = this->font();
    font.setPixelSize(16);
    setFont(font);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    setClearButtonEnabled(true);
    // The left view: 40 by 50 with the magnifier at (15, 15).
    setTextMargins(40, 0, 0, 0);
    auto *magnifier = new QLabel(this);
    magnifier->setGeometry(15, 15, 20, 20);
    magnifier->setPixmap(Images::named(QStringLiteral("graySearch")));
    magnifier->setScaledContents(true);
    // Without this the label would take the clicks meant for the field beneath it.
    magnifier->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    auto *line = new QWidget(this);
    // Sits on the last pixel row of a field 50 high. The width is read once, so the constructor
    // must set the geometry first, and a later resize does not stretch the line.
    line->setGeometry(0, 49, geometry().width(), 1);
    line->setStyleSheet(QStringLiteral("background: rgb(52, 141, 254);"));
    line->setAttribute(Qt::WA_TransparentForMouseEvents, true);
}

void QX_FindJobSearchTextField::resignFirstResponderBySelf() { clearFocus(); }
