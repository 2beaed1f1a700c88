/*
 * Stacks the setting rows for one view type in the constructor and from then on works by tag. The
 * view is the delegate of its own rows: a switch or row event comes back here, its tag picks the
 * matching call, and that call goes to the outer delegate. Filling from a record finds the rows by
 * tag too, so a tag changed in one place must change in the others.
 */
#include "messages/QX_EMFriendSetMessageView.h"

#include "platform/ui/ImageView.h"
#include "uikit/QX_KitScreen.h"

namespace {
const QColor kFriendSetLine(237, 236, 243);
}  // namespace

QX_EMFriendSetMessageView::QX_EMFriendSetMessageView(const QRect &frame, int viewTypes, QWidget *parent)
    : QWidget(parent), viewTypes_(viewTypes) {
    setGeometry(frame);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kFriendSetLine);
    setPalette(pal);
    // This single row starts at 0, not at 1, and has no line below it.
    if (viewTypes == 4) {
        addRow(0, QStringLiteral("加入黑名单"), 202, kBlackSwitchTag, false);
        return;
    }
    struct Row {
        const char *title;
        int rowTag;
        int switchTag;
        bool arrow;
    };
    const Row rows[] = {{"聊天置顶", 200, kStickSwitchTag, false},
                        {"消息免打扰", 201, kDisturbSwitchTag, false},
                        {"加入黑名单", 202, kBlackSwitchTag, false},
                        {"举报此人", kReportRowTag, 0, true},
                        {"质疑此人", kDoubtRowTag, 0, false}};
    // The list is cut from its end, so "质疑此人" must stay last: type 2 gets all five rows, the other
    // types that come this far get four.
    const int count = viewTypes == 2 ? 5 : 4;
    for (int i = 0; i < count; ++i) {
        // Rows and lines repeat every 50: row 0 starts at 1 with its line at 50, row 1 starts at
        // 51 with its line at 100.
        addRow(50 * i + 1, QString::fromUtf8(rows[i].title), rows[i].rowTag, rows[i].switchTag, rows[i].arrow);
        auto *line = new QWidget(this);
        line->setAutoFillBackground(true);
        line->setPalette(pal);
        line->setGeometry(0, 50 * (i + 1), QX_KitScreen::width(), 1);
    }
}

QX_EMBSwitchView *QX_EMFriendSetMessageView::addRow(int y, const QString &title, int rowTag, int switchTag,
                                                    bool arrow) {
    auto *row = new QX_EMBSwitchView(QRect(0, y, 0, 0), title, this);
    row->setTag(rowTag);
    row->setRowEnabled(true);
    row->setDelegate(this);
    // Tag 0 stands for a row without a switch.
    if (switchTag != 0) {
        row->switchs()->setTag(switchTag);
        row->switchs()->show();
    }
    if (arrow) {
        row->rightView()->show();
    }
    return row;
}

QX_EMBSwitchView *QX_EMFriendSetMessageView::rowWithTag(int tag) const {
    for (QX_EMBSwitchView *row : findChildren<QX_EMBSwitchView *>(Qt::FindDirectChildrenOnly)) {
        if (row->tag() == tag) {
            return row;
        }
    }
    return nullptr;
}

void QX_EMFriendSetMessageView::setFriendSetSwitchStatWith(const QX_UserBookEntity &record) {
    const std::pair<int, const QString *> switches[] = {
        {200, &record.stick}, {201, &record.disturb}, {202, &record.blacklist}};
    for (const auto &[rowTag, flag] : switches) {
        // Type 4 has only row 202, so 200 and 201 are skipped there.
        if (QX_EMBSwitchView *row = rowWithTag(rowTag)) {
            // Any text other than "1", empty included, turns the switch off.
            row->switchs()->setOn(*flag == QLatin1String("1"));
        }
    }
}

void QX_EMFriendSetMessageView::_switchsAction(QX_EMBSwitch *switchs) {
    QX_EMFriendSetMessageViewDelegate *d = delegate_.get();
    if (!d) {
        return;
    }
    switch (switchs->tag()) {
    case kStickSwitchTag:
        d->chatStickActionWith(switchs);
        break;
    case kDisturbSwitchTag:
        d->newsDoNotDisturbActionWith(switchs);
        break;
    case kBlackSwitchTag:
        d->blackActionWith(switchs);
        break;
    default:
        break;
    }
}

void QX_EMFriendSetMessageView::_buttonTapAction(QX_EMBSwitchView *row) {
    QX_EMFriendSetMessageViewDelegate *d = delegate_.get();
    if (!d) {
        return;
    }
    // Rows 200 to 202 match neither tag, so a tap on them makes no call; they act through their
    // switches.
    if (row->tag() == kReportRowTag) {
        d->reportActionWith(row);
    } else if (row->tag() == kDoubtRowTag) {
        d->questionActionWith(row);
    }
}
