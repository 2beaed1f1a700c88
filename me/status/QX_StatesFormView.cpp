/*
 * Stacks form rows and gives subclasses access to them by tag. A tap on a row first ends typing
 * and then calls the subclass's rowTapped, which may open a sheet whose result is written back
 * into the row. One sheet is tracked at a time.
 */
#include "me/status/QX_StatesFormView.h"

#include "me/profile/QX_ProfileRow.h"
#include "uikit/NSDate_Common.h"
#include "uikit/QX_FieldButton.h"
#include "uikit/QX_FormScrollView.h"
#include "uikit/QX_ObjectJudge.h"
#include "uikit/QX_SelectedView.h"

#include <QLineEdit>

QX_StatesFormView::QX_StatesFormView(const QRect &frame, QWidget *parent) : QWidget(parent) {
    setGeometry(frame);
}

QX_FieldButton *QX_StatesFormView::addRow(const QString &title) {
    // Tag and position both come from the count before the append: the third row gets tag 102 and
    // starts at y 82.
    const int tag = kFirstTag + int(rows_.size());
    QX_FieldButton *r = QX_ProfileRow::create(this, QRect(0, nextRowY(), width(), kRowHeight), title, tag);
    r->rightTf()->setPlaceholderText(QString());
    connect(r, &QPushButton::clicked, this, [this, tag] {
        resignFormFirstResponder();
        rowTapped(tag);
    });
    rows_.append(r);
    return r;
}

void QX_StatesFormView::makeInert(QX_FieldButton *r, int shift) {
    r->setEnabled(false);
    r->rightTf()->setEnabled(false);
    r->rightTf()->setReadOnly(true);
    r->rightImg()->hide();
    // Moves from the current position, so a second call on the same row would shift it again.
    r->rightTf()->move(r->rightTf()->pos() + QPoint(shift, 0));
}

QX_FieldButton *QX_StatesFormView::row(int tag) const {
    // The tag gives the index directly, 103 being index 3, so rows must stay in the order they
    // were added.
    const int at = tag - kFirstTag;
    return at >= 0 && at < rows_.size() ? rows_.at(at) : nullptr;
}

QString QX_StatesFormView::text(int tag) const {
    const QX_FieldButton *r = row(tag);
    return r ? r->rightTf()->text() : QString();
}

void QX_StatesFormView::setText(int tag, const QString &text) {
    if (QX_FieldButton *r = row(tag)) {
        r->rightTf()->setText(text);
    }
}

void QX_StatesFormView::fillText(int tag, const QString &value) {
    if (QX_ObjectJudge::isExistWithString(value)) {
        setText(tag, value);
    }
}

QX_SelectedView *QX_StatesFormView::chooseDateForRow(int tag, const QString &title) {
    const QDateTime start = NSDate_Common::stringToDate(text(tag), QStringLiteral("yyyy-MM-dd"));
    QX_SelectedView *sheet = QX_SelectedView::initDatePickerWithTitleText(title, start, QX_KitDatePicker::Mode::Date);
    sheet->setObjectName(QStringLiteral("dateSheet"));
    QPointer<QX_StatesFormView> self(this);
    sheet->getResultStringWithBlock([self, tag](const QString &date) {
        // The form may be gone by the time a date is picked.
        if (self) {
            self->setText(tag, date.left(10));
        }
    });
    setSelectView(sheet);
    return sheet;
}

QX_SelectedView *QX_StatesFormView::selectView() const {
    return selectView_;
}

void QX_StatesFormView::setSelectView(QX_SelectedView *sheet) {
    // The earlier sheet is dismissed first; the QPointer is null if it was already deleted.
    if (selectView_ && selectView_ != sheet) {
        selectView_->removeAction();
    }
    selectView_ = sheet;
    // Over the screen, not in the form that scrolls.
    sheet->setParent(QX_FormScrollView::fixedParent(this));
    // setParent hides a widget, so show has to come after it.
    sheet->show();
    sheet->raise();
}

void QX_StatesFormView::resignFormFirstResponder() {
    for (QX_FieldButton *r : rows_) {
        r->rightTf()->clearFocus();
    }
}

void QX_StatesFormView::mousePressEvent(QMouseEvent *event) {
    resignFormFirstResponder();
    QWidget::mousePressEvent(event);
}
