/*
 * Names people from the local stores, decides whether a name or picture claimed by a message may
 * be shown, and asks the server about people the stores cannot name. known() only reads;
 * learnAbout() starts a member-list request for a circle or a look-up for a single person. Answers
 * are written to QX_EMPeopleDB first, and tellScreens() then announces whose rows changed.
 * lookUps_ and memberLists_ track each request, and waiting_ holds people whose look-up depends on
 * a list under way. followUser() has to run before this state is used, because it empties what
 * belongs to another user, container or session.
 */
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
#include "im/QX_LookAlike.h"
#include "im/QX_MessageFormat.h"
#include "im/QX_MessageSender.h"
#include "im/QX_UserBookEntity.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/TextNumber.h"
#include "platform/net/Reachability.h"
#include "platform/net/WebAddress.h"

#include <QPointer>

#include <algorithm>

namespace {

using QX_IMStoreSupport::hasText;

// The waits after a failed request: the first, and the longest the doubling reaches.
constexpr qint64 kFirstRetryMs = 1000;
constexpr qint64 kLongestRetryMs = 60 * 1000;

// Names the system goes by, which no person's claim may take.
const QString kSystemNoticeName = QStringLiteral("系统消息");

// The holder is created on first use. shared() fills it and reset() empties it, so the next
// shared() starts with no request state.
std::unique_ptr<QX_PersonNames> &personNamesInstance() {
    static std::unique_ptr<QX_PersonNames> instance;
    return instance;
}

// Gives an empty string, not a null one, when none of the texts can be used.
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
    // Name and picture are filled separately, so they may come from different rows. If the user
    // book gives "Ann" without a picture and the member row gives "Annie" with one, the label is
    // "Ann" with the member row's picture.
    QX_PersonLabel label;
    // "-1" is the user book's placeholder row: nobody.
    if (!hasText(userId) || userId == QLatin1String("-1")) {
        return label;
    }
    const auto take = [&label](const QX_EMPersonEntity &row) {
        // A row without a user id is how a source says it has nobody; it must not set known.
        if (!hasText(row.userId)) {
            return;
        }
        if (!hasText(label.name) && hasText(row.name)) {
            label.name = row.name;
        }
        if (!hasText(label.picture) && hasText(row.image)) {
            label.picture = row.image;
        }
        // Set even when the row has neither name nor picture: the account is known to the app,
        // which keeps a message's claim from being used.
        label.known = true;
    };
    // The user book may also hold people who are not friends; their rows are passed over and the
    // later sources decide.
    if (bookRow.userId == userId && bookRow.isFriends == QLatin1String("1")) {
        take({userId, QString(), bookRow.chatName(), bookRow.userImageString()});
    }
    take(member());
    take(found());
    // The last source is read only while something is missing, which saves a store query for
    // people already complete.
    if (!hasText(label.name) || !hasText(label.picture)) {
        take(anyNamed());
    }
    return label;
}

}  // namespace

const QString QX_PersonNames::kNamedPeople = QStringLiteral("userIds");
const QString QX_PersonNames::kNamedChat = QStringLiteral("chatId");

QX_PersonNames::QX_PersonNames() {
    // Any status other than 0 retries the failed requests at once. With this object as the
    // context, the connection ends when reset() destroys it.
    connect(&Reachability::shared(), &Reachability::statusChanged, this, [this](int status) {
        if (status != 0) {
            askAgain();
        }
    });
}
QX_PersonNames::~QX_PersonNames() = default;

QX_PersonNames *QX_PersonNames::shared() {
    auto &instance = personNamesInstance();
    if (!instance) {
        instance.reset(new QX_PersonNames);
    }
    return instance.get();
}

// Requests still under way hold a QPointer to the old instance. It turns null here, and their
// replies then do nothing.
void QX_PersonNames::reset() {
    personNamesInstance().reset();
}

// ---- the sources ------------------------------------------------------------------------------

QX_PersonLabel QX_PersonNames::known(const QString &userId, const QString &chatId) {
    return known(userId, chatId, QX_EMUserBookDB::defaultUserBookDB()->getOneUserBookModelWithUserId(userId));
}

// A person's row in a chat is stored under that chat's id, and a look-up's answer under an empty
// one. Without a chat the member source gives an empty row, which labelFrom() skips.
QX_PersonLabel QX_PersonNames::known(const QString &userId, const QString &chatId, const QX_UserBookEntity &bookRow) {
    QX_EMPeopleDB *people = QX_EMPeopleDB::defaultPeopleDB();
    return labelFrom(
        userId, bookRow, [&] { return hasText(chatId) ? people->person(userId, chatId) : QX_EMPersonEntity(); },
        [&] { return people->person(userId, QString()); }, [&] { return people->anyNamed(userId); });
}

// Works on rows the caller has already loaded, so naming many people needs no store query for
// each. There is no chat here, hence no member source, and value() gives an empty row for an id
// that is missing.
QX_PersonLabel QX_PersonNames::known(const QString &userId, const QX_UserBookEntity &bookRow,
                                     const QX_EMPeopleRows &people) {
    return labelFrom(
        userId, bookRow, [] { return QX_EMPersonEntity(); }, [&] { return people.lookedUp.value(userId); },
        [&] { return people.named.value(userId); });
}

// Compares look-alike keys, not the raw texts, so every source has to be compared by the same key.
// The tests that need no store come first, and the three stores are asked last.
bool QX_PersonNames::isSomebodyElsesName(const QString &userId, const QString &name) {
    const QString key = QX_LookAlike::nameKey(name);
    // An empty key belongs to nobody, so the answer is false; showableClaimedName() has to refuse
    // such a claim itself.
    if (key.isEmpty()) {
        return false;
    }
    // Another account's number, as the app shows a person it cannot name (the system's too).
    if (QX_LookAlike::isNumberKey(key) && key != QX_MessageFormat::accountForUserId(userId)) {
        // For user "123", whose account is "100123", a claim of "100123" gets past this test while
        // "100124" is refused.
        return true;
    }
    for (const QString &system : {QX_ChatMessageHelper::kBrandName, kSystemNoticeName}) {
        if (key == QX_LookAlike::nameKey(system)) {
            return true;
        }
    }
    const AppDelegate *session = AppDelegate::shared();
    // The signed-in user's own name is refused to others, but not to the user.
    if (session && session->idUser != userId && QX_LookAlike::nameKey(session->myName) == key) {
        return true;
    }
    // The user's card in each of her circles is hers too.
    return QX_EMUserBookDB::defaultUserBookDB()->namesSomebodyElse(userId, key) ||
           QX_EMPeopleDB::defaultPeopleDB()->namesSomebodyElse(userId, key) ||
           QX_EMGroupDB::defaultEMGroupDB()->namesSomebodyElse(userId, key);
}

// Works as isSomebodyElsesName() does, on picture keys. The circle store is not asked here.
bool QX_PersonNames::isSomebodyElsesPicture(const QString &userId, const QString &picture) {
    const QString key = QX_LookAlike::pictureKey(picture);
    if (key.isEmpty()) {
        return false;
    }
    const AppDelegate *session = AppDelegate::shared();
    if (session && session->idUser != userId && QX_LookAlike::pictureKey(session->myPortrait) == key) {
        return true;
    }
    return QX_EMUserBookDB::defaultUserBookDB()->picturesSomebodyElse(userId, key) ||
           QX_EMPeopleDB::defaultPeopleDB()->picturesSomebodyElse(userId, key);
}

QString QX_PersonNames::showableClaimedName(const QString &userId, const QString &claim) {
    // The empty-key test is needed because isSomebodyElsesName() answers false for such a name.
    // What is returned is the claim as written, not its key.
    if (QX_LookAlike::nameKey(claim).isEmpty() || QX_LookAlike::holdsControls(claim) ||
        isSomebodyElsesName(userId, claim)) {
        return QString(QLatin1String(""));
    }
    return claim;
}

QString QX_PersonNames::showableClaimedPicture(const QString &userId, const QString &claim) {
    if (!hasText(claim) || !WebAddress::isWeb(claim) || isSomebodyElsesPicture(userId, claim)) {
        return QString(QLatin1String(""));
    }
    return claim;
}

// False means only that the store could not keep the row, which lookUp() treats as a failure to be
// tried again. An id that may not be asked about, or an answer about another user, gives true and
// writes nothing.
bool QX_PersonNames::keepLookUpAnswer(const QString &userId, const QX_UserBookEntity &found) {
    if (!isAskable(userId) || (hasText(found.userId) && found.userId != userId)) {
        return true;
    }
    QX_EMPersonEntity person;
    person.userId = userId;
    // The empty chat id marks the row as a look-up's answer, and known() reads it back under the
    // same empty id.
    person.chatId = QString(QLatin1String(""));
    // A reply that finds nobody still answers: the server has no name for the account.
    person.name = hasText(found.userId) ? found.chatName() : QString(QLatin1String(""));
    // A row left without name and picture still makes the person known, so their number is shown
    // from then on instead of a message's claim.
    person.image = hasText(found.userId) ? found.userImageString() : QString(QLatin1String(""));
    return QX_EMPeopleDB::defaultPeopleDB()->keepPerson(person);
}

// labelFrom() ignores a book row that is not a friend's. Copying the name and picture into the
// look-up row lets known() go on naming the person.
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
    // The digits are checked before the number is read. System accounts and the signed-in user are
    // left out, since they are named without the server.
    return TextNumber::isDecimalId(userId) && TextNumber::integerValue(userId) > 0 &&
           !QX_MessageFormat::isSystemSender(QX_MessageFormat::accountForUserId(userId)) &&
           userId != QX_IMStoreSupport::currentUserId();
}

bool QX_PersonNames::isDue(const Ask &ask) {
    // An id that was never asked about gets a default Ask from value(), and so is due at once.
    // After a failure the waiting time must have passed as well.
    return !ask.pending && !ask.answered && (ask.failures == 0 || Clock::nowMs() >= ask.notBeforeMs);
}

void QX_PersonNames::failed(Ask &ask) {
    ask.pending = false;
    // The wait doubles with each earlier failure: 1000 ms at first, then 2000, and 32000 at the
    // sixth. The seventh would be 64000 and is held at 60000. Limiting the shift to 16 keeps the
    // product far from overflow however often a request fails, and the count is raised only after
    // it has been used here.
    const qint64 wait = std::min(kLongestRetryMs, kFirstRetryMs << std::min(ask.failures, 16));
    ++ask.failures;
    ask.notBeforeMs = Clock::nowMs() + wait;
}

void QX_PersonNames::followUser() {
    const QString me = QX_IMStoreSupport::currentUserId();
    // Another user, or another container (whose stores know nobody yet), starts afresh.
    const QString place = Container::documents();
    // A sign-out in between too: the answers still awaited then are dropped when they come.
    if (me == userId_ && place == place_ && session_.isCurrent()) {
        return;
    }
    userId_ = me;
    place_ = place;
    session_ = QX_SessionMark::now();
    // The request state is emptied as a whole, since answers and circle ids of one user say
    // nothing for the next. services_ is left alone: a request under way still needs its object,
    // and its reply releases it.
    lookUps_.clear();
    memberLists_.clear();
    circleIds_.clear();
    waiting_.clear();
    unknownCircles_.clear();
}

// Decides how to name a message's sender: friends need nothing, a one-to-one sender is looked up,
// and a circle's sender goes by the member list first. Safe to call for every message, because
// isDue() and the pending test keep a request from being sent twice.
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
    // value() gives a copy and adds no entry, so merely asking about a chat leaves memberLists_
    // unchanged.
    const Ask members = memberLists_.value(chatId);
    if (members.answered) {
        // The list has come and does not hold this person, who may have left the circle; only a
        // look-up can name them now.
        if (!hasText(QX_EMPeopleDB::defaultPeopleDB()->person(userId, chatId).userId)) {
            lookUp(userId);
        }
        return;
    }
    if (members.pending) {
        // One list request serves everybody who writes meanwhile, and each person is queued once,
        // however many messages they send.
        if (!waiting_.contains({chatId, userId})) {
            waiting_.append({chatId, userId});
        }
        return;
    }
    if (!isDue(members)) {
        // The list failed and waits to be asked again: the person is looked up meanwhile.
        lookUp(userId);
        return;
    }
    const QX_EMGroupEntity circle = QX_EMGroupDB::defaultEMGroupDB()->getOnegroupListModelWithEasemobGroupId(chatId);
    if (!TextNumber::isDecimalId(circle.groupId)) {
        // A circle the store does not hold yet (its messages caught up before the circle list
        // came in) has no list to ask for until it does (circlesStored); the person is looked up
        // meanwhile.
        unknownCircles_.insert(chatId);
        lookUp(userId);
        return;
    }
    // The person is queued and the circle id recorded before the request goes out, because the
    // reply's handling reads both.
    waiting_.append({chatId, userId});
    circleIds_.insert(chatId, circle.groupId);
    askMembers(chatId, circle.groupId);
}

void QX_PersonNames::circlesStored() {
    followUser();
    QX_EMGroupDB *store = QX_EMGroupDB::defaultEMGroupDB();
    // Goes over a copy, since the loop removes entries from unknownCircles_ itself.
    for (const QString &chatId : QSet<QString>(unknownCircles_)) {
        const QString circleId = store->getOnegroupListModelWithEasemobGroupId(chatId).groupId;
        if (!TextNumber::isDecimalId(circleId)) {
            continue;
        }
        unknownCircles_.remove(chatId);
        // A list that is already answered, under way or waiting after a failure is not asked for
        // here.
        if (isDue(memberLists_.value(chatId))) {
            circleIds_.insert(chatId, circleId);
            askMembers(chatId, circleId);
        }
    }
}

// Fetches a circle's list again after its people changed. A circle the store does not hold is put
// aside for circlesStored().
void QX_PersonNames::membersChanged(const QString &chatId) {
    followUser();
    if (!hasText(chatId)) {
        return;
    }
    if (!circleIds_.contains(chatId)) {
        const QString circleId = QX_EMGroupDB::defaultEMGroupDB()->getOnegroupListModelWithEasemobGroupId(chatId).groupId;
        if (!TextNumber::isDecimalId(circleId)) {
            unknownCircles_.insert(chatId);
            return;
        }
        circleIds_.insert(chatId, circleId);
    }
    Ask &members = memberLists_[chatId];
    if (members.pending) {
        // The answer under way may predate the change.
        members.again = true;
        return;
    }
    // isDue() refuses an answered list, so the mark has to go first. If an earlier failure's wait
    // is still running, the list is asked for later, by learnAbout() or askAgain().
    members.answered = false;
    if (isDue(members)) {
        askMembers(chatId, circleIds_.value(chatId));
    }
}

// Keeps what the join event says and announces it at once, so the newcomer can be named before the
// new list arrives; membersChanged() then fetches that list.
void QX_PersonNames::memberJoined(const QString &chatId, const QString &userId, const QString &name,
                                  const QString &picture) {
    if (!hasText(chatId) || !isAskable(userId)) {
        return;
    }
    followUser();
    QX_EMPersonEntity person;
    person.userId = userId;
    person.chatId = chatId;
    person.name = hasText(name) ? name : QString(QLatin1String(""));
    person.image = hasText(picture) ? picture : QString(QLatin1String(""));
    QX_EMPeopleDB::defaultPeopleDB()->keepPerson(person);
    tellScreens({userId}, chatId);
    membersChanged(chatId);
}

// Asks about one person outside any chat. Repeated calls are harmless, because lookUp() sends
// nothing while an answer is pending or already there.
void QX_PersonNames::lookUpOnce(const QString &userId) {
    if (!isAskable(userId)) {
        return;
    }
    followUser();
    lookUp(userId);
}

void QX_PersonNames::askAgain() {
    followUser();
    for (auto it = lookUps_.begin(); it != lookUps_.end(); ++it) {
        // Only the waiting time is lifted. The failure count stays, so a request that fails again
        // continues with the longer waits.
        it->notBeforeMs = 0;
    }
    for (auto it = memberLists_.begin(); it != memberLists_.end(); ++it) {
        it->notBeforeMs = 0;
    }
    // keys() is a copy, needed because lookUp() writes to lookUps_ during the loop.
    for (const QString &userId : lookUps_.keys()) {
        // A later success does not clear failures, so entries already answered get through this
        // test too; isDue() inside lookUp() stops them.
        if (lookUps_.value(userId).failures > 0) {
            lookUp(userId);
        }
    }
    for (const QString &chatId : memberLists_.keys()) {
        const Ask members = memberLists_.value(chatId);
        if (members.failures > 0 && isDue(members)) {
            askMembers(chatId, circleIds_.value(chatId));
        }
    }
}

// Callers run followUser() first, because userId_ is taken here as the owner of the answer.
void QX_PersonNames::lookUp(const QString &userId) {
    if (!isDue(lookUps_.value(userId))) {
        return;
    }
    // Marked before the request is made, so another call for the same person finds it under way.
    lookUps_[userId].pending = true;
    const QString owner = userId_;
    QPointer<QX_PersonNames> self(this);
    // The answer (or the failure) counts only for the user it was asked for.
    const auto mine = [self, owner] {
        // Both ids are compared: userId_ changes only when followUser() next runs, so after a
        // change of user it may still hold the old one.
        return self && QX_IMStoreSupport::currentUserId() == owner && self->userId_ == owner;
    };
    QX_ContactManager::defaultContactManager()->lookUpAccount(
        QX_MessageFormat::accountForUserId(userId),
        [self, mine, userId](const QX_UserBookEntity &found) {
            if (!mine()) {
                return;
            }
            // An answer about anybody else names nobody here: it is no answer.
            if (hasText(found.userId) && found.userId != userId) {
                failed(self->lookUps_[userId]);
                return;
            }
            // An answer the phone could not keep (a full disk) names nobody yet: it is asked
            // again later, as a failed look-up is.
            if (!keepLookUpAnswer(userId, found)) {
                failed(self->lookUps_[userId]);
                return;
            }
            // The entry is fetched again by key, because a reference taken before the request
            // could dangle once the table has grown or been cleared.
            Ask &ask = self->lookUps_[userId];
            ask.pending = false;
            ask.answered = true;
            tellScreens({userId});
        },
        [self, mine, userId] {
            if (mine()) {
                failed(self->lookUps_[userId]);
            }
        });
}

void QX_PersonNames::askMembers(const QString &chatId, const QString &circleId) {
    memberLists_[chatId].pending = true;
    auto service = keptService();
    // The callbacks hold the service weakly. A shared pointer inside them could make the service
    // keep itself alive through its own callbacks.
    const std::weak_ptr<QX_EMSettingServers> handle = service;
    const QString owner = userId_;
    QPointer<QX_PersonNames> self(this);
    // Settles a request for both outcomes: it updates the Ask, then deals with the people in
    // waiting_, then repeats the request if the circle changed meanwhile. It uses self unchecked,
    // so callers test mine() first.
    const auto answered = [self, chatId](bool listed) {
        Ask &members = self->memberLists_[chatId];
        // A change noted during a failed request needs no repeat of its own, since the later retry
        // fetches a current list anyway.
        const bool again = listed && members.again;
        members.again = false;
        if (listed) {
            members.pending = false;
            members.answered = true;
        } else {
            failed(members);
        }
        // The matching entries are collected first, because the next loop removes them from
        // waiting_ and lookUp() may run in between.
        QList<QPair<QString, QString>> waiting;
        for (const auto &entry : std::as_const(self->waiting_)) {
            if (entry.first == chatId) {
                waiting.append(entry);
            }
        }
        for (const auto &entry : std::as_const(waiting)) {
            self->waiting_.removeAll(entry);
            // After a failure everybody waiting is looked up; after a success, only those the
            // stored list does not hold.
            if (!listed || !hasText(QX_EMPeopleDB::defaultPeopleDB()->person(entry.second, chatId).userId)) {
                self->lookUp(entry.second);
            }
        }
        if (again) {
            // The circle's people changed while this answer was under way.
            self->memberLists_[chatId].answered = false;
            self->askMembers(chatId, self->circleIds_.value(chatId));
        }
    };
    const auto mine = [self, owner] {
        return self && QX_IMStoreSupport::currentUserId() == owner && self->userId_ == owner;
    };
    service->requestEMGroupMemberListDataSourceWithUrl(
        QX_EMSettingServers::groupmemberlistUrl(QX_ModuleTable::baseUrl(QX_EMChatManager::kChatModule), owner,
                                                circleId),
        [self, handle, mine, chatId, answered](const QList<QX_EMGroupMemberEntity> &members) {
            if (!self) {
                return;
            }
            // Released before the owner is checked, so the service does not stay in services_ when
            // the user has changed.
            self->release(handle);
            if (!mine()) {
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
            // Who was a member goes by other sources now, who is one by this list.
            QX_EMPeopleDB *people = QX_EMPeopleDB::defaultPeopleDB();
            // Read before replaceMembers() overwrites the rows, so that people who left are
            // announced too. If the old list held 5 and 7 and the new one holds 7 and 9, the
            // screens are told about 5, 7 and 9.
            QStringList named = people->memberIds(chatId);
            // A list the phone could not keep names nobody yet: it is asked again later.
            if (!people->replaceMembers(chatId, rows)) {
                answered(false);
                return;
            }
            for (const QX_EMPersonEntity &row : std::as_const(rows)) {
                named.append(row.userId);
            }
            named.removeDuplicates();
            // Has to follow replaceMembers(), because answered() reads the new rows to decide who
            // still needs a look-up.
            answered(true);
            tellScreens(named, chatId);
        },
        [self, handle, mine, answered](const QString &) {
            if (!self) {
                return;
            }
            self->release(handle);
            // A failure that arrives after a change of user is ignored, so it cannot delay the new
            // user's requests.
            if (mine()) {
                answered(false);
            }
        });
}

// services_ holds the owning reference that keeps the service alive until its reply; the callbacks
// have only a weak one.
std::shared_ptr<QX_EMSettingServers> QX_PersonNames::keptService() {
    auto service = std::make_shared<QX_EMSettingServers>();
    services_.append(service);
    return service;
}

void QX_PersonNames::release(const std::weak_ptr<QX_EMSettingServers> &service) {
    // Dropped after the reply's handling has returned.
    QPointer<QX_PersonNames> self(this);
    // Removing the service at once could destroy it while its own callback is still running, so
    // the removal is queued.
    Dispatch::async(
        [self, service] {
            if (self) {
                // If the service is already gone, lock() gives null, which equals no kept entry,
                // and nothing is removed.
                self->services_.removeIf([&](const auto &s) { return s == service.lock(); });
            }
        },
        this);
}

// The first notice carries ids, not names, so callers write the store before they call this; a
// screen that reads the names on receiving it then finds the new rows.
void QX_PersonNames::tellScreens(const QStringList &userIds, const QString &chatId) {
    NotificationCenter &center = NotificationCenter::defaultCenter();
    center.post(QStringLiteral("refreshMessageAction"), nullptr, {{kNamedPeople, userIds}, {kNamedChat, chatId}});
    center.post(QStringLiteral("refreshNavgationAction"));
}
