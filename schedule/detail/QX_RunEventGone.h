#pragma once

#include <QString>

class ViewController;

// An event that is no more for the user: its owner deleted it, or took the user out of its groups.
// Whichever of its screens learns it first (the detail's own load, a screen the detail opened:
// 成员, 公告, a homework, 成绩) hands it to the event's detail under it, which says so once ("该事件已被
// 删除！", or "您不是该事件的成员") and a second later closes with every screen over it, back to
// where the detail was opened from. The event's circle ending in messaging reaches the detail
// directly, and its open chat leaves the closing to it.
class QX_RunEventGone final {
public:
    // When the server's words `refusal` say that the event of `eventId` is no more for the user and
    // `from` lies over (or is) that event's detail: the detail closes so, and the answer is true
    // (`from` says nothing of its own). False otherwise: `from` goes on as with any refusal.
    static bool closeIfGone(ViewController *from, const QString &eventId, const QString &refusal);
    // Whether the event's detail under `from` already knows the event gone and is closing: what
    // else `from` hears meanwhile is not worth a word.
    [[nodiscard]] static bool isClosing(const ViewController *from, const QString &eventId);
};
