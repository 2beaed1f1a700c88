#pragma once

// Driving the kit's widgets in tests: a phone-sized host, finger gestures through the harness
// (tests/support/Ui.h), waiting on the event loop, and screenshots saved as test artifacts.

#include "Ui.h"
#include "WaitLimit.h"
#include "platform/ui/ScrollView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QTest>
#include <QWidget>
#include <functional>
#include <memory>

namespace kit {

// A 375 x 667 white screen shown offscreen.
inline std::unique_ptr<QWidget> makeScreen() {
    auto screen = std::make_unique<QWidget>();
    screen->resize(375, 667);
    screen->setAutoFillBackground(true);
    QPalette palette = screen->palette();
    palette.setColor(QPalette::Window, Qt::white);
    screen->setPalette(palette);
    screen->show();
    return screen;
}

using ui::spin;
using ui::waitUntil;

// A finger tap at the widget's centre (or at `pos`), delivered as Qt delivers a real one.
inline void tap(QWidget *widget, QPoint pos = QPoint(-1, -1)) {
    ui::tap(widget, pos);
}

// A finger that presses at `from`, moves in steps to `to` and lifts.
inline void drag(QWidget *widget, const QPoint &from, const QPoint &to, int steps = 8) {
    ui::drag(widget, from, to, steps);
}

// Drags a scroll view's content to `offset` and, with `release`, lets it go and come to rest.
inline void dragScrollTo(ScrollView *view, const QPoint &offset, bool release = true) {
    ui::dragScrollView(view, offset, release);
    if (release) {
        spin();
    }
}

// Saves the widget's picture for review once pending layout has run.
inline QString screenshot(QWidget *widget, const QString &name) {
    spin(2);
    const QString path = ui::screenshot(name, widget);
    EXPECT_FALSE(path.isEmpty()) << name.toStdString();
    return path;
}

}  // namespace kit
