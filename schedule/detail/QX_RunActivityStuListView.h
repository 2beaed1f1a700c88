#pragma once

#include "platform/ui/TableView.h"
#include "schedule/detail/QX_RunMemberStuEntity.h"

#include <QList>
#include <QWidget>

class RunActivityStuListViewDelegate {
public:
    virtual ~RunActivityStuListViewDelegate() = default;
    virtual void deleteStuClick(const QString &accountIds) { Q_UNUSED(accountIds) }
    virtual void moveStuClick(const QString &accountIds) { Q_UNUSED(accountIds) }
    virtual void errMind(const QString &text) { Q_UNUSED(text) }
};

// The members of an activity group as one list. Type 1 (the activity's owner) ticks rows and
// has "删除" and "移动" in the header; type 2 only reads.
class QX_RunActivityStuListView final : public QWidget, public TableViewDataSource, public TableViewDelegate {
    Q_OBJECT
public:
    QX_RunActivityStuListView(const QRect &frame, int type, QWidget *parent = nullptr);

    void setDelegate(RunActivityStuListViewDelegate *delegate) { delegate_ = delegate; }
    // Replacing the list drops the ticks.
    void setStuArr(const QList<QX_RunMemberStuEntity> &members);
    [[nodiscard]] const QList<QX_RunMemberStuEntity> &stuArr() const { return stuArr_; }
    [[nodiscard]] const QList<QX_RunMemberStuEntity> &deletArr() const { return deletArr_; }
    [[nodiscard]] int type() const { return type_; }
    [[nodiscard]] TableView *tableView() const { return table_; }

    int numberOfRows(TableView *tableView, int section) override;
    TableViewCell *cellForRow(TableView *tableView, const IndexPath &path) override;
    double heightForHeader(TableView *tableView, int section) override;
    QWidget *viewForHeader(TableView *tableView, int section) override;
    void didSelectRow(TableView *tableView, const IndexPath &path) override;
    void didDeselectRow(TableView *tableView, const IndexPath &path) override;

private:
    void headerButtonClick(const QString &title);

    int type_ = 2;
    WeakDelegate<RunActivityStuListViewDelegate> delegate_;
    TableView *table_ = nullptr;
    QList<QX_RunMemberStuEntity> stuArr_;
    QList<QX_RunMemberStuEntity> deletArr_;
};
