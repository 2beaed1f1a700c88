#pragma once

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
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
// circle's member list (once per circle and run), and for anyone still unnamed (one-to-one, or
// not in the list) the person look-up by account (once per account and run). A person shown
// somewhere (a list row, a chat's title) whom nothing names is looked up too. Each answer is
// kept (QX_EMPeopleDB); when one comes, the open chat lays itself out and names itself again
// and the conversation list reads again ("refreshMessageAction", "refreshNavgationAction").
// An answer that arrives after the user changed is dropped.
class QX_PersonNames final : public QObject {
    Q_OBJECT
public:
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
    // Whether the name (picture) is that of somebody the app knows other than `userId`: the user,
    // a person of the user book, or one the server named.
    [[nodiscard]] static bool isSomebodyElsesName(const QString &userId, const QString &name);
    [[nodiscard]] static bool isSomebodyElsesPicture(const QString &userId, const QString &picture);

    // Asks the server about the message's sender when nothing here names them (see above).
    void learnAbout(const QX_MessageSender &sender);
    // The person look-up, once a run, for a person (user id) shown somewhere whom nothing names.
    void lookUpOnce(const QString &userId);
    // Keeps what the person look-up by account answered of `userId`: the record found (its remark,
    // nickname, name or real name, and picture), or, a blank record, that it found nobody.
    static void keepLookUpAnswer(const QString &userId, const QX_UserBookEntity &found);
    // Keeps what the friend list said of a friend whose row leaves the user book (the friendship
    // ended): their name and picture, not the user's remark, which goes with the friendship.
    static void rememberFormerFriend(const QX_UserBookEntity &row);

private:
    QX_PersonNames();

    // A person of this system the server may be asked about.
    [[nodiscard]] static bool isAskable(const QString &userId);
    // Starts over when another user signed in (or the app's container changed).
    void followUser();
    void lookUp(const QString &userId);
    void askMembers(const QString &chatId, const QString &circleId);
    // The open chat and the conversation list read again.
    static void tellScreens();
    std::shared_ptr<QX_EMSettingServers> keptService();
    void release(const std::weak_ptr<QX_EMSettingServers> &service);

    QString userId_;                       // the user the sets below are of
    QString place_;                        // and the container
    QSet<QString> lookedUp_;               // user ids asked about this run
    QSet<QString> membersAsked_;           // circles whose member list was asked for this run
    QSet<QString> membersAnswered_;        // circles whose member list came
    QList<QPair<QString, QString>> waiting_;  // (circle, user id) waiting for the circle's list
    QList<std::shared_ptr<QX_EMSettingServers>> services_;  // requests under way
};
