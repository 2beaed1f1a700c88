/*
 * Keeps the user book in step with friendships that begin or end on the messaging service. The hub
 * delivers these events once addContactMangerDelegate has installed the shared instance. An added
 * friend takes a road with a wait in it: the account is searched on the app's server, and the
 * reply is stored and then announced. An ended friendship is settled within the call, from the
 * local book alone. searches_ owns the server object of each search until its answer has been
 * handled.
 */
#include "im/QX_ContactManager.h"

#include "core/QX_ModuleTable.h"
#include "core/net/QX_UrlQuery.h"
#include "im/QX_EMSettingServers.h"
#include "im/QX_EMUserBookDB.h"
#include "im/QX_FriendFlagNotice.h"
#include "im/QX_IMStoreSupport.h"
#include "im/QX_MessageFormat.h"
#include "im/QX_PersonNames.h"
#include "platform/foundation/TextNumber.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"

#include <QPointer>

namespace {

std::unique_ptr<QX_ContactManager> &contactManagerInstance() {
    static std::unique_ptr<QX_ContactManager> instance;
    return instance;
}

}  // namespace

QX_ContactManager::QX_ContactManager() = default;
QX_ContactManager::~QX_ContactManager() = default;

QX_ContactManager *QX_ContactManager::defaultContactManager() {
    auto &instance = contactManagerInstance();
    if (!instance) {
        instance.reset(new QX_ContactManager);
    }
    return instance.get();
}

void QX_ContactManager::reset() {
    contactManagerInstance().reset();
}

void QX_ContactManager::addContactMangerDelegate() {
    QX_EMChatManager::defaultQX_EMChatManager()->setContactManagerDelegate(this);
}

// Asks for page 1 with a page size of 1, since the account should match one person and
// lookUpAccount reads the first record alone.
QString QX_ContactManager::searchFriendUrlWithAccount(const QString &account) {
    // Both ids come from outside this code (the session, a service event): only decimal ids make
    // a URL, anything else none, and the request fails.
    return QX_UrlQuery::checkedUrlWithEndpoint(QX_ModuleTable::baseUrl(QX_EMChatManager::kChatModule),
                                               QStringLiteral("searchfriends.json"),
                                               {
                                                   {QStringLiteral("userId"), QX_IMStoreSupport::currentUserId(),
                                                    QX_UrlQuery::Kind::Id},
                                                   {QStringLiteral("searchValue"), account, QX_UrlQuery::Kind::Id},
                                                   {QStringLiteral("findUserType"), QString(), QX_UrlQuery::Kind::Text},
                                                   {QStringLiteral("pageNo"), QStringLiteral("1"), QX_UrlQuery::Kind::Text},
                                                   {QStringLiteral("pageSize"), QStringLiteral("1"),
                                                    QX_UrlQuery::Kind::Text},
                                               });
}

void QX_ContactManager::lookUpAccount(const QString &account,
                                      std::function<void(const QX_UserBookEntity &person)> found,
                                      std::function<void()> failed) {
    auto servers = std::make_shared<QX_EMSettingServers>();
    // The list keeps the server object alive after this method returns. Each look-up has its own,
    // so several can run at once.
    searches_.append(servers);
    // The callbacks hold a weak handle: a strong one, kept inside the object's own callbacks,
    // could keep that object alive for good.
    const std::weak_ptr<QX_EMSettingServers> handle = servers;
    QPointer<QX_ContactManager> self(this);
    const auto finished = [self, handle] {
        // Dropped after the reply's handling has returned.
        Dispatch::async(
            [self, handle] {
                if (self) {
                    // While the list still holds the object, lock() gives the same pointer and
                    // just that entry goes; other searches stay.
                    self->searches_.removeIf([&](const auto &s) { return s == handle.lock(); });
                }
            },
            self);
    };
    servers->requestEMFriendControllerWithUrl(
        searchFriendUrlWithAccount(account),
        [finished, found](const QList<QX_UserBookEntity> &records) {
            finished();
            if (found) {
                // value(0) gives a blank record for an empty list, where at(0) would be out of
                // range.
                found(records.value(0));
            }
        },
        [finished, failed](const QString &) {
            finished();
            if (failed) {
                failed();
            }
        });
}

void QX_ContactManager::_didReceiveAddedFromUsername(const QString &username) {
    // The person is taken by value because its flags are changed before storing. No failure
    // callback is given, so a failed search leaves the book as it was.
    lookUpAccount(username, [](QX_UserBookEntity person) {
        if (!QX_IMStoreSupport::hasText(person.userId)) {
            return;
        }
        // Both flags are set here whatever the record said, so a new friend starts with neither of
        // them on.
        person.isShield = QStringLiteral("0");
        person.disturb = QStringLiteral("0");
        QX_EMSettingServers().addFriendEntityToDBWithFriendEntity(person);
        // Announced after the store call, so a listener that reads the book again can find the new
        // row.
        QX_FriendFlagNotice::post(person.userId, QStringLiteral("1"));
    });
}

void QX_ContactManager::_didReceiveDeletedFromUsername(const QString &username) {
    // Only one of this system's accounts is a friend of the user book.
    if (!TextNumber::isDecimalId(username) || QX_MessageFormat::isSystemSender(username)) {
        return;
    }
    const QString userId = QX_MessageFormat::userIdForAccount(username);
    QX_EMUserBookDB *book = QX_EMUserBookDB::defaultUserBookDB();
    const QX_UserBookEntity person = book->getOneUserBookModelWithUserId(userId);
    // The book can hold rows of people who are not friends; those stay. An event repeated after
    // the deletion also ends here, without a second round of notices.
    if (!QX_IMStoreSupport::hasText(person.userId) || person.isFriends != QLatin1String("1")) {
        return;
    }
    // Their earlier chats keep naming them as the friend list did.
    QX_PersonNames::rememberFormerFriend(person);
    // The row goes before the notices are posted: lists that read again on them must no longer
    // find it.
    book->deleteObjectWithUserId(userId);
    NotificationCenter &center = NotificationCenter::defaultCenter();
    center.post(QStringLiteral("refreshAddressList"));
    center.post(QStringLiteral("refreshBlackListVC"));
    QX_FriendFlagNotice::post(userId, QStringLiteral("0"));
}
