#pragma once

#include <QString>

class QLabel;
class TableView;

// The message an empty list shows in place of its rows.
class UITableView_EmptyData final {
public:
    UITableView_EmptyData() = delete;

    // With no rows the table shows the message centred over its area and hides its separators;
    // with rows the message goes and single-line separators come back. Called from the data
    // source's row count, so every reload settles it.
    static void tableViewDisplayWitMsg(TableView *tableView, const QString &message, quint64 rowCount);

    // The message label currently shown over the table, or null.
    [[nodiscard]] static QLabel *backgroundView(const TableView *tableView);
};
