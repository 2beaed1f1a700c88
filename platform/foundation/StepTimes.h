#pragma once

#include <QString>

class QObject;

// Timestamps of the app's own steps, for measuring a road in the running app (the schedule week
// from the page turn to the drawn week, say). With BREVANTO_STEP_TIMES set in the environment each
// mark prints one line to standard error: "step <milliseconds since the first mark, to the
// microsecond> <what>". Without it a mark costs the test of one flag.
class StepTimes final {
public:
    StepTimes() = delete;
    [[nodiscard]] static bool enabled();
    static void mark(const QString &what);
    // Marks `what` once the window's next repaint has been drawn (its next update request has been
    // handled). Nothing when marks are off or the window is null.
    static void markAfterNextPaint(QObject *window, const QString &what);
};
