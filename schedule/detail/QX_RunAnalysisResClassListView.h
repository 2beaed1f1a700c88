/*
 * Declares the group list view and the delegate interface that receives the chosen group's id. The
 * owner supplies the groups with setClassArr and gets back just the id, not the whole entity.
 */
#pragma once

#include "platform/ui/TableView.h"
#include "schedule/detail/QX_RunClassEntity.h"

#include <QList>
#include <QWidget>

// The empty default body makes the callback optional for an implementer.
class AnalysisResClassListViewDelegate {
public:
    virtual ~AnalysisResClassListViewDelegate() = default;
    virtual void classClick(const QString &groupId) { Q_UNUSED(groupId) }
};

// The groups to choose for the score analysis.
class QX_RunAnalysisResClassListView final : public QWidget, public TableViewDataSource, public TableViewDelegate {
    Q_OBJECT
public:
    explicit QX_RunAnalysisResClassListView(const QRect &frame, QWidget *parent = nullptr);

    void setDelegate(AnalysisResClassListViewDelegate *delegate) { delegate_ = delegate; }
    // Replaces the earlier groups rather than adding to them; an empty list gives an empty table.
    void setClassArr(const QList<QX_RunClassEntity> &groups);
    [[nodiscard]] const QList<QX_RunClassEntity> &classArr() const { return classArr_; }
    [[nodiscard]] TableView *tableView() const { return table_; }

    int numberOfRows(TableView *tableView, int section) override;
    TableViewCell *cellForRow(TableView *tableView, const IndexPath &path) override;
    double heightForHeader(TableView *tableView, int section) override;
    double heightForFooter(TableView *tableView, int section) override;
    void didSelectRow(TableView *tableView, const IndexPath &path) override;

private:
    WeakDelegate<AnalysisResClassListViewDelegate> delegate_;
    TableView *table_ = nullptr;
    // Read by row index for both the visible name and the reported id, so the two stay in step.
    QList<QX_RunClassEntity> classArr_;
};
