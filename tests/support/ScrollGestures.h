#pragma once

#include <QPoint>

#include <functional>

class QWidget;
class ScrollView;
class TableView;

// Scrolling as a finger on a phone does, for lists with a refresh control and a load-more footer.
namespace ui {

// Moves a scroll view's content to `offset` (within its range) in strokes that start and end on
// the view, each at most two thirds of its height or width: one long drag would leave the view,
// and the screen, on the way. Fails the test when the view does not move.
void scrollInStrokes(ScrollView *view, const QPoint &offset);

// Drags the scroll views around `widget`, innermost first, as a finger would, until the widget
// shows whole in each (as far as each can scroll). Fails the test when no scroll view holds it.
void scrollIntoView(QWidget *widget);

// Whether `widget` shows whole below the navigation bar (`top` points from its window's top) and
// above the keyboard with the bar on its keys (the window's bottom while the keyboard is down).
[[nodiscard]] bool showsAboveKeyboard(const QWidget *widget, int top = 64);

// The finger brings the list back to its top and pulls it down past its refresh control.
void pullDown(TableView *table);
// The same, released `distance` points down from the top (the header's height: where the header
// reads "松开立即刷新" and its open inset holds the content right where the finger left it).
void pullDownBy(TableView *table, int distance);
// The finger brings the list near its end and pushes it up past the load-more footer, so the
// footer comes into full view even where it already was.
void pullUp(TableView *table);
// The finger brings the list to its end, goes down on the footer there and pushes it up 120 points.
void pullUpFromFooter(TableView *table);
// The same pull as pullUp, but the finger stays down once the footer is in view: `whileHeld` runs (an
// answer arrives, say), then the finger pushes on another hundred points in small moves and lifts.
void pullUpHolding(TableView *table, const std::function<void()> &whileHeld);

}  // namespace ui
