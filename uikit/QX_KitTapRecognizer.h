#pragma once

#include "platform/ui/GestureRecognizer.h"

#include <QPoint>
#include <QWidget>
#include <functional>

// A one-finger tap on a view: a press and a release inside the view, without a drag in between.
// The tap fails when the finger moves further than a finger's slop, when another gesture takes
// the press over (a scroll view that begins dragging, a long press that begins: see
// GestureRecognizer::cancelPress) or when the recognizer is off or its delegate refuses. The
// action runs (and `recognized` is emitted) on release.
class QX_KitTapRecognizer : public GestureRecognizer {
    Q_OBJECT
public:
    using Action = std::function<void(QX_KitTapRecognizer *recognizer)>;

    explicit QX_KitTapRecognizer(QWidget *view, Action action = {});

    void setAction(Action action) { action_ = std::move(action); }
    // Where the last recognized tap was, in the view's coordinates.
    [[nodiscard]] QPoint locationInView() const { return location_; }

signals:
    void recognized(QX_KitTapRecognizer *recognizer);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static constexpr int kSlop = 10;
    Action action_;
    QPoint pressAt_;
    QPoint location_;
    bool tracking_ = false;
};
