#include "core/QX_SessionMark.h"

#include "core/AppDelegate.h"

#include <atomic>

namespace {
// Sessions begin and end on the main thread; a worker thread may read the turn.
std::atomic<quint64> markTurnNow = 0;
// What each thread serves now: replies are handled on the main thread, and a worker serves nobody.
thread_local const QX_SessionMark::Serving *markServedNow = nullptr;

QString markSignedInUser() {
    const AppDelegate *session = AppDelegate::shared();
    return session ? session->idUser : QString();
}
}  // namespace

QX_SessionMark QX_SessionMark::now() {
    QX_SessionMark mark;
    mark.turn_ = markTurnNow;
    mark.userId_ = markSignedInUser();
    return mark;
}

void QX_SessionMark::beginTurn() {
    ++markTurnNow;
}

bool QX_SessionMark::isCurrent() const {
    // The id is compared too: a session whose user was set without a sign-in (a test) has moved on.
    return userId_.isEmpty() || (turn_ == markTurnNow && userId_ == markSignedInUser());
}

QX_SessionMark::Serving::Serving(const QX_SessionMark &mark) : userId_(mark.userId_), outer_(markServedNow) {
    markServedNow = this;
}

QX_SessionMark::Serving::~Serving() {
    markServedNow = outer_;
}

QString QX_SessionMark::actingUserId() {
    // A mark of nobody leaves the work to whoever it finds signed in (the sign-in reply's own).
    for (const Serving *serving = markServedNow; serving; serving = serving->outer_) {
        if (!serving->userId_.isEmpty()) {
            return serving->userId_;
        }
    }
    return markSignedInUser();
}
