#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>

class QWidget;
class ScrollView;

// Hands a finger's drag that starts on a view inside a pager to the scroll view it belongs to:
// a mostly horizontal drag moves the pager (so a swipe anywhere on a week or a day turns the
// page), a mostly vertical one moves the view's vertical scroll view. Until the drag passes the
// slop the watched view keeps the touch, so taps work as before; once the relay takes the drag
// the watched view sees neither the rest of it nor its release.
class QX_RunningPanRelay final : public QObject {
    Q_OBJECT
public:
    explicit QX_RunningPanRelay(ScrollView *pager, QObject *parent = nullptr);

    // `vertical`: the scroll view that vertical drags on `view` move; null when `view` scrolls
    // vertically by itself or not at all.
    void watch(QWidget *view, ScrollView *vertical = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static constexpr int kSlop = 10;
    void reset();

    QPointer<ScrollView> pager_;
    QPointer<QObject> pressed_;
    QPointer<ScrollView> target_;
    QPoint pressAt_;
    QPoint startOffset_;
    bool horizontal_ = false;
    bool decided_ = false;
};
