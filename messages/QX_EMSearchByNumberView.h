#pragma once

#include "im/QX_EMGroupMemberEntity.h"
#include "im/QX_UserBookEntity.h"
#include "messages/QX_UserBookTableViewCell.h"
#include "platform/ui/TableView.h"
#include "platform/ui/WeakDelegate.h"
#include "uikit/QX_UISearchBarAndButtonView.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QWidget>

// A found person's row: avatar and name; a current member of the circle shows "edit" over the
// selection control.
class QX_EMSearByNumberCell final : public QX_UserBookTableViewCell {
    Q_OBJECT
public:
    static const QString kReuseIdentifier;  // "QX_EMSearByNumberCell"
    explicit QX_EMSearByNumberCell(QWidget *parent = nullptr);

    void fill(const QX_UserBookEntity &model, bool currentMember);
    [[nodiscard]] QLabel *titleLabels() { return userNameLabel(); }
    [[nodiscard]] ImageView *iconImage() { return userIconImageView(); }
};

class QX_EMSearchByNumberViewDelegate {
public:
    virtual ~QX_EMSearchByNumberViewDelegate() = default;
    virtual void _searchBtnAction() {}
    virtual void _tableViewDidSelect(const IndexPath &path, const QX_UserBookEntity &record) {
        Q_UNUSED(path) Q_UNUSED(record)
    }
    virtual void _tableViewDidDeselect(const IndexPath &path, const QX_UserBookEntity &record) {
        Q_UNUSED(path) Q_UNUSED(record)
    }
};

// The search header and the result table of find by number. The table edits all the time with
// multi-selection; rows of people already picked show as picked again after a new search.
class QX_EMSearchByNumberView final : public QWidget,
                                      public TableViewDataSource,
                                      public TableViewDelegate,
                                      public QX_UISearchBarButtonViewDelegate {
    Q_OBJECT
public:
    QX_EMSearchByNumberView(const QRect &frame, const QList<QX_EMGroupMemberEntity> &currentMembers,
                            QWidget *parent = nullptr);

    void setDelegate(QX_EMSearchByNumberViewDelegate *delegate) { delegate_ = delegate; }
    // Replaces the rows and reloads; rows of the ids given are shown picked.
    void setSearchByNumberViewMessageWithDataArray(const QList<QX_UserBookEntity> &rows,
                                                   const QStringList &pickedIds = {});
    [[nodiscard]] QString searchText() const;
    void resignFirstResponders();
    void becomeFirstResponders();
    void setCurrentSelected(const QList<QX_EMGroupMemberEntity> &members);
    [[nodiscard]] bool isCurrentMember(const QString &userId) const { return currentIds_.contains(userId); }

    [[nodiscard]] QX_UISearchBarAndButtonView *searchHeader() const { return searchHeader_; }
    [[nodiscard]] TableView *outListView() const { return outListView_; }
    [[nodiscard]] const QList<QX_UserBookEntity> &datasource() const { return datasource_; }

    // QX_UISearchBarButtonViewDelegate
    void searchBtnAction(QPushButton *button) override;
    void searchBtnActionSearchBar(QLineEdit *searchBar, const QString &searchText) override;

    // TableViewDataSource / TableViewDelegate
    int numberOfRows(TableView *tableView, int section) override;
    TableViewCell *cellForRow(TableView *tableView, const IndexPath &path) override;
    double heightForHeader(TableView *tableView, int section) override;
    double heightForFooter(TableView *tableView, int section) override;
    void didSelectRow(TableView *tableView, const IndexPath &path) override;
    void didDeselectRow(TableView *tableView, const IndexPath &path) override;

private:
    WeakDelegate<QX_EMSearchByNumberViewDelegate> delegate_;
    QX_UISearchBarAndButtonView *searchHeader_ = nullptr;
    TableView *outListView_ = nullptr;
    QList<QX_UserBookEntity> datasource_;
    QSet<QString> currentIds_;
};
