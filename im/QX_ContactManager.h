#pragma once

#include "im/QX_EMChatManager.h"

#include <QList>
#include <QObject>
#include <functional>
#include <memory>

struct QX_UserBookEntity;

class QX_EMSettingServers;

// The contact sub-handler of the hub. A friend added on the messaging service is read from the
// chat module ("searchfriends.json" with the friend's account), stored in the user book (not
// shielded, not silenced) and announced with `QX_FriendFlagNotice` (friend flag "1"). A search
// that finds nobody stores and announces nothing.
//
// A friendship the messaging service says has ended (the other side deleted it, here or while
// this phone was away) leaves the user book as the person screen's own deletion does: the friend's
// row goes, the address book and black list read again ("refreshAddressList",
// "refreshBlackListVC") and `QX_FriendFlagNotice` tells of friend flag "0". The chat stays, and
// names them as the friend list did (QX_PersonNames::rememberFormerFriend).
class QX_ContactManager final : public QObject, public QX_EMChatManagerContactManagerDelegate {
    Q_OBJECT
public:
    [[nodiscard]] static QX_ContactManager *defaultContactManager();
    static void reset();
    ~QX_ContactManager() override;

    // Installs the shared instance as the hub's contact sub-handler.
    void addContactMangerDelegate();

    void _didReceiveAddedFromUsername(const QString &username) override;
    void _didReceiveDeletedFromUsername(const QString &username) override;

    // The friend search of an account: the chat module's URL for the signed-in user.
    [[nodiscard]] static QString searchFriendUrlWithAccount(const QString &account);
    // Looks the account's person up ("searchfriends.json"); `found` gets the first record the
    // reply gives (a blank one when it names nobody), `failed` is called when no answer came (the
    // network, the server, a refused reply).
    void lookUpAccount(const QString &account, std::function<void(const QX_UserBookEntity &person)> found,
                       std::function<void()> failed = {});

private:
    QX_ContactManager();

    // Searches under way, each kept until it answered.
    QList<std::shared_ptr<QX_EMSettingServers>> searches_;
};
