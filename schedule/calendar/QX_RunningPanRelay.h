#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>

class QAbstractButton;
class QWheelEvent;
class QWidget;
class ScrollView;

// What a sideways pager of schedule pages (weeks, days) adds to the scroll views' own gestures,
// so that the pages turn and scroll as they would under a finger on a phone.
//
// Drags that start on a button. The pager and the scroll views inside its pages follow drags on
// passive content by themselves (a drag the inner view cannot follow goes on to the pager). A
// button, though, takes the press for itself and receives every move and the release, so no
// scroll view would see the drag. Past the slop the relay ends the button's press (it lifts
// without clicking) and moves the pager with a mostly horizontal drag, or the scroll view around
// the button that scrolls vertically with a mostly vertical one. Until then the button keeps the
// touch, so taps work as they always do.
//
// Wheels. A wheel scroll that the view under the pointer cannot use goes on to the enclosing
// views, and a sideways pager turns a vertical wheel into a sideways one. So scrolling down to
// the last hour of a week and on would turn the week. A mostly vertical wheel over a page's
// vertically scrolling view (the hours, a long day) therefore ends at the pager and turns no page;
// sideways wheels (a trackpad's swipe) still turn it.
class QX_RunningPanRelay final : public QObject {
    Q_OBJECT
public:
    // Watches every button inside `pager` (through an application event filter: buttons come and
    // go with the pages' contents) and the wheel events that reach the pager.
    explicit QX_RunningPanRelay(ScrollView *pager, QObject *parent = nullptr);
    ~QX_RunningPanRelay() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static constexpr int kSlop = 10;
    // The nearest scroll view between `widget` and the pager that scrolls vertically.
    [[nodiscard]] ScrollView *verticalScrollViewAround(QWidget *widget) const;
    [[nodiscard]] bool isVerticalWheelOverAPage(const QWheelEvent *wheel) const;
    // Forgets the press; a drag the relay was running ends as a release would end it.
    void finish();

    QPointer<ScrollView> pager_;
    QPointer<QAbstractButton> pressed_;
    QPointer<ScrollView> target_;
    QPoint pressAt_;
    QPoint startOffset_;
    bool horizontal_ = false;
    bool decided_ = false;
};
