/*
 * Checks an open sheet in two ways and gathers every mismatch as text: by geometry, comparing the
 * panel and the dimming with the rectangles they should fill in the window, and by hit testing
 * sample points to see which widget would take a touch there.
 */
#include "SheetPlacement.h"

#include "Ui.h"
#include "uikit/QX_KitButton.h"
#include "uikit/QX_KitPickerToolbar.h"
#include "uikit/QX_SelectedView.h"

namespace ui {

QStringList sheetPlacementProblems(QX_SelectedView *sheet) {
    if (!sheet || !sheet->isVisible()) {
        return {QStringLiteral("no sheet showing")};
    }
    QStringList problems;
    const QWidget *window = sheet->window();
    const int w = window->width();
    const int h = window->height();
    const auto describe = [](const QRect &r) {
        return QStringLiteral("%1x%2 at %3,%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
    };
    // A sheet without a background view is measured by the rectangle enclosing its toolbar and
    // date picker.
    const QRect panel = sheet->backGroundView() ? rectInWindow(sheet->backGroundView())
                                                : rectInWindow(sheet->toolbar()).united(rectInWindow(sheet->datePicker()));
    const QRect bottom(0, h - QX_SelectedView::kPanelHeight, w, QX_SelectedView::kPanelHeight);
    if (panel != bottom) {
        problems << QStringLiteral("the panel lies %1, not at the window's bottom %2").arg(describe(panel), describe(bottom));
    }
    const QRect dimmed = rectInWindow(sheet->backButton());
    const QRect above(0, 0, w, h - QX_SelectedView::kPanelHeight);
    if (dimmed != above) {
        problems << QStringLiteral("the dimming lies %1, not over all above the panel %2").arg(describe(dimmed), describe(above));
    }
    // Corners, edges and middle of both areas. With a 240 point panel in a window 667 high, h -
    // 241 is 426, the last dimmed row before the panel starts at 427.
    for (const QPoint at : {QPoint(0, 0), QPoint(w / 2, 30), QPoint(w - 1, h / 2), QPoint(w / 2, h - 241),
                            QPoint(0, h - 1), QPoint(w / 2, h - 20), QPoint(w - 1, h - 1)}) {
        QWidget *hit = window->childAt(at);
        if (!hit || (hit != sheet && !sheet->isAncestorOf(hit))) {
            problems << QStringLiteral("a finger at %1,%2 reaches %3 under the sheet")
                            .arg(at.x())
                            .arg(at.y())
                            .arg(hit ? QString::fromLatin1(hit->metaObject()->className()) : QStringLiteral("nothing"));
        }
    }
    return problems;
}

}  // namespace ui
