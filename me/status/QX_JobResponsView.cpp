/*
 * Shows a plain-text editor with a placeholder label laid inside it, and keeps the two in step.
 * The constructor decides the first state from the given text, then the event filter hides the
 * label on focus and each text change sets it afresh. Typed text is cut before the placeholder is
 * judged.
 */
#include "me/status/QX_JobResponsView.h"

#include "platform/ui/TextInput.h"
#include "uikit/QX_KitScreen.h"
#include "uikit/QX_ObjectJudge.h"

#include <QEvent>
#include <QLabel>
#include <QTextEdit>

QX_JobResponsView::QX_JobResponsView(const QRect &frame, const QString &responsStr, bool read, QWidget *parent)
    : QWidget(parent), read_(read) {
    setGeometry(frame);
    responsTv_ = new QTextEdit(this);
    responsTv_->setObjectName(QStringLiteral("responsTv"));
    responsTv_->setGeometry(0, 0, frame.width(), 200);
    responsTv_->setFont(QX_KitScreen::systemFont(14));
    responsTv_->setAcceptRichText(false);
    responsTv_->setStyleSheet(QStringLiteral("QTextEdit { background: white; color: rgb(51, 51, 51); border: none; }"));
    responsTv_->setPlainText(responsStr);
    placeHolderLab_ = new QLabel(QStringLiteral("请输入内容（200字以内）"), responsTv_);
    placeHolderLab_->setGeometry(10, 0, 200, 30);
    placeHolderLab_->setFont(QX_KitScreen::systemFont(14));
    placeHolderLab_->setStyleSheet(QStringLiteral("color: rgb(187, 187, 187); background: transparent;"));
    placeHolderLab_->setAttribute(Qt::WA_TransparentForMouseEvents);
    placeHolderLab_->setVisible(!read_ && !QX_ObjectJudge::isExistWithString(responsStr));
    // Disabled as well as read-only, so the editor takes neither focus nor clicks.
    if (read_) {
        responsTv_->setReadOnly(true);
        responsTv_->setEnabled(false);
    }
    responsTv_->installEventFilter(this);
    // Connected after setPlainText, so filling in the first text does not run textChanged.
    connect(responsTv_, &QTextEdit::textChanged, this, &QX_JobResponsView::textChanged);
}

bool QX_JobResponsView::eventFilter(QObject *watched, QEvent *event) {
    if (watched == responsTv_ && event->type() == QEvent::FocusIn) {
        placeHolderLab_->hide();
    }
    // The event is passed on, so the editor still gets its focus.
    return QWidget::eventFilter(watched, event);
}

void QX_JobResponsView::textChanged() {
    // A composition in progress is cut once it is committed.
    TextInput::of(responsTv_)->cutToLength(kMaxLength);
    placeHolderLab_->setVisible(!read_ && responsTv_->toPlainText().isEmpty());
}
