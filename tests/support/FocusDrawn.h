#pragma once

class QWidget;

namespace ui {

// Whether `control` is drawn as the one the keys reached: the window's picture shows the focus
// ring (its colour, lined inside with white) at the middle of each of its four edges.
[[nodiscard]] bool drawnFocused(QWidget *control);

}  // namespace ui
