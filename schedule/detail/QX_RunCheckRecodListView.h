#pragma once

#include "platform/ui/TableView.h"
#include "schedule/detail/QX_RunRecodeTimeEntity.h"

#include <QList>
#include <QWidget>

class RunCheckRecodListViewDelegate {
public:
    virtual ~RunCheckRecodListViewDelegate() = default;
    virtual void didSelect(const QX_RunRecodeTimeEntity &record) { Q_UNUSED(record) }
};

// The dates of an event's roll calls, one row "yyyy-MM-dd weeks" each. Only the screen
// QX_RunRecodTimeListController shows it, which no screen opens.
class QX_RunCheckRecodListView final : public QWidget, public TableViewDataSource, public TableViewDelegate {
    Q_OBJECT
public:
    explicit QX_RunCheckRecodListView(const QRect &frame, QWidget *parent = nullptr);

    // The text of a row: the first ten characters of the date, a space and the week text.
    [[nodiscard]] static QString rowText(const QX_RunRecodeTimeEntity &record);

    void setDeletage(RunCheckRecodListViewDelegate *delegate) { deletage_ = delegate; }
    void reladTableview(const QList<QX_RunRecodeTimeEntity> &records);
    [[nodiscard]] const QList<QX_RunRecodeTimeEntity> &recodeTimeArr() const { return recodeTimeArr_; }
    [[nodiscard]] TableView *recodeTimeListTableView() const { return table_; }

    int numberOfRows(TableView *tableView, int section) override;
    TableViewCell *cellForRow(TableView *tableView, const IndexPath &path) override;
    void didSelectRow(TableView *tableView, const IndexPath &path) override;

private:
    WeakDelegate<RunCheckRecodListViewDelegate> deletage_;
    TableView *table_ = nullptr;
    QList<QX_RunRecodeTimeEntity> recodeTimeArr_;
};
