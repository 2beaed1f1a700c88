#pragma once

#include <QString>
#include <functional>

class QAbstractButton;
class QLabel;
class TableView;

// What a list shows in place of its rows: the message of an empty list, or, after a load that
// failed, that it failed and can be tried again. A failure is never shown as "no data".
class UITableView_EmptyData final {
public:
    UITableView_EmptyData() = delete;

    // What a list without rows says after a failed load when it pulls down to reload; one that
    // does not says the page state's QX_LoadStateView::kFailedText and only asks for a tap.
    static const QString kLoadFailedMessage;  // "加载失败，点击或下拉重试"

    // With no rows the table shows the message centred over its area (below its table header)
    // and hides its separators;
    // with rows the message goes and single-line separators come back. (A table that never gave a
    // message keeps its separators as it set them.) An empty message shows
    // nothing. Called from the data source's row count, so every reload settles it. While the
    // table's last load is marked failed (setLoadFailed), the failure shows instead.
    static void tableViewDisplayWitMsg(TableView *tableView, const QString &message, quint64 rowCount);

    // The list's last load failed (true) or came (false). A failed load of a table without rows
    // shows kLoadFailedMessage (QX_LoadStateView::kFailedText on a table without a pull-down), as a button
    // whose tap runs `retry` (a pull-down reloads as ever), until a load comes or rows show; one of
    // a table with rows changes nothing: they stay. The button stands below what the table draws
    // without rows (its header, and its sections' headers and footers), which stay in reach.
    static void setLoadFailed(TableView *tableView, bool failed, std::function<void()> retry = {});
    // Whether the table's last load is marked failed (and it had no rows since).
    [[nodiscard]] static bool isLoadFailed(const TableView *tableView);

    // The message label currently shown over the table, or null.
    [[nodiscard]] static QLabel *backgroundView(const TableView *tableView);
    // The failed load's button currently shown over the table, or null.
    [[nodiscard]] static QAbstractButton *failureView(const TableView *tableView);
};
