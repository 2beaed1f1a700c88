#pragma once

#include <QObject>
#include <QPoint>
#include <QWidget>

// Content that scrolls by itself under a finger's drag, without being a ScrollView: a web page.
// Made as a child of the widget that shows the content; a drag that starts on that widget or on
// anything inside it is offered to it first (see PressWatch), and a press there reaches the
// content only as a tap or a long press, never as the start of a drag.
class DragFollower : public QObject {
    Q_OBJECT
public:
    explicit DragFollower(QWidget *view);

    // The follower of `widget` or of the nearest widget around it that has one; null when none.
    [[nodiscard]] static DragFollower *around(QWidget *widget);

    // Whether the content can move along a drag by `delta` (global points): it has room to scroll
    // along the drag's main direction.
    [[nodiscard]] virtual bool canFollow(const QPoint &delta) const = 0;
    // A drag begins; `delta` is how far the finger has moved from its press.
    virtual void beginFollowing() = 0;
    virtual void follow(const QPoint &delta) = 0;
    virtual void endFollowing() {}
};
