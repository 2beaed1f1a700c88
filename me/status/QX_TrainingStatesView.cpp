/*
 * Builds the five-row training form with a text view below it and moves a status record into the
 * rows and out again. trainingDetailViewGetValueWithEntity and entityOfRows use the same fields in
 * opposite directions, so a new field belongs in both. Choosing the date is left to the delegate,
 * which rowTapped calls in an editable form.
 */
#include "me/status/QX_TrainingStatesView.h"

#include "me/profile/QX_ProfileRow.h"
#include "uikit/QX_FieldButton.h"
#include "uikit/QX_KitScreen.h"
#include "uikit/QX_ObjectJudge.h"

#include <QLineEdit>
#include <QTextEdit>

QX_TrainingStatesView::QX_TrainingStatesView(const QRect &frame, bool editFlage, QWidget *parent)
    : QX_StatesFormView(frame, parent), editFlages_(editFlage) {
    // The order must follow the Row enum, through which rows are looked up: "时间" comes first for
    // Time (100), "培训内容" fifth for Content (104).
    const char *titles[] = {"时间", "培训机构", "学号", "班级", "培训内容"};
    for (const char *title : titles) {
        QX_ProfileRow::makeTyped(addRow(QString::fromUtf8(title)));
    }
    QX_FieldButton *time = row(Time);
    // The date comes from the date sheet, so nothing can be typed into this field.
    time->rightTf()->setEnabled(false);
    time->rightImg()->show();
    for (int tag : {Time, School, StuNum, ClassName}) {
        row(tag)->rightTf()->setPlaceholderText(QStringLiteral("必填"));
    }
    // The content row is only the heading of the text view below it.
    QX_FieldButton *heading = row(Content);
    heading->rightTf()->setEnabled(false);
    heading->setBackgroundImage(QPixmap(), QX_KitButton::State::Highlighted);

    trainContentTv_ = new QTextEdit(this);
    trainContentTv_->setObjectName(QStringLiteral("trainContentTv"));
    // nextRowY() is asked after all rows were added, which puts the text view under the last one.
    trainContentTv_->setGeometry(0, nextRowY(), frame.width(), 200);
    trainContentTv_->setFont(QX_KitScreen::systemFont(14));
    trainContentTv_->setAcceptRichText(false);
    trainContentTv_->setStyleSheet(QStringLiteral("QTextEdit { background: white; color: rgb(51, 51, 51); border: none;"
                                                  " padding: 10px 5px 10px 5px; }"));
    // Runs last, when every row exists to be made inert.
    if (!editFlages_) {
        for (QX_FieldButton *r : rows()) {
            makeInert(r, 22);
        }
        trainContentTv_->setReadOnly(true);
    }
}

void QX_TrainingStatesView::trainingDetailViewGetValueWithEntity(const QX_StatesDetailEntity &e) {
    // Keeps the date part: "2016-05-04 10:20:30" becomes "2016-05-04", and a shorter text stays
    // whole.
    fillText(Time, e.statusTime.left(10));
    fillText(School, e.name);
    fillText(StuNum, e.memberId);
    fillText(ClassName, e.position4Name);
    if (QX_ObjectJudge::isExistWithString(e.trainContent)) {
        trainContentTv_->setPlainText(e.trainContent);
    }
}

QX_StatesDetailEntity QX_TrainingStatesView::entityOfRows() const {
    QX_StatesDetailEntity e;
    e.statusTime = text(Time);
    e.name = text(School);
    e.memberId = text(StuNum);
    e.position4Name = text(ClassName);
    e.trainContent = trainContentTv_->toPlainText();
    return e;
}

void QX_TrainingStatesView::resignFormFirstResponder() {
    QX_StatesFormView::resignFormFirstResponder();
    // The pointer is null until the constructor has added the rows.
    if (trainContentTv_) {
        trainContentTv_->clearFocus();
    }
}

void QX_TrainingStatesView::rowTapped(int tag) {
    if (editFlages_ && tag == Time && delegate_) {
        delegate_->trainingViewTimeButtonClicked(row(Time));
    }
}
