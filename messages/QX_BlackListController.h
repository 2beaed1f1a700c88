#pragma once

#include "core/QX_BaseViewController.h"
#include "im/QX_UserBookEntity.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/WeakDelegate.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <memory>

class ImageView;
class QLabel;
class QX_ChatMenuServers;

// A black-listed person's row: picture and name.
class QX_BlackListTableViewCell final : public TableViewCell {
    Q_OBJECT
public:
    static const QString kReuseIdentifier;  // "cell"

    explicit QX_BlackListTableViewCell(QWidget *parent = nullptr);

    // The remark, else the real name, else the account number (user id + 100000).
    void setPerson(const QX_UserBookEntity &person);
    [[nodiscard]] static QString titleOf(const QX_UserBookEntity &person);

    [[nodiscard]] ImageView *picture() const { return picture_; }
    [[nodiscard]] QLabel *title() const { return title_; }

protected:
    void layoutSubviews() override;

private:
    ImageView *picture_ = nullptr;
    QLabel *title_ = nullptr;
};

class QX_BlackListViewDelegate {
public:
    virtual ~QX_BlackListViewDelegate() = default;
    virtual void _didSelectRowAtIndexPath(const QString &userId) = 0;
};

// The black list's table: one grouped section, a row per person in the server's order.
class QX_BlackListView final : public QWidget, public TableViewDataSource, public TableViewDelegate {
    Q_OBJECT
public:
    explicit QX_BlackListView(const QRect &frame, QWidget *parent = nullptr);

    void setDelegate(QX_BlackListViewDelegate *delegate) { delegate_ = delegate; }
    void reloadTableView(const QList<QX_UserBookEntity> &people);

    [[nodiscard]] const QList<QX_UserBookEntity> &dataArray() const { return dataArray_; }
    [[nodiscard]] TableView *blackListTableView() const { return blackListTableView_; }

    [[nodiscard]] int numberOfRows(TableView *tableView, int section) override;
    [[nodiscard]] TableViewCell *cellForRow(TableView *tableView, const IndexPath &path) override;
    [[nodiscard]] double heightForHeader(TableView *tableView, int section) override;
    void didSelectRow(TableView *tableView, const IndexPath &path) override;

private:
    WeakDelegate<QX_BlackListViewDelegate> delegate_;
    QList<QX_UserBookEntity> dataArray_;
    TableView *blackListTableView_ = nullptr;
};

// "黑名单": the people the user black-listed, as the chat module reports them; a row opens the
// person screen, where the user can take the person off the list. Reloads on
// "refreshBlackListVC".
class QX_BlackListController final : public QX_BaseViewController, public QX_BlackListViewDelegate {
    Q_OBJECT
public:
    static const QString kLoadFailed;  // "数据请求失败！"

    explicit QX_BlackListController(QWidget *parent = nullptr);
    ~QX_BlackListController() override;

    void configureNavigation() override;
    void layoutSubviews() override;
    void dataRequest() override;
    void refreshBlackListVCActon();
    void _didSelectRowAtIndexPath(const QString &userId) override;

    [[nodiscard]] QX_BlackListView *blackView() const { return blackView_; }

protected:
    void viewDidLoad() override;

private:
    QPointer<QX_BlackListView> blackView_;
    std::unique_ptr<QX_ChatMenuServers> menuServers_;
};
