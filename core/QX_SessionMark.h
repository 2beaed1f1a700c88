#pragma once

#include <QString>
#include <QtGlobal>

// Which sign-in a piece of work was begun for: the user signed in at that moment and the turn of
// the session. Every sign-in and every sign-out begins a new turn, so work begun for a user who
// has signed out since (whoever is signed in now, the same user again too) is no longer current:
// what comes back of it (a reply) belongs to nobody and fills no store, badge, screen or notice.
// Work begun while nobody was signed in was made for no account and stays current (the sign-in
// request, whose reply begins the session).
class QX_SessionMark final {
public:
    // The session as it is now.
    [[nodiscard]] static QX_SessionMark now();
    // A user signed in or out: marks taken before no longer count. The session calls it.
    static void beginTurn();

    // The work may still act: it was made for no account, or its user's session goes on.
    [[nodiscard]] bool isCurrent() const;

    // While one lives, the work being done acts for the mark's user (a reply handled for the user
    // who asked): the per-user stores open that user's files, not those of whoever is signed in.
    // A mark of nobody changes nothing. The innermost one counts.
    class Serving final {
    public:
        explicit Serving(const QX_SessionMark &mark);
        ~Serving();
        Serving(const Serving &) = delete;
        Serving &operator=(const Serving &) = delete;

    private:
        friend class QX_SessionMark;
        QString userId_;
        const Serving *outer_;
    };
    // The user the work being done acts for: the innermost Serving's user, else the user signed
    // in now (empty when nobody is).
    [[nodiscard]] static QString actingUserId();

private:
    quint64 turn_ = 0;
    QString userId_;
};
