/*
 * Keeps the process-wide screen size; a size with either side zero or negative falls back to the
 * default.
 */
#include "platform/ui/Screen.h"

namespace {
QSize g_mainScreenSize = Screen::kDefaultSize;
}  // namespace

namespace Screen {

QSize mainSize() { return g_mainScreenSize; }

void setMainSize(const QSize &size) { g_mainScreenSize = size.isEmpty() ? kDefaultSize : size; }

}  // namespace Screen
