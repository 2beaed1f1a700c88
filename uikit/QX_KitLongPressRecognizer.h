#pragma once

#include "platform/ui/GestureRecognizer.h"

#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <functional>

class RepeatingTimer;

// A long press on a view: a press held for the minimum duration (0.5 s unless set) without moving
// further than a finger's slop, timed on the project's clock (virtual time while the clock is
// fixed). When it is recognized (the "began" state) the action runs once and the press becomes
// the long press's own: the widget under the finger and its parents lose it
// (GestureRecognizer::cancelPress), so it ends as no click, tap or row selection, and the rest
// of the press (moves and the release) stops at this recognizer's view.
class QX_KitLongPressRecognizer : public GestureRecognizer {
    Q_OBJECT
public:
    using Action = std::function<void(QX_KitLongPressRecognizer *recognizer)>;

    explicit QX_KitLongPressRecognizer(QWidget *view, Action action = {});
    ~QX_KitLongPressRecognizer() override;

    void setAction(Action action) { action_ = std::move(action); }
    [[nodiscard]] int minimumPressDuration() const { return durationMs_; }
    void setMinimumPressDuration(int ms);
    // Where the press was, in the view's coordinates.
    [[nodiscard]] QPoint locationInView() const { return pressAt_; }

signals:
    void recognized(QX_KitLongPressRecognizer *recognizer);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fire();
    void stopTimer();

    static constexpr int kSlop = 10;
    Action action_;
    RepeatingTimer *timer_ = nullptr;
    int durationMs_ = 500;
    QPoint pressAt_;
    QPointer<QWidget> pressTarget_;
    bool began_ = false;
};
