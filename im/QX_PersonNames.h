#pragma once

#include "core/QX_SessionMark.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>

class QX_EMSettingServers;
class QX_MessageSender;
struct QX_EMPeopleRows;
struct QX_UserBookEntity;

// What the app knows of a person, and the one order every place that names a sender or a person
// follows. A message never adds to it: its claims fill only what QX_MessageSender lets them.
struct QX_PersonLabel {
    QString name;     // empty when no source has one
    QString picture;  // empty when no source has one
    // Some source answered for the person (a row exists, named or not): a message's claim then
    // names them no more.
    bool known = false;
};

// The sources of a person's name and picture, in order:
// 1. their user-book row when they are the user's friend (the friend list the app's server keeps:
//    the user's remark first, then nickname, name, real name);
// 2. in a circle, their row in the circle's member list (their card in the circle, the user's
//    remark, their real name);
// 3. the answer of the person look-up by their account;
// 4. the newest row of another circle's member list that names them.
// A name and a picture are each the first that a source has.
//
// The server is asked when a sender is someone nothing here names: for a circle message the
// circle's member list, and for anyone still unnamed (one-to-one, or not in the list) the person
// look-up by account. A person shown somewhere (a list row, a chat's title) whom nothing names is
// looked up too. A circle's list is asked once the circle store holds the circle, however its
// first message came, and again when its people changed. Each answer is kept (QX_EMPeopleDB), and
// each is asked for once a run otherwise; a request
// that failed is asked again on the next occasion (a message from them, a screen showing them, a
// message in the circle) once its wait has passed, a wait that doubles from 1 s up to a minute
// with each failure, and at once when the network comes back. When an answer comes, the open chat
// lays itself out and names itself again and the conversation list draws again the rows that
// show the people it told of ("refreshMessageAction" naming them, "refreshNavgationAction"). An
// answer that arrives after the user changed is dropped.
//
// A name or picture a message claims is compared with those the app knows by their keys
// (QX_LookAlike), so a spelling that looks the same is the same.
class QX_PersonNames final : public QObject {
    Q_OBJECT
public:
    // The user-info keys of the "refreshMessageAction" an answer posts: the people it told of
    // (user ids: the one looked up, or a member list's people before and after it), and the chat
    // of a member list.
    static const QString kNamedPeople;  // "userIds"
    static const QString kNamedChat;    // "chatId"

    [[nodiscard]] static QX_PersonNames *shared();
    // Forgets the look-ups made (a new run of the road, as tests and fuzz inputs start).
    static void reset();
    ~QX_PersonNames() override;

    // What the sources say of the person (user id) in a chat (a circle's messaging group id, or
    // empty for one-to-one). `bookRow`: their user-book row when the caller has read it.
    [[nodiscard]] static QX_PersonLabel known(const QString &userId, const QString &chatId);
    [[nodiscard]] static QX_PersonLabel known(const QString &userId, const QString &chatId,
                                              const QX_UserBookEntity &bookRow);
    // The same for a one-to-one chat, from the people store's rows read beforehand (a list naming
    // many people reads the store once instead of twice for each).
    [[nodiscard]] static QX_PersonLabel known(const QString &userId, const QX_UserBookEntity &bookRow,
                                              const QX_EMPeopleRows &people);
    // Whether the name (picture) is, by its key, that of somebody the app knows other than `userId`:
    // the user (for a name also her card in each of her circles), a person of the user book (their
    // remark too), one the server named; for a name also the system ("系统消息", "100000", the
    // app's own name) and another account's number.
    [[nodiscard]] static bool isSomebodyElsesName(const QString &userId, const QString &name);
    [[nodiscard]] static bool isSomebodyElsesPicture(const QString &userId, const QString &picture);
    // What a message (or a card) may name `userId` by while nothing the app knows of them does:
    // the claimed name when it shows something, holds no control or direction character and is
    // nobody else's (isSomebodyElsesName); the claimed picture when it is an http(s) address (never
    // a local file's) and nobody else's. Empty otherwise.
    [[nodiscard]] static QString showableClaimedName(const QString &userId, const QString &claim);
    [[nodiscard]] static QString showableClaimedPicture(const QString &userId, const QString &claim);

    // Asks the server about the message's sender when nothing here names them (see above).
    void learnAbout(const QX_MessageSender &sender);
    // The circle list was stored: the member list of each circle whose messages came before the
    // store held it is asked now.
    void circlesStored();
    // A circle's people changed (somebody joined, left or was removed, a card in it changed): its
    // member list is asked (again, after the answer under way), whether or not anything asked for
    // it this run: who just joined is nobody else's from now on. A circle the store does not hold
    // yet has its list asked once it does (circlesStored).
    void membersChanged(const QString &chatId);
    // The user agreed to `userId` joining her circle (`chatId`): the name and picture the app's
    // server gave them in their request are theirs in the circle at once, until the circle's
    // member list, asked now, answers.
    void memberJoined(const QString &chatId, const QString &userId, const QString &name, const QString &picture);
    // The person look-up for a person (user id) shown somewhere whom nothing names: once a run,
    // or again after a failure (see above).
    void lookUpOnce(const QString &userId);
    // Keeps what the person look-up by account answered of `userId`: the record found (its remark,
    // nickname, name or real name, and picture), or, a blank record, that it found nobody.
    // False when the phone could not keep it (a full disk).
    static bool keepLookUpAnswer(const QString &userId, const QX_UserBookEntity &found);
    // Keeps what the friend list said of a friend whose row leaves the user book (the friendship
    // ended): their name and picture, not the user's remark, which goes with the friendship.
    static void rememberFormerFriend(const QX_UserBookEntity &row);

private:
    // One request for a person's look-up or a circle's member list.
    struct Ask {
        bool pending = false;
        bool answered = false;
        int failures = 0;
        qint64 notBeforeMs = 0;  // a failed one waits until then (the app's clock)
        bool again = false;      // asked again once the answer under way came (membersChanged)
    };

    QX_PersonNames();

    // A person of this system the server may be asked about.
    [[nodiscard]] static bool isAskable(const QString &userId);
    // Whether the request may go now: never asked, or failed and its wait over.
    [[nodiscard]] static bool isDue(const Ask &ask);
    static void failed(Ask &ask);
    // Starts over when another user signed in, the user signed out and in again, or the app's
    // container changed.
    void followUser();
    void lookUp(const QString &userId);
    void askMembers(const QString &chatId, const QString &circleId);
    // The network is back: what failed is asked again at once.
    void askAgain();
    // The open chat and the conversation list read again what shows these people (and the chat).
    static void tellScreens(const QStringList &userIds, const QString &chatId = QString());
    std::shared_ptr<QX_EMSettingServers> keptService();
    void release(const std::weak_ptr<QX_EMSettingServers> &service);

    QString userId_;                       // the user the requests below are of
    QString place_;                        // and the container
    QX_SessionMark session_;               // and the sign-in
    QHash<QString, Ask> lookUps_;          // person look-ups by user id
    QHash<QString, Ask> memberLists_;      // member lists by circle (messaging group id)
    QHash<QString, QString> circleIds_;    // the server's circle id of each circle asked about
    QList<QPair<QString, QString>> waiting_;  // (circle, user id) waiting for the circle's list
    QSet<QString> unknownCircles_;         // circles with messages the circle store did not hold yet
    QList<std::shared_ptr<QX_EMSettingServers>> services_;  // requests under way
};
