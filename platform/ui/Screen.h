#pragma once

#include <QSize>

// The phone's main screen, in points (one point is one pixel here). The app runs as a window of
// the phone's size: the screen is set once as the app starts, from the window size it is asked
// for, before the first screen is made, and every layout made from the screen's width and height
// reads it. A window made without a size takes the screen's.
namespace Screen {

// The size a phone has unless it is started with another: the common 4.7-inch phone.
inline constexpr QSize kDefaultSize{375, 667};

[[nodiscard]] QSize mainSize();
[[nodiscard]] inline int mainWidth() { return mainSize().width(); }
[[nodiscard]] inline int mainHeight() { return mainSize().height(); }

// Sets the main screen's size; an empty size gives the default. Screens already made keep the
// layout they were made with, as they would on a phone.
void setMainSize(const QSize &size);

}  // namespace Screen
