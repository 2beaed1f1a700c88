#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class QAbstractButton;
class QX_LoadStateView;
class TableView;

// What a screen shows where a load did not come, read as the user reads it.
namespace ui {

// One way a load does not come, as a row of a test's table.
struct FailedReply {
    const char *what;
    QByteArray body;
    int http;
    // The server refused with its words, "不允许" (a screen that shows them says so).
    bool refusal;
};
// HTTP 500, a refusal ({"status":0,"msg":"不允许"}) and a reply that is JSON but no object.
[[nodiscard]] QList<FailedReply> failedReplies();

// The failure a list without rows shows in their place (UITableView_EmptyData) when it is on
// screen and draws `text` whole, with no empty-list message beside it: the button a tap on which
// asks again. Null otherwise, the reason added to the test's failures.
[[nodiscard]] QAbstractButton *shownListFailure(TableView *table, const QString &text);

// The failure a page shows in place of its content (QX_LoadStateView, "加载失败，点击重试") when it
// is on screen and drawn whole: its retry button. Null otherwise, the reason added to the test's
// failures.
[[nodiscard]] QAbstractButton *shownPageFailure(QX_LoadStateView *state);

}  // namespace ui
