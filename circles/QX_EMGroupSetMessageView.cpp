/*
 * Shows the circle's pin, silence and report rows and passes their use on to a delegate. A small
 * table in the constructor drives the rows, and tags link the rest: row tags find the row when a
 * record's state is applied, and switch tags tell which switch was flipped.
 */
#include "circles/QX_EMGroupSetMessageView.h"

#include "platform/ui/ImageView.h"

QX_EMGroupSetMessageView::QX_EMGroupSetMessageView(const QRect &frame, QWidget *parent) : QWidget(parent) {
    setGeometry(frame);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(237, 236, 243));
    setPalette(pal);
    // Each entry holds title, row tag and switch tag; a switch tag of 0 gives the row its right
    // view instead of a switch.
    const std::tuple<const char *, int, int> rows[] = {
        {"聊天置顶", 100, kStickSwitchTag}, {"消息免打扰", 101, kDisturbSwitchTag}, {"举报此圈子", kReportRowTag, 0}};
    int y = 0;
    for (const auto &[title, rowTag, switchTag] : rows) {
        auto *row = new QX_EMBSwitchView(QRect(0, y, 0, 0), QString::fromUtf8(title), this);
        row->setTag(rowTag);
        row->setRowEnabled(true);
        row->setDelegate(this);
        if (switchTag != 0) {
            row->switchs()->setTag(switchTag);
            row->switchs()->show();
        } else {
            row->rightView()->show();
        }
        // Rows start at 0, 51 and 102; with 50 for the last one that makes kHeight, 152.
        y += 51;
    }
}

QX_EMBSwitchView *QX_EMGroupSetMessageView::rowWithTag(int tag) const {
    for (QX_EMBSwitchView *row : findChildren<QX_EMBSwitchView *>(Qt::FindDirectChildrenOnly)) {
        if (row->tag() == tag) {
            return row;
        }
    }
    return nullptr;
}

void QX_EMGroupSetMessageView::setGroupSetSwitchStatWith(const QX_EMGroupEntity &record) {
    // Any value but "1", an empty one included, turns the switch off. Rows 100 and 101 must exist
    // here, as the constructor makes them.
    rowWithTag(100)->switchs()->setOn(record.stick == QLatin1String("1"));
    rowWithTag(101)->switchs()->setOn(record.disturb == QLatin1String("1"));
}

void QX_EMGroupSetMessageView::_switchsAction(QX_EMBSwitch *switchs) {
    QX_EMGroupSetMessageViewDelegate *d = delegate_.get();
    if (!d) {
        return;
    }
    if (switchs->tag() == kStickSwitchTag) {
        d->groupChatStickActionWith(switchs);
    } else if (switchs->tag() == kDisturbSwitchTag) {
        d->groupNewsDoNotDisturbActionWith(switchs);
    }
}

void QX_EMGroupSetMessageView::_buttonTapAction(QX_EMBSwitchView *row) {
    // All three rows are enabled, but taps on the two switch rows end here without a delegate
    // call.
    if (row->tag() == kReportRowTag) {
        if (QX_EMGroupSetMessageViewDelegate *d = delegate_.get()) {
            d->groupReportActionWith(row);
        }
    }
}
