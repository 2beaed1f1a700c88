/*
 * Builds the form of one experience, a time row and a text view below a heading row, and moves
 * values between these and an entity. The date is not chosen here: a tap on the time row is passed
 * to the delegate.
 */
#include "me/status/QX_JobExperienceDetailView.h"

#include "uikit/QX_FieldButton.h"
#include "uikit/QX_KitScreen.h"
#include "uikit/QX_ObjectJudge.h"

#include <QLineEdit>
#include <QTextEdit>

QX_JobExperienceDetailView::QX_JobExperienceDetailView(const QRect &frame, bool isRead, QWidget *parent)
    : QX_StatesFormView(frame, parent), isRead_(isRead) {
    // addRow takes only a title, so the order of these calls has to match the order of the Row
    // enum.
    addRow(QStringLiteral("时间"));
    QX_FieldButton *heading = addRow(QStringLiteral("工作内容"));
    // The heading is a row in form only: it loses its right image and pressed look, and rowTapped
    // ignores its tag.
    heading->rightImg()->hide();
    heading->setBackgroundImage(QPixmap(), QX_KitButton::State::Highlighted);

    jobExpContentTv_ = new QTextEdit(this);
    jobExpContentTv_->setObjectName(QStringLiteral("jobExpContentTv"));
    // nextRowY is asked after both rows are added, which puts the text view beneath them.
    jobExpContentTv_->setGeometry(0, nextRowY(), frame.width(), 200);
    jobExpContentTv_->setFont(QX_KitScreen::systemFont(14));
    // Only plain text is read back, so pasted formatting would be lost on saving anyway.
    jobExpContentTv_->setAcceptRichText(false);
    jobExpContentTv_->setStyleSheet(QStringLiteral("QTextEdit { background: white; color: rgb(51, 51, 51); border: none;"
                                                   " padding: 10px 5px 10px 5px; }"));
    if (isRead_) {
        makeInert(row(Time), 25);
        row(Content)->setEnabled(false);
        // A read-only QTextEdit still lets text be selected; disabling it stops that too.
        jobExpContentTv_->setReadOnly(true);
        jobExpContentTv_->setEnabled(false);
    }
}

void QX_JobExperienceDetailView::setEntity(const QX_StatesDetailEntity &entity) {
    // Keeps the first ten characters: "2024-03-05 08:30:00" would show as "2024-03-05".
    fillText(Time, entity.time.left(10));
    if (QX_ObjectJudge::isExistWithString(entity.content)) {
        jobExpContentTv_->setPlainText(entity.content);
    }
}

// Carries only time and content. The id stays unset, so the result describes the rows but cannot
// address a record.
QX_StatesDetailEntity QX_JobExperienceDetailView::entityOfRows() const {
    QX_StatesDetailEntity e;
    e.time = text(Time);
    e.content = jobExpContentTv_->toPlainText();
    return e;
}

void QX_JobExperienceDetailView::resignFormFirstResponder() {
    QX_StatesFormView::resignFormFirstResponder();
    if (jobExpContentTv_) {
        jobExpContentTv_->clearFocus();
    }
}

void QX_JobExperienceDetailView::rowTapped(int tag) {
    if (!isRead_ && tag == Time && delegate_) {
        delegate_->jobExpDeatailViewTimeButtonClicked(row(Time));
    }
}
