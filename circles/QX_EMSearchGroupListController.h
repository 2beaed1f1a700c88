#pragma once

#include "core/QX_BaseViewController.h"
#include "im/QX_EMGroupEntity.h"
#include "platform/ui/TableView.h"
#include "platform/ui/WeakDelegate.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QPushButton;
class QX_SearchController;

class QX_EMSearchGroupListViewDelegate {
public:
    virtual ~QX_EMSearchGroupListViewDelegate() = default;
    virtual void _joinGroupButtonClick(QPushButton *button, const QX_EMGroupEntity &circle) = 0;
    virtual void _tableViewDidSelectRow(TableView *tableView, const IndexPath &path, const QX_EMGroupEntity &circle) = 0;
};

// The circles a search found: one grouped section, the find screen's circle row with its "加入"
// button for each.
class QX_EMSearchGroupListView final : public QWidget, public TableViewDataSource, public TableViewDelegate {
    Q_OBJECT
public:
    QX_EMSearchGroupListView(const QRect &frame, const QList<QX_EMGroupEntity> &circles, QWidget *parent = nullptr);

    void setDelegate(QX_EMSearchGroupListViewDelegate *delegate) { delegate_ = delegate; }
    [[nodiscard]] TableView *tableView() const { return tableView_; }

    [[nodiscard]] int numberOfRows(TableView *tableView, int section) override;
    [[nodiscard]] TableViewCell *cellForRow(TableView *tableView, const IndexPath &path) override;
    [[nodiscard]] double heightForHeader(TableView *tableView, int section) override;
    [[nodiscard]] double heightForFooter(TableView *tableView, int section) override;
    void didSelectRow(TableView *tableView, const IndexPath &path) override;

private:
    void joinClick(QPushButton *button, int index);

    WeakDelegate<QX_EMSearchGroupListViewDelegate> delegate_;
    QList<QX_EMGroupEntity> dataArray_;
    TableView *tableView_ = nullptr;
};

// "搜索详情": the circles the find screen found, kept as given for the screen's life. A row opens
// the circle as an outsider sees it; its join button goes back to the find screen, which sends
// the request to join.
class QX_EMSearchGroupListController final : public QX_BaseViewController, public QX_EMSearchGroupListViewDelegate {
    Q_OBJECT
public:
    QX_EMSearchGroupListController(const QList<QX_EMGroupEntity> &circles, QX_SearchController *searchScreen,
                                   QWidget *parent = nullptr);

    [[nodiscard]] const QList<QX_EMGroupEntity> &dataArray() const { return dataArray_; }
    [[nodiscard]] QX_EMSearchGroupListView *listView() const { return listView_; }

    void _joinGroupButtonClick(QPushButton *button, const QX_EMGroupEntity &circle) override;
    void _tableViewDidSelectRow(TableView *tableView, const IndexPath &path, const QX_EMGroupEntity &circle) override;

protected:
    void configureNavigation() override;
    void layoutSubviews() override;

private:
    QList<QX_EMGroupEntity> dataArray_;
    QPointer<QX_SearchController> searchVCS_;
    QX_EMSearchGroupListView *listView_ = nullptr;
};
