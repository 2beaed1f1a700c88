/*
 * Declares the table view for work experiences, its cell and the delegate its screen implements.
 * The screen passes a list to setJobExpArr, the table then pulls count, cells and heights through
 * the overridden methods, and taps or swipes return through the delegate. The view holds its own
 * copy of the list, and the screen works on that copy.
 */
#pragma once

#include "me/status/QX_StatesEntity.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include <QList>
#include <QWidget>

class QLabel;

// What the experience list asks of its screen.
class QX_JobExperienceListViewDelegate {
public:
    virtual ~QX_JobExperienceListViewDelegate() = default;
    // path.row is an index into jobExpArr(). It arrives unchecked, so the implementer tests its
    // range.
    virtual void jobExpListViewWithTableView(TableView *tableView, const IndexPath &path) {
        Q_UNUSED(tableView) Q_UNUSED(path)
    }
    // Only a request: array and table are both unchanged when this is called.
    virtual void deleteJobExpWithTableView(TableView *tableView, const IndexPath &path) {
        Q_UNUSED(tableView) Q_UNUSED(path)
    }
};

// One experience, 60 high: its text on one line, its date below at the right.
class QX_jobExperienceListCell final : public TableViewCell {
    Q_OBJECT
public:
    explicit QX_jobExperienceListCell(QWidget *parent = nullptr);

    void setJobExpEntity(const QX_StatesDetailEntity &entity);
    [[nodiscard]] const QX_StatesDetailEntity &jobExpEntity() const { return jobExpEntity_; }
    [[nodiscard]] QLabel *contentLab() const { return contentLab_; }
    [[nodiscard]] QLabel *timeLab() const { return timeLab_; }

protected:
    void layoutSubviews() override;

private:
    // A copy, so the cell stays valid when the list behind it is replaced.
    QX_StatesDetailEntity jobExpEntity_;
    QLabel *contentLab_ = nullptr;
    QLabel *timeLab_ = nullptr;
};

// The experiences of one work status in the server's order; a swipe offers "删除" unless the
// list is read-only.
class QX_JobExperienceListView final : public QWidget, public TableViewDataSource, public TableViewDelegate {
    Q_OBJECT
public:
    QX_JobExperienceListView(const QRect &frame, bool isRead, QWidget *parent = nullptr);

    // Not owned. With null, taps and the delete action have no effect.
    void setDelegate(QX_JobExperienceListViewDelegate *delegate) { delegate_ = delegate; }
    // The list itself, not a copy. Whoever removes an entry through it must follow with deleteRows
    // or reloadData on jobExpTab(), or the table keeps a row that has no data.
    [[nodiscard]] QList<QX_StatesDetailEntity> &jobExpArr() { return jobExpArr_; }
    void setJobExpArr(const QList<QX_StatesDetailEntity> &list);
    [[nodiscard]] TableView *jobExpTab() const { return jobExpTab_; }

    int numberOfRows(TableView *tableView, int section) override;
    TableViewCell *cellForRow(TableView *tableView, const IndexPath &path) override;
    bool canEditRow(TableView *tableView, const IndexPath &path) override;
    int heightForRow(TableView *tableView, const IndexPath &path) override;
    void didSelectRow(TableView *tableView, const IndexPath &path) override;
    QList<TableSwipeAction> trailingSwipeActions(TableView *tableView, const IndexPath &path) override;

private:
    // Set once in the constructor; it governs the swipe but not the tap, so rows open in both
    // modes.
    bool isRead_ = false;
    QList<QX_StatesDetailEntity> jobExpArr_;
    TableView *jobExpTab_ = nullptr;
    QX_JobExperienceListViewDelegate *delegate_ = nullptr;
};
