#pragma once

#include "core/QX_BaseViewController.h"
#include "messages/QX_MayBeKnowView.h"
#include "uikit/QX_ListPaging.h"

#include <QList>
#include <QString>
#include <memory>

class QX_ChatMenuServers;
class QX_EMSettingServers;

// People you may know (opened from the quick-message tab) or the people a name search found
// (opened from the find screen with its first page), with paging, the add button and the person
// screen on a row tap.
//
// Paging: one page size for every page of a list (a search pages by the size the find screen
// asked for its first page); the page number moves only when a page arrived, so a refused or
// failed page is asked for again; the page count comes from the paged replies (after the first
// suggestion page, a full page means there may be another).
class QX_MayBeKnowController final : public QX_BaseViewController, public QX_MayBeKnowViewDelegate {
    Q_OBJECT
    Q_PROPERTY(QString titleName READ titleName WRITE setTitleName)
    Q_PROPERTY(bool SearchFlage READ searchFlage WRITE setSearchFlage)
public:
    // The page size of a person search, first page and the following ones alike.
    static constexpr int kPersonSearchPageSize = 20;
    // The page size of the suggestions.
    static constexpr int kSuggestionPageSize = 25;

    explicit QX_MayBeKnowController(QWidget *parent = nullptr);
    ~QX_MayBeKnowController() override;

    // Opened by name (the quick-message tab) with "titleName" and "SearchFlage" ("0"/"1").
    static void registerRoute();

    void setTitleName(const QString &titleName) { titleName_ = titleName; }
    [[nodiscard]] QString titleName() const { return titleName_; }
    void setSearchFlage(bool searchFlage) { searchFlage_ = searchFlage; }
    [[nodiscard]] bool searchFlage() const { return searchFlage_; }
    void setKeyword(const QString &keyword) { keyword_ = keyword; }
    [[nodiscard]] QString keyword() const { return keyword_; }
    // The first page; when it is set the screen loads nothing at start.
    void setDataArray(const QList<QX_UserBookEntity> &rows) {
        dataArray_ = rows;
        hasDataArray_ = true;
    }
    void setPageCount(int pageCount) { pageCount_ = pageCount; }
    [[nodiscard]] int pageCount() const { return int(paging_.pageCount()); }
    // The last page shown (0 before the first).
    [[nodiscard]] int pageNow() const { return int(paging_.pageNow()); }
    [[nodiscard]] QX_MayBeKnowView *listView() const { return listView_; }

    void configureNavigation() override;
    void layoutSubviews() override;
    void dataRequest() override;

    // QX_MayBeKnowViewDelegate
    void _didSelectRowAtIndexPath(const QString &userId, const QString &isFriends) override;
    void maybeKnowAddButtonClicked(QX_IndexPathButton *button, const QX_UserBookEntity &user) override;
    void refreshFriendData() override;
    void loadMoreFriendDataWith(int pageNow) override;

protected:
    void viewWillAppear(bool animated) override;

private:
    // The page `ask` of the list's paging from the search or the paged suggestions.
    void loadPage(const QX_ListPaging::Ask &ask);
    // The footer (and a failed first page) as the paging stands.
    void showPaging();
    void addFriendNotNeedMessageActonWithBtn(QX_IndexPathButton *button, const QString &userId);
    void addNotificatonAction();
    [[nodiscard]] QString userId() const;
    QX_ChatMenuServers *menuServers();
    QX_EMSettingServers *settingServers();

    QString titleName_;
    bool searchFlage_ = false;
    QString keyword_;
    QList<QX_UserBookEntity> dataArray_;
    bool hasDataArray_ = false;
    int pageCount_ = 0;  // of a first page handed in
    QX_ListPaging paging_;
    QX_MayBeKnowView *listView_ = nullptr;
    std::unique_ptr<QX_ChatMenuServers> menuServers_;
    std::unique_ptr<QX_EMSettingServers> settingServers_;
};
