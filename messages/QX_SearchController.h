#pragma once

#include "core/QX_BaseViewController.h"
#include "messages/QX_ChatMenuServers.h"
#include "messages/QX_SearchView.h"

#include <QList>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <memory>

class AlertController;
struct PhoneContact;
class QX_SearchServers;

// The find screen "找人/圈子": people by free text, circles by number or name, suggested
// circles to join, and the phone contacts who are users.
//
// Phone contacts: the book is read only after the user granted access, and only the mobile
// numbers go to the server, each in one normal form (all its digits, without the +86 / 86
// country prefix).
class QX_SearchController final : public QX_BaseViewController, public QX_SearchViewDelegate {
    Q_OBJECT
public:
    static const QString kAccessAlertTitle;

    explicit QX_SearchController(QWidget *parent = nullptr);
    ~QX_SearchController() override;

    // Opened by name (the quick-message tab), without parameters.
    static void registerRoute();

    void configureNavigation() override;
    void layoutSubviews() override;
    void dataRequest() override;

    // QX_SearchViewDelegate
    void searchButtonClick(const QString &searchText) override;
    void pushNextVC(QPushButton *button) override;
    void _didSelectRowAtIndexPath(const IndexPath &path) override;
    void _joinGroupButtonClick(QPushButton *button, const QX_EMGroupEntity &circle) override;

    // The number a contact is listed and matched under: every digit of it, a leading "+86",
    // "0086" or "86" before an 11-digit mobile number dropped.
    [[nodiscard]] static QString cleanedPhoneNumber(const QString &number);
    // A cleaned number that goes to the server (a mobile number starts with "1").
    [[nodiscard]] static bool isSentPhoneNumber(const QString &cleaned);

    [[nodiscard]] QX_SearchView *searchView() const { return searchView_; }
    [[nodiscard]] QX_SearchServers *dataservers();
    [[nodiscard]] const QList<QX_EMGroupEntity> &mutArray() const { return mutArray_; }
    [[nodiscard]] const QX_ChatMenuServers::ContactPairs &personMutArray() const { return personMutArray_; }
    [[nodiscard]] QString personPhoneNub() const { return personPhoneNub_; }
    [[nodiscard]] QRect insertListFrame() const { return insertListFrame_; }
    // What the last contacts run handed to the phone-contacts screen.
    [[nodiscard]] const QX_PhoneContactsResult &phoneContactsResult() const { return phoneContactsResult_; }
    // What the last circle search with several hits handed to the results screen.
    [[nodiscard]] const QList<QX_EMGroupEntity> &searchGroupResults() const { return searchGroupResults_; }

protected:
    void viewWillAppear(bool animated) override;

private:
    void knowGroupRequest();
    void searchFriendActionWithSearchString(const QString &text);
    void searchGroupActionWithSearchString(const QString &text);
    void openCircle(const QString &groupId, int viewType);
    void getAllNumberFromPhone();
    void filterContentForSearchFriend(const QList<PhoneContact> &people);
    void showAccessAlert();
    void addNotification();
    // The phone-contacts screen, with the contacts read and the matched users by initial.
    void openPhoneContacts(const QX_ChatMenuServers::ContactPairs &personData, const QX_PhoneContactsResult &result);
    // The circle search results screen, which hands its join taps back to this screen.
    void openSearchGroupList(const QList<QX_EMGroupEntity> &circles);
    [[nodiscard]] QString userId() const;

    QX_SearchView *searchView_ = nullptr;
    std::unique_ptr<QX_ChatMenuServers> chatMenuServers_;
    std::unique_ptr<QX_SearchServers> dataservers_;
    QList<QX_EMGroupEntity> mutArray_;
    QX_ChatMenuServers::ContactPairs personMutArray_;
    QString personPhoneNub_;
    QString urlStrings_;
    QRect insertListFrame_;
    QX_PhoneContactsResult phoneContactsResult_;
    QList<QX_EMGroupEntity> searchGroupResults_;
    QPointer<AlertController> accessAlert_;
};
