/*
 * Supplies shared parts of the release forms: labelled rows, a list sheet that writes its choice
 * into a field, and an object that moves the form while the description is edited. That object
 * stores the keyboard position whenever it is announced, lifts the form after the description
 * gains focus and restores it when focus leaves. It takes the form's geometry at construction as
 * the resting position, so the form must be laid out before the object is created.
 */
#include "trade/release/QX_TradeReleaseFormParts.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewAnimation.h"
#include "uikit/QX_FieldButton.h"
#include "uikit/QX_KeyboardFormScroller.h"
#include "uikit/QX_ObjectJudge.h"
#include "uikit/QX_SelectedView.h"
#include "uikit/UIView_Common.h"

#include <QEvent>
#include <QLineEdit>

namespace {
constexpr int kNavigationBarHeight = UIView_Common::kNavigationBarHeight;
}  // namespace

namespace QX_TradeReleaseFormParts {

QX_FieldButton *makeRow(QWidget *content, const QRect &frame, const QRectF &titleRect, int tag,
                        const QString &title, bool typed) {
    auto *row = new QX_FieldButton(frame, content);
    row->setObjectName(QStringLiteral("row%1").arg(tag));
    row->setTitle(title);
    row->setTitleRect(titleRect);
    row->setTitleColor(QColor::fromRgbF(0.2, 0.2, 0.2));
    QLineEdit *field = row->rightTf();
    field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    field->setObjectName(QStringLiteral("field%1").arg(tag));
    // Only typed rows are made editable here and lose the image at the right; other rows keep the
    // state that QX_FieldButton gave them.
    if (typed) {
        field->setReadOnly(false);
        field->setEnabled(true);
        field->setFocusPolicy(Qt::StrongFocus);
        row->rightImg()->hide();
    }
    return row;
}

QX_SelectedView *showListSheet(QLineEdit *field, const QStringList &entries, const QString &title) {
    // The sheet opens on the field's present text, or on the first entry if the field is blank.
    // `entries` must therefore not be empty, since constFirst() needs an element.
    const QString current = QX_ObjectJudge::isExistWithString(field->text()) ? field->text() : entries.constFirst();
    // Opened in the field's row: the sheet lays itself over the window and goes with the form.
    auto *sheet = new QX_SelectedView(0, 0, entries, {current}, field->parentWidget());
    sheet->setViewTitleWithTitleString(title, QStringLiteral("完成"));
    // The callback runs later, when the field or the sheet may already be destroyed. The guarded
    // pointers turn null in that case and the step is skipped.
    QPointer<QLineEdit> target(field);
    QPointer<QX_SelectedView> shown(sheet);
    sheet->getResultStringWithBlock([target, shown](const QString &chosen) {
        if (target) {
            target->setText(chosen);
        }
        if (shown) {
            // Deleted later, not at once, because this callback may be running inside a call made
            // by the sheet itself.
            shown->deleteLater();
        }
    });
    sheet->show();
    sheet->raise();
    return sheet;
}

}  // namespace QX_TradeReleaseFormParts

QX_TradeReleaseDescriptionLift::QX_TradeReleaseDescriptionLift(ScrollView *form, QWidget *caption,
                                                               QWidget *description)
    : QObject(form), form_(form), caption_(caption), description_(description), defaultFrame_(form->geometry()) {
    NotificationCenter::defaultCenter().addObserver(
        this, QString::fromLatin1(Keyboard::kWillShowNotification), [this](const Notification &notification) {
            const QRect end = notification.userInfo.value(QString::fromLatin1(Keyboard::kFrameEndUserInfoKey)).toRect();
            // The vertical middle of the announced frame, not its height: a top of 400 and a
            // height of 200 give 500.
            keyH_ = end.top() + end.height() / 2.0;
        });
    description->installEventFilter(this);
    // The typed rows keep to the forms' rule: the row edited and the next one above the keyboard.
    auto *rows = new QX_KeyboardFormScroller(form);
    // lift() and drop() already move the form for the description; a second scroller acting on the
    // same focus change would compete with them.
    rows->leaveAlone(description);
}

QX_TradeReleaseDescriptionLift::~QX_TradeReleaseDescriptionLift() {
    // The observer's lambda holds `this`, so it must be gone before the object is.
    NotificationCenter::defaultCenter().removeObserver(this);
}

// This getter and the setter below pass the form's content offset through, which lets lift() and
// drop() animate it as a value of this object.
QPoint QX_TradeReleaseDescriptionLift::scrollOffset() const { return form_ ? form_->contentOffset() : QPoint(); }

void QX_TradeReleaseDescriptionLift::setScrollOffset(const QPoint &offset) {
    if (form_) {
        form_->setContentOffset(offset);
    }
}

bool QX_TradeReleaseDescriptionLift::eventFilter(QObject *watched, QEvent *event) {
    if (watched == description_) {
        if (event->type() == QEvent::FocusIn) {
            // The keyboard announces its frame once the focus has moved; lift after that.
            QMetaObject::invokeMethod(this, &QX_TradeReleaseDescriptionLift::lift, Qt::QueuedConnection);
        } else if (event->type() == QEvent::FocusOut) {
            drop();
        }
    }
    // The event is only watched, never consumed, so the description still handles its own focus
    // changes.
    return false;
}

void QX_TradeReleaseDescriptionLift::lift() {
    // Without an announced keyboard there is nothing to rise above.
    if (!form_ || !caption_ || !description_ || !description_->hasFocus() || keyH_ <= kNavigationBarHeight) {
        return;
    }
    // QRect::bottom() is the last row inside the rectangle, so a top of 300 and a height of 100
    // give 399; adding 1 gives the true edge, 400.
    const int bottom = description_->geometry().bottom() + 1;
    // The content is made one bar height longer than the description, and this happens before the
    // scroll starts so that the new range is in place for it.
    form_->setContentSize(QSize(defaultFrame_.width(), bottom + kNavigationBarHeight));
    ViewAnimation::animate(form_, "geometry",
                           QRect(0, defaultFrame_.top(), defaultFrame_.width(), int(keyH_) - kNavigationBarHeight),
                           QX_TradeReleaseFormParts::kLiftDurationMs);
    // Scrolls until the caption is at the top edge, so the heading stays visible above the text
    // being typed.
    ViewAnimation::animate(this, "scrollOffset", QPoint(0, caption_->geometry().top()),
                           QX_TradeReleaseFormParts::kLiftDurationMs);
}

void QX_TradeReleaseDescriptionLift::drop() {
    if (!form_ || !description_) {
        return;
    }
    // Takes back the extra length that lift() added. Running without an earlier lift does no harm
    // to the frame, which then only animates to where it already rests.
    form_->setContentSize(QSize(defaultFrame_.width(), description_->geometry().bottom() + 1));
    ViewAnimation::animate(form_, "geometry", defaultFrame_, QX_TradeReleaseFormParts::kLiftDurationMs);
    // The form returns to its top, not to the offset it had before the description was entered.
    ViewAnimation::animate(this, "scrollOffset", QPoint(0, 0), QX_TradeReleaseFormParts::kLiftDurationMs);
}
