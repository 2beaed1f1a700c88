#pragma once

#include "platform/ui/TableView.h"
#include "platform/ui/WeakDelegate.h"
#include "schedule/calendar/QX_RunningCouseEntity.h"

#include <QList>
#include <QWidget>

class QX_IndexPathButton;
class QX_UISearchBarAndButtonView;

class QX_RunningCouseDeatilViewDelegate {
public:
    virtual ~QX_RunningCouseDeatilViewDelegate() = default;
    // The apply button of a row (it carries the row's index path).
    virtual void _applyButtonAction(QX_IndexPathButton *button) { Q_UNUSED(button) }
};

// The course search's body: the search header and the grouped list of courses.
class QX_RunningCouseDeatilView final : public QWidget, public TableViewDataSource, public TableViewDelegate {
    Q_OBJECT
public:
    explicit QX_RunningCouseDeatilView(const QRect &frame, QWidget *parent = nullptr);

    [[nodiscard]] QX_UISearchBarAndButtonView *searchView() const { return searchView_; }
    [[nodiscard]] TableView *listTableView() const { return listTableView_; }
    [[nodiscard]] QList<QX_RunningCouseEntity> &dataSource() { return dataSource_; }
    void setDelegate(QX_RunningCouseDeatilViewDelegate *delegate) { delegate_ = delegate; }

    void applyButtonAction(QX_IndexPathButton *button);

    [[nodiscard]] int numberOfRows(TableView *tableView, int section) override;
    [[nodiscard]] TableViewCell *cellForRow(TableView *tableView, const IndexPath &path) override;
    [[nodiscard]] int heightForRow(TableView *tableView, const IndexPath &path) override;
    [[nodiscard]] double heightForHeader(TableView *tableView, int section) override;
    [[nodiscard]] double heightForFooter(TableView *tableView, int section) override;

private:
    QX_UISearchBarAndButtonView *searchView_ = nullptr;
    TableView *listTableView_ = nullptr;
    QList<QX_RunningCouseEntity> dataSource_;
    WeakDelegate<QX_RunningCouseDeatilViewDelegate> delegate_;
};
