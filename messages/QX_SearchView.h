/*
 * Declares a search view with a person mode and a circle mode, and the delegate that acts on what
 * the user does in it. The view holds the widgets and the circle lists, while searching, opening
 * and joining are the delegate's part. Results come back through renovateView or clearRows, and
 * the table then reads them through the data source methods of the same class.
 */
#pragma once

#include "im/QX_EMGroupEntity.h"
#include "platform/ui/TableView.h"
#include "platform/ui/WeakDelegate.h"
#include "uikit/QX_KeyboardInputView.h"

#include <QList>
#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

// Receives the user's actions from the view. Every callback has an empty default, so an
// implementer overrides just those it needs.
class QX_SearchViewDelegate {
public:
    virtual ~QX_SearchViewDelegate() = default;
    virtual void searchButtonClick(const QString &searchText) { Q_UNUSED(searchText) }
    virtual void pushNextVC(QPushButton *button) { Q_UNUSED(button) }
    // path.row indexes the view's dataArray() as it stands at the time of the call.
    virtual void _didSelectRowAtIndexPath(const IndexPath &path) { Q_UNUSED(path) }
    // `circle` refers into the view's own list. Copy it if it is needed after the list is
    // replaced, for instance in a reply that arrives later.
    virtual void _joinGroupButtonClick(QPushButton *button, const QX_EMGroupEntity &circle) {
        Q_UNUSED(button) Q_UNUSED(circle)
    }
};

// The find screen's view: the two mode buttons "找人" / "找圈子", one search bar with its
// "搜索" button, the person-mode menu ("手机联系人") and the circle-mode table of suggested
// circles with its caption.
class QX_SearchView final : public QWidget,
                            public TableViewDataSource,
                            public TableViewDelegate,
                            public QX_KeyboardInputViewDelegate {
    Q_OBJECT
public:
    // Tag of the first menu entry; an entry's index is added to it.
    static constexpr int kPhoneContactsTag = 101;

    explicit QX_SearchView(const QRect &frame, QWidget *parent = nullptr);

    void setDelegate(QX_SearchViewDelegate *delegate) { delegate_ = delegate; }
    [[nodiscard]] bool isSearchUser() const { return isSearchUser_; }
    // Sets the flag alone. The visible mode, placeholder and button colours stay as they are;
    // userBtnClick and groupBtnClick change all of them together.
    void setIsSearchUser(bool isSearchUser) { isSearchUser_ = isSearchUser; }

    void userBtnClick();
    void groupBtnClick();
    // Shows the list and keeps it for the return to suggestions when the text is cleared.
    void renovateView(const QList<QX_EMGroupEntity> &circles);
    // Empties the table (a circle search found nothing).
    void clearRows();
    // Takes the focus from the search field; this is the view's answer to its keyboard view.
    void dismissInputKeyBoard() override;

    [[nodiscard]] QLineEdit *searchBar() const { return searchBar_; }
    [[nodiscard]] QPushButton *searchButton() const { return searchButton_; }
    [[nodiscard]] QPushButton *userBtn() const { return userBtn_; }
    [[nodiscard]] QPushButton *groupBtn() const { return groupBtn_; }
    [[nodiscard]] QLabel *interestLabel() const { return interestLabel_; }
    [[nodiscard]] QWidget *menuView() const { return menuView_; }
    [[nodiscard]] TableView *interestGroupTableView() const { return interestGroupTableView_; }
    // The rows now in the table, in order: empty after clearRows, even though the kept list may
    // not be.
    [[nodiscard]] const QList<QX_EMGroupEntity> &dataArray() const { return dataArray_; }

    // TableViewDataSource / TableViewDelegate
    int numberOfRows(TableView *tableView, int section) override;
    TableViewCell *cellForRow(TableView *tableView, const IndexPath &path) override;
    double heightForHeader(TableView *tableView, int section) override;
    double heightForFooter(TableView *tableView, int section) override;
    void didSelectRow(TableView *tableView, const IndexPath &path) override;

private:
    void createSearchUserAndGroupView();
    void createSearchBarAndInterestLabel();
    void createSearchUserMenuViewAndInterestGroupTableView();
    void createViewWithInteger(int index, const QString &text, const QString &imageName);
    void searchButtonActions();
    void searchBtnClick(QPushButton *button);
    void joinClick(QPushButton *button, int index);
    void searchTextChanged(const QString &text);
    static void setTitleColor(QPushButton *button, const QColor &color);

    // May yield null, so each use fetches it with get() and tests it first.
    WeakDelegate<QX_SearchViewDelegate> delegate_;
    // Starts true to match the constructor, which leaves the menu visible and the table hidden.
    bool isSearchUser_ = true;
    // The widgets are children of this view and are deleted with it by Qt; these pointers do not
    // own them.
    QPushButton *userBtn_ = nullptr;
    QPushButton *groupBtn_ = nullptr;
    QLineEdit *searchBar_ = nullptr;
    QX_KeyboardInputView *keyboardView_ = nullptr;
    QPushButton *searchButton_ = nullptr;
    QLabel *interestLabel_ = nullptr;
    QWidget *menuView_ = nullptr;
    TableView *interestGroupTableView_ = nullptr;
    // What the table shows. Each change must be followed by reloadData, or the cells and the row
    // count drift apart.
    QList<QX_EMGroupEntity> dataArray_;
    // The last list given to renovateView, which is its only writer; copied back to dataArray_
    // when the text is emptied.
    QList<QX_EMGroupEntity> tempArray_;
};
