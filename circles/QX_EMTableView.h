#pragma once

#include "im/QX_EMGroupEntity.h"
#include "platform/ui/TableView.h"
#include "platform/ui/WeakDelegate.h"

#include <QList>

class QX_EMTableView;

// Told of a tapped circle row.
class QX_EMTableViewDelegate {
public:
    virtual ~QX_EMTableViewDelegate() = default;
    virtual void _tableViewDidSelectRowAtIndexPathWithGroupEntity(QX_EMTableView *tableView, const IndexPath &path,
                                                                  const QX_EMGroupEntity &circle) {
        Q_UNUSED(tableView) Q_UNUSED(path) Q_UNUSED(circle)
    }
};

// A table of circles, one 60-point row each, that is its own data source and delegate.
class QX_EMTableView final : public TableView, public TableViewDataSource, public TableViewDelegate {
    Q_OBJECT
public:
    explicit QX_EMTableView(Style style, QWidget *parent = nullptr);

    void setGroupDelegate(QX_EMTableViewDelegate *delegate) { groupDelegate_ = delegate; }
    // Replaces the rows and reloads.
    void setEMGroupMessageWithDataArrays(const QList<QX_EMGroupEntity> &circles);
    [[nodiscard]] const QList<QX_EMGroupEntity> &dataArray() const { return dataArray_; }

    // The table's own look-ups, next to the data-source operations of the same names.
    using TableView::cellForRow;
    using TableView::numberOfRows;

    int numberOfRows(TableView *tableView, int section) override;
    TableViewCell *cellForRow(TableView *tableView, const IndexPath &path) override;
    int heightForRow(TableView *tableView, const IndexPath &path) override;
    double heightForHeader(TableView *tableView, int section) override;
    double heightForFooter(TableView *tableView, int section) override;
    void didSelectRow(TableView *tableView, const IndexPath &path) override;

private:
    QList<QX_EMGroupEntity> dataArray_;
    WeakDelegate<QX_EMTableViewDelegate> groupDelegate_;
};
