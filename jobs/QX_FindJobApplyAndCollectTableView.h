#pragma once

#include "jobs/QX_FindJobEntity.h"
#include "platform/ui/TableView.h"
#include "platform/ui/WeakDelegate.h"

#include <QList>

class QX_FindJobApplyAndCollectTableView;

class QX_FindJobApplyAndCollectTableViewDelegate {
public:
    virtual ~QX_FindJobApplyAndCollectTableViewDelegate() = default;
    virtual void findJobApplyAndCollecttableView(QX_FindJobApplyAndCollectTableView *tableView, const IndexPath &path,
                                                 const QX_FindJobEntity &entity) {
        Q_UNUSED(tableView) Q_UNUSED(path) Q_UNUSED(entity)
    }
};

// The job rows of the search results and of the application and collection records; type 0
// rows carry a time line, other types none. Once given its empty message, a list without rows
// says it (UITableView_EmptyData).
class QX_FindJobApplyAndCollectTableView final : public TableView,
                                                 public TableViewDataSource,
                                                 public TableViewDelegate {
    Q_OBJECT
public:
    QX_FindJobApplyAndCollectTableView(const QRect &frame, Style style, QWidget *parent = nullptr);

    void setType(uint type) { type_ = type; }
    [[nodiscard]] uint type() const { return type_; }
    void setSelectDelegate(QX_FindJobApplyAndCollectTableViewDelegate *delegate) { selectDelegate_ = delegate; }
    [[nodiscard]] const QList<QX_FindJobEntity> &dataSourceArray() const { return dataSourceArray_; }

    // Replaces the rows and reloads.
    void findJobMyResumeGetDateWithDataArray(const QList<QX_FindJobEntity> &rows);
    // What the list says without rows (nothing while it is empty text).
    void setEmptyMessage(const QString &message) { emptyMessage_ = message; }
    [[nodiscard]] int getCellHeightWith() const { return type_ == 0 ? 75 : 63; }

    [[nodiscard]] int numberOfRows(TableView *tableView, int section) override;
    [[nodiscard]] TableViewCell *cellForRow(TableView *tableView, const IndexPath &path) override;
    [[nodiscard]] int heightForRow(TableView *tableView, const IndexPath &path) override;
    [[nodiscard]] double heightForHeader(TableView *tableView, int section) override;
    [[nodiscard]] double heightForFooter(TableView *tableView, int section) override;
    void didSelectRow(TableView *tableView, const IndexPath &path) override;

private:
    uint type_ = 0;
    WeakDelegate<QX_FindJobApplyAndCollectTableViewDelegate> selectDelegate_;
    QList<QX_FindJobEntity> dataSourceArray_;
    QString emptyMessage_;
};
