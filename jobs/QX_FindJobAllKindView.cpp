/*
 * Stacks titled value rows and reports clicks on them to the delegate. The tag given to a row on
 * creation is its identity: values are read and written through rowWithTag, and the click handler
 * picks the delegate method by it. The row tagged kProfessionTag can also get a switch, which is
 * found again by its object name instead of being kept in a member.
 */
#include "jobs/QX_FindJobAllKindView.h"

#include "uikit/QX_FieldButton.h"
#include "uikit/QX_IndexPathSwitch.h"

#include <QLabel>
#include <QLineEdit>

namespace {
const QColor kAllKindTitleGrey(51, 51, 51);
const QColor kAllKindLine(237, 236, 243);
const QColor kAllKindSwitchBlue(52, 141, 254);
}  // namespace

QX_FindJobAllKindView::QX_FindJobAllKindView(const QRect &frame, const QStringList &titles,
                                             const QStringList &values, QWidget *parent)
    : QWidget(parent) {
    setGeometry(frame);
    setMessageWithTitleArray(titles, values);
}

void QX_FindJobAllKindView::setMessageWithTitleArray(const QStringList &titles, const QStringList &values) {
    // The width is read once while building, so the rows keep it if the view is resized later.
    const int width = geometry().width();
    for (int i = 0; i < titles.size(); ++i) {
        // Rows follow each other without gaps: the third one, index 2, starts at 88 and gets tag
        // 189.
        auto *row = new QX_FieldButton(QRect(0, kRowHeight * i, width, kRowHeight), this);
        row->setObjectName(QStringLiteral("row%1").arg(kAddressTag + i));
        row->setProperty("tag", kAddressTag + i);
        // A title without a value of the same index shows an empty text.
        row->rightTf()->setText(values.value(i));
        row->setTitle(titles.at(i));
        row->setTitleRect(QRectF(15, 0, width / 2.0, kRowHeight));
        QFont font = row->font();
        font.setPixelSize(16);
        row->setFont(font);
        row->setTitleColor(kAllKindTitleGrey);
        auto *line = new QWidget(row);
        line->setGeometry(0, kRowHeight - 1, width, 1);
        // A plain QWidget child paints its palette's window colour only with this set; without it
        // the line would not show.
        line->setAutoFillBackground(true);
        QPalette palette = line->palette();
        palette.setColor(QPalette::Window, kAllKindLine);
        line->setPalette(palette);
        // Lets a click on the line reach the row beneath it.
        line->setAttribute(Qt::WA_TransparentForMouseEvents, true);
        connect(row, &QAbstractButton::clicked, this, [this, row] { fieldViewTapAction(row); });
    }
}

QX_FieldButton *QX_FindJobAllKindView::rowWithTag(int tag) const {
    // The rows are searched on each call, among direct children only; a tag beyond the number of
    // titles gives null.
    for (QX_FieldButton *row : findChildren<QX_FieldButton *>(Qt::FindDirectChildrenOnly)) {
        if (row->property("tag").toInt() == tag) {
            return row;
        }
    }
    return nullptr;
}

void QX_FindJobAllKindView::setValue(int tag, const QString &text) {
    // A tag without a row is ignored, so forms with fewer titles can call the setters too.
    if (QX_FieldButton *row = rowWithTag(tag)) {
        row->rightTf()->setText(text);
    }
}

QString QX_FindJobAllKindView::value(int tag) const {
    const QX_FieldButton *row = rowWithTag(tag);
    return row ? row->rightTf()->text() : QString(QLatin1String(""));
}

void QX_FindJobAllKindView::fieldViewTapAction(QX_FieldButton *row) {
    QX_FindJobAllKindViewDelegate *delegate = delegate_.get();
    if (!delegate) {
        return;
    }
    switch (row->property("tag").toInt()) {
    case kAddressTag: delegate->findJobAddressButton(row); break;
    case kKindTypeTag: delegate->findJobKindTypeButton(row); break;
    case kProfessionTag: delegate->findJobProfessionButton(row); break;
    case kPushDateTag: delegate->findJobPushDateButton(row); break;
    case kChooseJobTag: delegate->findJobBeansButton(row); break;
    // Rows from the sixth title on have no delegate method, and clicks on them are dropped.
    default: break;
    }
}

void QX_FindJobAllKindView::findJobRemueSwitchAction() {
    QX_FieldButton *row = rowWithTag(kProfessionTag);
    // Needs at least three titles, since the switch sits on the third row; a repeated call changes
    // nothing, so there is one switch at most.
    if (!row || resumeSwitch()) {
        return;
    }
    row->rightImg()->hide();
    // The switch ends 15 from the right edge: at width 375 it runs from 316 to 360.
    auto *toggle = new QX_IndexPathSwitch(QRect(geometry().width() - 59, 6, 44, 20), row);
    toggle->setObjectName(QStringLiteral("switch%1").arg(kSwitchTag));
    toggle->setProperty("tag", kSwitchTag);
    toggle->setOnTintColor(kAllKindSwitchBlue);
    toggle->setOn(true);
    // A child added to a parent that is already visible stays hidden until it is shown.
    toggle->show();
    // Only the user's changes are reported, as a platform switch does.
    connect(toggle, &QAbstractButton::clicked, this, [this, toggle] {
        if (QX_FindJobAllKindViewDelegate *delegate = delegate_.get()) {
            delegate->findJobMyResumeIfPublicShowsActionWith(toggle);
        }
    });
}

void QX_FindJobAllKindView::findJobRemueSwitchIfOnActionWithFlage(bool on) {
    // Has no effect before findJobRemueSwitchAction has made the switch, so call that first.
    if (QX_IndexPathSwitch *toggle = resumeSwitch()) {
        toggle->setOn(on);
    }
}

QX_IndexPathSwitch *QX_FindJobAllKindView::resumeSwitch() const {
    const QX_FieldButton *row = rowWithTag(kProfessionTag);
    // The name must match the one set in findJobRemueSwitchAction, or the switch is not found and
    // a second could be added.
    return row ? row->findChild<QX_IndexPathSwitch *>(QStringLiteral("switch%1").arg(kSwitchTag)) : nullptr;
}
