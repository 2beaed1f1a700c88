/*
 * Finds the detail screen of an event by walking down the navigation stack from a given screen.
 * closeIfGone passes a refusal that means the event is gone to that detail; isClosing asks it
 * whether it already knows.
 */
#include "schedule/detail/QX_RunEventGone.h"

#include "platform/ui/NavigationController.h"
#include "schedule/calendar/QX_RunCreatActivityServer.h"
#include "schedule/detail/QX_RunActivityMsgController.h"

namespace {

// The nearest detail of the event at or under `from` in its navigation stack: the one that opened
// it.
QX_RunActivityMsgController *eventGoneDetailUnder(const ViewController *from, const QString &eventId) {
    NavigationController *nav = from ? from->navigationController() : nullptr;
    if (!nav || eventId.trimmed().isEmpty()) {
        return nullptr;
    }
    const QList<ViewController *> stack = nav->viewControllers();
    // With the stack [calendar, detail, members] and `from` the members at 2, the walk checks 2
    // and then finds the detail at 1. A `from` outside the stack gives -1, and the loop does not
    // start.
    for (qsizetype i = stack.indexOf(const_cast<ViewController *>(from)); i >= 0; --i) {
        auto *detail = qobject_cast<QX_RunActivityMsgController *>(stack.at(i));
        if (detail && detail->isDetailOf(eventId)) {
            return detail;
        }
    }
    return nullptr;
}

}  // namespace

bool QX_RunEventGone::closeIfGone(ViewController *from, const QString &eventId, const QString &refusal) {
    const QX_RunCreatActivityServer::Gone gone = QX_RunCreatActivityServer::goneRefusal(refusal);
    QX_RunActivityMsgController *detail =
        gone == QX_RunCreatActivityServer::Gone::No ? nullptr : eventGoneDetailUnder(from, eventId);
    if (!detail) {
        return false;
    }
    detail->eventVanished(gone);
    return true;
}

bool QX_RunEventGone::isClosing(const ViewController *from, const QString &eventId) {
    const QX_RunActivityMsgController *detail = eventGoneDetailUnder(from, eventId);
    return detail && detail->isDelete();
}
