/*
 * Builds the eight rows of the work form and moves their texts to and from a status entity. Row
 * tags link the titles, the fields and the taps. Taps arrive through rowTapped, which hands the
 * row to the delegate; the chosen value comes back later as row text.
 */
#include "me/status/QX_JobStatesView.h"

#include "me/profile/QX_ProfileRow.h"
#include "uikit/QX_FieldButton.h"

#include <QLineEdit>

QX_JobStatesView::QX_JobStatesView(const QRect &frame, bool editFlage, bool isRead, QWidget *parent)
    : QX_StatesFormView(frame, parent), editable_(editFlage && !isRead) {
    // The order must match the Row enum, since addRow numbers rows from 100: "行业方向" is fourth and
    // so gets 103, Industry.
    const char *titles[] = {"时间", "单位", "工号", "行业方向", "部门", "岗位", "岗位职责", "工作经验"};
    for (const char *title : titles) {
        addRow(QString::fromUtf8(title));
    }
    for (int tag : {CompanyName, Num, Dept, JobName}) {
        QX_ProfileRow::makeTyped(row(tag));
    }
    for (int tag : {Time, CompanyName, Num, Industry, Dept}) {
        row(tag)->rightTf()->setPlaceholderText(QStringLiteral("必填"));
    }
    if (!editable_) {
        // Respons and Experience are left out, so both still open from a read-only form.
        for (int tag : {Time, CompanyName, Num, Industry, Dept, JobName}) {
            makeInert(row(tag), 22);
        }
    }
}

void QX_JobStatesView::jobDetailViewGetValueWithEntity(const QX_StatesDetailEntity &e) {
    // Keeps the date alone: "2024-05-09 10:30:00" becomes "2024-05-09".
    fillText(Time, e.statusTime.left(10));
    fillText(CompanyName, e.companyName);
    fillText(Num, e.memberId);
    fillText(Industry, e.industry);
    fillText(Dept, e.dept);
    fillText(JobName, e.workName);
    fillText(Respons, e.responsibilities);
}

QX_StatesDetailEntity QX_JobStatesView::entityOfRows() const {
    // Just the seven fields with a row are filled; the others, such as sId, stay empty.
    QX_StatesDetailEntity e;
    e.statusTime = text(Time);
    e.companyName = text(CompanyName);
    e.memberId = text(Num);
    e.industry = text(Industry);
    e.dept = text(Dept);
    e.workName = text(JobName);
    e.responsibilities = text(Respons);
    return e;
}

void QX_JobStatesView::rowTapped(int tag) {
    if (!delegate_) {
        return;
    }
    QX_FieldButton *r = row(tag);
    switch (tag) {
    case Time:
        if (editable_) {
            delegate_->jobViewTimeButtonClicked(r);
        }
        break;
    case Industry:
        if (editable_) {
            delegate_->jobViewIndustryButtonClicked(r);
        }
        break;
    case Respons:
        delegate_->jobViewResponsButtonClicked(r);
        break;
    case Experience:
        delegate_->jobViewAddExperience(r);
        break;
    default:
        break;
    }
}
