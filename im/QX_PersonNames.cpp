#include "im/QX_PersonNames.h"

#include "core/AppDelegate.h"
#include "core/QX_ModuleTable.h"
#include "im/QX_ChatMessageHelper.h"
#include "im/QX_ContactManager.h"
#include "im/QX_EMChatManager.h"
#include "im/QX_EMGroupDB.h"
#include "im/QX_EMPeopleDB.h"
#include "im/QX_EMSettingServers.h"
#include "im/QX_EMUserBookDB.h"
#include "im/QX_IMStoreSupport.h"
#include "im/QX_MessageFormat.h"
#include "im/QX_MessageSender.h"
#include "im/QX_UserBookEntity.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/TextNumber.h"

#include <QPointer>

namespace {

using QX_IMStoreSupport::hasText;

std::unique_ptr<QX_PersonNames> &personNamesInstance() {
    static std::unique_ptr<QX_PersonNames> instance;
    return instance;
}

QString firstText(std::initializer_list<const QString *> texts) {
    for (const QString *text : texts) {
        if (hasText(*text)) {
            return *text;
        }
    }
    return QString(QLatin1String(""));
}

// The sources in their order (see the class), each read only when it is reached: the user-book row,
// then `member()` (their row in the chat), `found()` (the person look-up's row), `anyNamed()`.
template <typename Member, typename Found, typename AnyNamed>
QX_PersonLabel labelFrom(const QString &userId, const QX_UserBookEntity &bookRow, const Member &member,
                         const Found &found, const AnyNamed &anyNamed) {
    QX_PersonLabel label;
    // "-1" is the user book's placeholder row: nobody.
    if (!hasText(userId) || userId == QLatin1String("-1")) {
        return label;
    }
    const auto take = [&label](const QX_EMPersonEntity &row) {
        if (!hasText(row.userId)) {
            return;
        }
        if (!hasText(label.name) && hasText(row.name)) {
            label.name = row.name;
        }
        if (!hasText(label.picture) && hasText(row.image)) {
            label.picture = row.image;
        }
        label.known = true;
    };
    if (bookRow.userId == userId && bookRow.isFriends == QLatin1String("1")) {
        take({userId, QString(), bookRow.chatName(), bookRow.userImageString()});
    }
    take(member());
    take(found());
    if (!hasText(label.name) || !hasText(label.picture)) {
        take(anyNamed());
    }
    return label;
}

}  // namespace

QX_PersonNames::QX_PersonNames() = default;
QX_PersonNames::~QX_PersonNames() = default;

QX_PersonNames *QX_PersonNames::shared() {
    auto &instance = personNamesInstance();
    if (!instance) {
        instance.reset(new QX_PersonNames);
    }
    return instance.get();
}

void QX_PersonNames::reset() {
    personNamesInstance().reset();
}

// ---- the sources ------------------------------------------------------------------------------

QX_PersonLabel QX_PersonNames::known(const QString &userId, const QString &chatId) {
    return known(userId, chatId, QX_EMUserBookDB::defaultUserBookDB()->getOneUserBookModelWithUserId(userId));
}

QX_PersonLabel QX_PersonNames::known(const QString &userId, const QString &chatId, const QX_UserBookEntity &bookRow) {
    QX_EMPeopleDB *people = QX_EMPeopleDB::defaultPeopleDB();
    return labelFrom(
        userId, bookRow, [&] { return hasText(chatId) ? people->person(userId, chatId) : QX_EMPersonEntity(); },
        [&] { return people->person(userId, QString()); }, [&] { return people->anyNamed(userId); });
}

QX_PersonLabel QX_PersonNames::known(const QString &userId, const QX_UserBookEntity &bookRow,
                                     const QX_EMPeopleRows &people) {
    return labelFrom(
        userId, bookRow, [] { return QX_EMPersonEntity(); }, [&] { return people.lookedUp.value(userId); },
        [&] { return people.named.value(userId); });
}

bool QX_PersonNames::isSomebodyElsesName(const QString &userId, const QString &name) {
    if (!hasText(name)) {
        return false;
    }
    // Another account's number, as the app shows a person it cannot name.
    if (TextNumber::isDecimalId(name.trimmed()) && name.trimmed() != QX_MessageFormat::accountForUserId(userId)) {
        return true;
    }
    if (name.trimmed() == QX_ChatMessageHelper::kBrandName) {
        return true;
    }
    const AppDelegate *session = AppDelegate::shared();
    if (session && session->idUser != userId && hasText(session->myName) && session->myName == name) {
        return true;
    }
    return QX_EMUserBookDB::defaultUserBookDB()->namesSomebodyElse(userId, name) ||
           QX_EMPeopleDB::defaultPeopleDB()->namesSomebodyElse(userId, name);
}

bool QX_PersonNames::isSomebodyElsesPicture(const QString &userId, const QString &picture) {
    if (!hasText(picture)) {
        return false;
    }
    const AppDelegate *session = AppDelegate::shared();
    if (session && session->idUser != userId && hasText(session->myPortrait) && session->myPortrait == picture) {
        return true;
    }
    return QX_EMUserBookDB::defaultUserBookDB()->picturesSomebodyElse(userId, picture) ||
           QX_EMPeopleDB::defaultPeopleDB()->picturesSomebodyElse(userId, picture);
}

void QX_PersonNames::keepLookUpAnswer(const QString &userId, const QX_UserBookEntity &found) {
    if (!isAskable(userId) || (hasText(found.userId) && found.userId != userId)) {
        return;
    }
    QX_EMPersonEntity person;
    person.userId = userId;
    person.chatId = QString(QLatin1String(""));
    // A reply that finds nobody still answers: the server has no name for the account.
    person.name = hasText(found.userId) ? found.chatName() : QString(QLatin1String(""));
    person.image = hasText(found.userId) ? found.userImageString() : QString(QLatin1String(""));
    QX_EMPeopleDB::defaultPeopleDB()->keepPerson(person);
}

void QX_PersonNames::rememberFormerFriend(const QX_UserBookEntity &row) {
    if (!isAskable(row.userId)) {
        return;
    }
    QX_EMPersonEntity person;
    person.userId = row.userId;
    person.chatId = QString(QLatin1String(""));
    person.name = firstText({&row.nickName, &row.name, &row.realName});
    person.image = row.userImageString();
    QX_EMPeopleDB::defaultPeopleDB()->keepPerson(person);
}

// ---- asking the server ------------------------------------------------------------------------

bool QX_PersonNames::isAskable(const QString &userId) {
    return TextNumber::isDecimalId(userId) && TextNumber::integerValue(userId) > 0 &&
           !QX_MessageFormat::isSystemSender(QX_MessageFormat::accountForUserId(userId)) &&
           userId != QX_IMStoreSupport::currentUserId();
}

void QX_PersonNames::followUser() {
    const QString me = QX_IMStoreSupport::currentUserId();
    // Another user, or another container (whose stores know nobody yet), starts afresh.
    const QString place = Container::documents();
    if (me == userId_ && place == place_) {
        return;
    }
    userId_ = me;
    place_ = place;
    lookedUp_.clear();
    membersAsked_.clear();
    membersAnswered_.clear();
    waiting_.clear();
}

void QX_PersonNames::learnAbout(const QX_MessageSender &sender) {
    if (!sender.isPerson() || !isAskable(sender.userId())) {
        return;
    }
    followUser();
    const QString &userId = sender.userId();
    const QX_UserBookEntity row = QX_EMUserBookDB::defaultUserBookDB()->getOneUserBookModelWithUserId(userId);
    // The friend list names a friend; it is read again at every sign-in.
    if (row.userId == userId && row.isFriends == QLatin1String("1") && hasText(row.chatName())) {
        return;
    }
    const QString &chatId = sender.chatId();
    if (!hasText(chatId)) {
        lookUp(userId);
        return;
    }
    if (membersAnswered_.contains(chatId)) {
        if (!hasText(QX_EMPeopleDB::defaultPeopleDB()->person(userId, chatId).userId)) {
            lookUp(userId);
        }
        return;
    }
    if (!waiting_.contains({chatId, userId})) {
        waiting_.append({chatId, userId});
    }
    if (membersAsked_.contains(chatId)) {
        return;
    }
    const QX_EMGroupEntity circle = QX_EMGroupDB::defaultEMGroupDB()->getOnegroupListModelWithEasemobGroupId(chatId);
    membersAsked_.insert(chatId);
    if (!TextNumber::isDecimalId(circle.groupId)) {
        // A circle the store does not hold has no list to ask for.
        membersAnswered_.insert(chatId);
        waiting_.removeAll({chatId, userId});
        lookUp(userId);
        return;
    }
    askMembers(chatId, circle.groupId);
}

void QX_PersonNames::lookUpOnce(const QString &userId) {
    if (!isAskable(userId)) {
        return;
    }
    followUser();
    lookUp(userId);
}

void QX_PersonNames::lookUp(const QString &userId) {
    if (lookedUp_.contains(userId)) {
        return;
    }
    lookedUp_.insert(userId);
    const QString owner = userId_;
    QPointer<QX_PersonNames> self(this);
    QX_ContactManager::defaultContactManager()->lookUpAccount(
        QX_MessageFormat::accountForUserId(userId), [self, owner, userId](const QX_UserBookEntity &found) {
            if (!self || QX_IMStoreSupport::currentUserId() != owner) {
                return;
            }
            // An answer about anybody else names nobody here.
            if (hasText(found.userId) && found.userId != userId) {
                return;
            }
            keepLookUpAnswer(userId, found);
            tellScreens();
        });
}

void QX_PersonNames::askMembers(const QString &chatId, const QString &circleId) {
    auto service = keptService();
    const std::weak_ptr<QX_EMSettingServers> handle = service;
    const QString owner = userId_;
    QPointer<QX_PersonNames> self(this);
    const auto answered = [self, chatId](bool listed) {
        self->membersAnswered_.insert(chatId);
        QList<QPair<QString, QString>> waiting;
        for (const auto &entry : std::as_const(self->waiting_)) {
            if (entry.first == chatId) {
                waiting.append(entry);
            }
        }
        for (const auto &entry : std::as_const(waiting)) {
            self->waiting_.removeAll(entry);
            if (!listed || !hasText(QX_EMPeopleDB::defaultPeopleDB()->person(entry.second, chatId).userId)) {
                self->lookUp(entry.second);
            }
        }
    };
    service->requestEMGroupMemberListDataSourceWithUrl(
        QX_EMSettingServers::groupmemberlistUrl(QX_ModuleTable::baseUrl(QX_EMChatManager::kChatModule), owner,
                                                circleId),
        [self, handle, owner, chatId, answered](const QList<QX_EMGroupMemberEntity> &members) {
            if (!self) {
                return;
            }
            self->release(handle);
            if (QX_IMStoreSupport::currentUserId() != owner) {
                return;
            }
            QList<QX_EMPersonEntity> rows;
            for (const QX_EMGroupMemberEntity &member : members) {
                if (!TextNumber::isDecimalId(member.userId)) {
                    continue;
                }
                QX_EMPersonEntity row;
                row.userId = member.userId;
                row.chatId = chatId;
                // Their card in the circle, the user's remark, their real name.
                row.name = firstText({&member.circleNick, &member.remarkName, &member.realName});
                row.image = hasText(member.imager) ? member.imager : QString(QLatin1String(""));
                rows.append(row);
            }
            QX_EMPeopleDB::defaultPeopleDB()->replaceMembers(chatId, rows);
            answered(true);
            tellScreens();
        },
        [self, handle, owner, answered](const QString &) {
            if (!self) {
                return;
            }
            self->release(handle);
            if (QX_IMStoreSupport::currentUserId() == owner) {
                answered(false);
            }
        });
}

std::shared_ptr<QX_EMSettingServers> QX_PersonNames::keptService() {
    auto service = std::make_shared<QX_EMSettingServers>();
    services_.append(service);
    return service;
}

void QX_PersonNames::release(const std::weak_ptr<QX_EMSettingServers> &service) {
    // Dropped after the reply's handling has returned.
    QPointer<QX_PersonNames> self(this);
    Dispatch::async(
        [self, service] {
            if (self) {
                self->services_.removeIf([&](const auto &s) { return s == service.lock(); });
            }
        },
        this);
}

void QX_PersonNames::tellScreens() {
    NotificationCenter &center = NotificationCenter::defaultCenter();
    center.post(QStringLiteral("refreshMessageAction"));
    center.post(QStringLiteral("refreshNavgationAction"));
}
