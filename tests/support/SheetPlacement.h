#pragma once

#include <QStringList>

class QX_SelectedView;

namespace ui {

// Where an open choice sheet lies, as a finger finds it: over its whole window, its panel (a date
// sheet's toolbar and picker) the 240 points at the window's bottom, the dimming over everything
// above it, and every point of the window the sheet's (the navigation bar too, so nothing under it
// takes a tap or a drag). Each fault is one line of the answer; empty when all is well.
[[nodiscard]] QStringList sheetPlacementProblems(QX_SelectedView *sheet);

}  // namespace ui
