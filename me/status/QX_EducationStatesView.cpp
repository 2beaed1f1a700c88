/*
 * Builds the eight-row study form and moves values between its rows and a record. Each row is
 * addressed by its Row tag, for filling, reading, tapping and placing a sheet's choice. The form
 * decides nothing about a tap itself: rowTapped passes it to the delegate, which may call back to
 * open a list sheet or set a text. In a read-only form the rows are made inert, and rowTapped
 * ignores taps as well.
 */
#include "me/status/QX_EducationStatesView.h"

#include "me/profile/QX_ProfileRow.h"
#include "uikit/QX_FieldButton.h"
#include "uikit/QX_KitScreen.h"
#include "uikit/QX_SelectedView.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QPointer>

QX_EducationStatesView::QX_EducationStatesView(const QRect &frame, bool editFlage, QWidget *parent)
    : QX_StatesFormView(frame, parent), editFlage_(editFlage) {
    setAutoFillBackground(true);
    const int w = frame.width();
    const QFontMetrics metrics(QX_KitScreen::systemFont(16));
    // The titles must stay in the order of the Row enum, from Time to PostLevel, because addRow is
    // given no tag.
    const char *titles[] = {"时间", "学校", "院系", "专业", "班级", "学号", "职务", "学历"};
    for (const char *title : titles) {
        QX_FieldButton *r = addRow(QString::fromUtf8(title));
        // The title takes its own width, but at most a third of the form less 10. The field starts
        // 20 past that width and ends 25 before the right edge: with a form 375 wide and a title
        // of 32, it runs from 52 to 350.
        const int titleWidth = qMin(metrics.horizontalAdvance(r->text()), w / 3 - 10);
        r->setTitleRect(QRectF(10, 0, titleWidth, kRowHeight));
        r->rightTf()->setGeometry(titleWidth + 20, 0, w - 45 - titleWidth, kRowHeight);
        auto *bar = new QX_KeyboardInputView(QRect(0, 0, w, 30), this);
        bar->setKeyBoardDelegate(this);
        bar->attachToInput(r->rightTf());
    }
    // Only these three are typed in place; the other rows get their text from a picker, chooser or
    // sheet.
    for (int tag : {ClassName, StudentNo, PostName}) {
        QX_ProfileRow::makeTyped(row(tag));
    }
    for (int tag : {Time, School, ClassName, StudentNo, PostLevel}) {
        row(tag)->rightTf()->setPlaceholderText(QStringLiteral("必填"));
    }
    if (!editFlage_) {
        for (QX_FieldButton *r : rows()) {
            makeInert(r, 12);
        }
    }
}

void QX_EducationStatesView::eduDetailViewGetValueWithEntity(const QX_StatesDetailEntity &e) {
    // Cuts off a time of day: "2020-09-01 08:30:00" becomes "2020-09-01", and a shorter value
    // stays whole.
    fillText(Time, e.statusTime.left(10));
    fillText(School, e.name);
    fillText(Department, e.dept);
    fillText(Profession, e.professional);
    fillText(ClassName, e.className);
    fillText(StudentNo, e.studentNo);
    fillText(PostName, e.postName);
    fillText(PostLevel, e.postLevel);
}

QX_StatesDetailEntity QX_EducationStatesView::entityOfRows() const {
    // Only the fields that have a row are set; the record's other fields keep their defaults, so
    // this is no full copy of the loaded record.
    QX_StatesDetailEntity e;
    e.statusTime = text(Time);
    e.name = text(School);
    e.dept = text(Department);
    e.professional = text(Profession);
    e.className = text(ClassName);
    e.studentNo = text(StudentNo);
    e.postName = text(PostName);
    e.postLevel = text(PostLevel);
    return e;
}

QX_SelectedView *QX_EducationStatesView::eduViewChooseTypeWithDatasource(const QStringList &datasource,
                                                                         const QStringList &current,
                                                                         const QString &title, int tag) {
    auto *sheet = new QX_SelectedView(0, 0, datasource, current);
    sheet->setObjectName(QStringLiteral("listSheet"));
    sheet->setViewTitleWithTitleString(title, QStringLiteral("完成"));
    // The sheet may report its choice after the form is gone, so the callback holds a guarded
    // pointer and then does nothing.
    QPointer<QX_EducationStatesView> self(this);
    sheet->getResultStringWithBlock([self, tag](const QString &chosen) {
        if (self) {
            self->setText(tag, chosen);
        }
    });
    setSelectView(sheet);
    return sheet;
}

void QX_EducationStatesView::rowTapped(int tag) {
    if (!editFlage_ || !delegate_) {
        return;
    }
    QX_FieldButton *r = row(tag);
    switch (tag) {
    case Time:
        delegate_->eduViewTimeButtonClicked(r);
        break;
    case School:
        delegate_->eduViewSchoolButtonClicked(r);
        break;
    case Department:
        delegate_->eduViewDepartmentButtonClicked(r);
        break;
    case Profession:
        delegate_->eduViewProfessionButtonClicked(r);
        break;
    case PostLevel:
        delegate_->eduViewEduPostLevelButtonClicked(r);
        break;
    // Class, student number and post end here: they are edited in their own fields and need no
    // screen.
    default:
        break;
    }
}
