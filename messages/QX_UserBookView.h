#pragma once

#include "im/QX_AddressListServers.h"
#include "im/QX_UserBookEntity.h"
#include "platform/ui/TableView.h"
#include "platform/ui/WeakDelegate.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <QWidget>

class ImageView;
class QLabel;
class QLineEdit;
class QPushButton;
class QX_SearchTapOverlay;

// What the address book screen hears from its view.
class QX_UserBookViewDelegate {
public:
    virtual ~QX_UserBookViewDelegate() = default;
    // The "圈子" entry was tapped.
    virtual void toGroupList() {}
    virtual void _searchBar(QLineEdit *searchBar, const QString &text) { Q_UNUSED(searchBar) Q_UNUSED(text) }
    // A row was tapped in the address book (mode 0).
    virtual void _tableView(TableView *tableView, const IndexPath &path, const QX_UserBookEntity &record) {
        Q_UNUSED(tableView) Q_UNUSED(path) Q_UNUSED(record)
    }
    // A row was tapped in the one-recipient picker (mode 2).
    virtual void _sendNomalMessageTableView(TableView *tableView, const IndexPath &path,
                                            const QX_UserBookEntity &record) {
        Q_UNUSED(tableView) Q_UNUSED(path) Q_UNUSED(record)
    }
};

// The address book's content: the search bar and the "圈子" entry above a grouped table of people
// under their index letters, with the table's section index (the letters) at the right edge.
//
// In the two multi-pick modes (1: invite into a circle, 4: add to an event group) the table
// edits with a selection control per row. Picks are kept by user id in the order they were made:
// a person is picked once however often the list reloads, and a reloaded list shows its picks
// ticked again. Current members (`oldMemberIds`) show the "edit" picture and cannot be picked.
class QX_UserBookView final : public QWidget, public TableViewDataSource, public TableViewDelegate {
    Q_OBJECT
public:
    static constexpr int kHeaderHeight = 104;
    static constexpr int kSearchBarHeight = 44;

    QX_UserBookView(const QRect &frame, int vcTypes, bool isShareRes, const QSet<QString> &oldMemberIds,
                    QWidget *parent = nullptr);

    // The letters and the people under each; replaces both and reloads the table.
    void setUserBookMessageWithDataArray(const QX_FriendList &list);
    // The picked user ids in picking order, joined by ","; empty when none.
    [[nodiscard]] QString currentFriendIdString() const;
    [[nodiscard]] QStringList pickedIds() const { return pickedIds_; }

    void keyboardWasShowns(int keyboardHeight);
    void keyboardWillBeHiddens();
    // Closes the keyboard and empties the search text without a search.
    void clearSearch();

    [[nodiscard]] QLineEdit *searchBar() const { return searchBar_; }
    [[nodiscard]] TableView *tableView() const { return tableView_; }
    [[nodiscard]] QPushButton *groupButton() const { return groupButton_; }
    // The search tap-overlay while the search bar edits (null otherwise).
    [[nodiscard]] QWidget *tapOverlay() const;
    [[nodiscard]] const QStringList &sectionDataArray() const { return sectionDataArray_; }
    [[nodiscard]] const QX_EMUserBookDB::GroupedBook &dataDict() const { return dataDict_; }
    [[nodiscard]] bool isOldMember(const QString &userId) const { return oldMemberIds_.contains(userId); }

    void setDelegate(QX_UserBookViewDelegate *delegate) { delegate_ = delegate; }

    int numberOfSections(TableView *tableView) override;
    int numberOfRows(TableView *tableView, int section) override;
    TableViewCell *cellForRow(TableView *tableView, const IndexPath &path) override;
    double heightForHeader(TableView *tableView, int section) override;
    double heightForFooter(TableView *tableView, int section) override;
    QWidget *viewForHeader(TableView *tableView, int section) override;
    QStringList sectionIndexTitles(TableView *tableView) override;
    void didSelectRow(TableView *tableView, const IndexPath &path) override;
    void didDeselectRow(TableView *tableView, const IndexPath &path) override;

private:
    [[nodiscard]] bool picks() const { return vcTypes_ == 1 || vcTypes_ == 4; }
    [[nodiscard]] QX_UserBookEntity recordAt(const IndexPath &path) const;
    void buildHeader();
    void showPicks();

    int vcTypes_ = 0;
    bool isShareRes_ = false;
    QSet<QString> oldMemberIds_;
    QStringList sectionDataArray_;
    QX_EMUserBookDB::GroupedBook dataDict_;
    QStringList pickedIds_;
    TableView *tableView_ = nullptr;
    QWidget *header_ = nullptr;
    QLineEdit *searchBar_ = nullptr;
    QPushButton *groupButton_ = nullptr;
    QX_SearchTapOverlay *tapOverlay_ = nullptr;
    WeakDelegate<QX_UserBookViewDelegate> delegate_;
};
