#pragma once

#include "platform/im/xmpp/XmlElement.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

class XmppSession;

// Asks one archive (XEP-0313: the account's own, or a room's) for one page at a time, and asks for
// the same page again until the archive answers it. Only the archive's own word that it no longer
// holds the position a page goes on from or ends at (item-not-found on the query's `after` or
// `before`) ends a page without it; any other error, or no answer within the messaging time-out
// (from the query, or from the page's last result: a long page still coming is no time-out),
// leaves the position where it is and asks again after a wait that doubles from 1 s up to a
// minute. A session's next stream asks anew at the latest (its owner may ask at once:
// askAgainNow). The page's results carry its query id (the same for each ask of it); an answer to
// an ask given up on (timed out) counts no more.
class XmppArchiveQuery final : public QObject {
public:
    enum class End {
        Answered,   // the page came: `fin` says where it ends
        Ended,      // the session ended: nothing more is asked
        Expired,    // the archive no longer holds the position the page goes on from (or ends at)
        NoArchive,  // the newest page was refused as nobody's to give: there is no archive to read
    };
    // The end of a page the archive gave (its <fin/>).
    struct Fin {
        QString first;  // the archive id of the page's first message, or empty
        QString last;   // and of its last
        bool complete = true;  // nothing newer is left
        qint64 results = 0;    // how many results the page brought (its last one's place in it)
        qint64 firstStamp = 0;  // the servers' time of its first result (as heard), or 0
    };
    using Done = std::function<void(End end, const Fin &fin)>;

    // `to`: the archive's address (a room); empty for the account's own.
    XmppArchiveQuery(XmppSession &session, QString to);

    // Asks for the page after the archive id `after`, or for the newest page when it is empty;
    // `done` hears how it ended. A page still asked for is given up.
    void ask(const QString &after, Done done);
    // Asks for the page that ends just before the archive id `before` (not empty), as ask() does;
    // `beforeStamp`: the servers' time of that message as it was read (0 when unknown).
    void askBefore(const QString &before, qint64 beforeStamp, Done done);
    // A stamp of a result of the page asked for, bounded by where the page lies: nothing of the page
    // before a message is later than that message (a stamp the servers' now cut short may seem so),
    // and nothing of the page is as late as the servers' time when it was asked (once learnt).
    [[nodiscard]] qint64 bounded(qint64 stamp) const;
    // The page still asked for (also one waiting to be asked again) is asked again now, the wait
    // before a further ask starting anew: a stream came back, on which an answer to an ask before
    // may never come.
    void askAgainNow();
    // A result of the page asked for came (the archive is answering), stamped `stamp` (delayStamp):
    // its place in the page, from 1 (each ask of the page counts anew).
    qint64 heard(qint64 stamp);
    // Nothing more is asked.
    void stop();
    // The query id of the page asked for, also while it waits to be asked again; empty when none.
    [[nodiscard]] const QString &queryId() const { return queryId_; }
    [[nodiscard]] bool isAsking() const { return !queryId_.isEmpty(); }

    // A query for at most a page of the archive at `to`, from the edge ("after" or "before") of
    // the archive id `id` (none: the archive's end).
    [[nodiscard]] static XmlElement query(const QString &to, const QString &queryId, const QString &edge,
                                          const QString &id);

private:
    void begin(const QString &edge, const QString &from, qint64 beforeStamp, Done done);
    void send();
    void answered(const XmlElement &reply, bool ok);
    // No answer, or one that is no expiry: the same page again, later.
    void askAgainLater();

    XmppSession &session_;
    QString to_;
    QString queryId_;
    QString edge_;  // "after" or "before" from_, which is empty for the newest page
    QString from_;
    Done done_;
    quint64 asks_ = 0;  // counts asks: only the latest one's answer counts
    int retryMs_ = 0;   // the wait before the next ask of this page
    qint64 heard_ = 0;  // the results the latest ask brought
    qint64 firstStamp_ = 0;  // the stamp of its first
    qint64 beforeStamp_ = 0;  // the stamp of what the page asked for ends before
    qint64 askedMs_ = 0;      // the servers' time of the latest ask, 0 while unknown
    QTimer timeout_;
    QTimer retry_;
};

// The page before a device's first look at an archive (the look reads only the newest page), read
// for its commands: a client that is not ours may send a revocation before the message it takes
// back, so the newest page's messages may be taken back from there. The first look's position is
// kept together with the page it owes (XmppSession::setReadPosition), which stays owed until an
// answer of it came whose results were all kept (XmppSession::lookBackAnswered). A page whose
// commands the store could not keep (a full disk) is asked again, the same page, when the
// archive's next read begins: its read again once the store has room, as for the pages of a
// read, or a later session's (after a restart too). A sign-out ends the ask.
class XmppLookBack final {
public:
    // `archive`: XmppSession::kOwnArchive or a room's group id; `to`: its address (empty for the
    // account's own).
    XmppLookBack(XmppSession &session, QString archive, QString to);

    // Asks for the page that ends just before `before`, the first look's first message, stamped
    // `beforeStamp` (XmppArchiveQuery::askBefore).
    void ask(const QString &before, qint64 beforeStamp);
    // A read of the archive begins: the page its position owes is asked for, unless it is asked
    // already with nothing of the archive lost since. True when it was asked anew.
    bool askIfOwed();
    [[nodiscard]] XmppArchiveQuery &query() { return query_; }

private:
    XmppSession &session_;
    QString archive_;
    XmppArchiveQuery query_;
    QString before_;    // the page asked for (or last asked for)
    quint64 mark_ = 0;  // the archive's read mark when it was asked
};
