#pragma once

// Driving the kit's widgets in tests: a phone-sized host, finger gestures sent as mouse events,
// waiting on the event loop, and screenshots saved as test artifacts.

#include "Ui.h"
#include "platform/ui/ScrollView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QMouseEvent>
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

inline void spin(int rounds = 5) {
    for (int i = 0; i < rounds; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

inline bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 3000) {
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

inline void sendMouse(QWidget *widget, QEvent::Type type, const QPoint &pos, Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(pos), QPointF(widget->mapToGlobal(pos)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// A finger tap at the widget's centre (or at `pos`).
inline void tap(QWidget *widget, QPoint pos = QPoint(-1, -1)) {
    ASSERT_NE(widget, nullptr);
    ASSERT_TRUE(widget->isVisible());
    if (pos.x() < 0) {
        pos = widget->rect().center();
    }
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, pos);
}

// A finger that presses at `from`, moves in steps to `to` and lifts.
inline void drag(QWidget *widget, const QPoint &from, const QPoint &to, int steps = 8) {
    QPointer<QWidget> guard(widget);
    sendMouse(widget, QEvent::MouseButtonPress, from, Qt::LeftButton);
    for (int i = 1; i <= steps && guard; ++i) {
        const QPoint at = from + (to - from) * i / steps;
        sendMouse(widget, QEvent::MouseMove, at, Qt::LeftButton);
    }
    if (guard) {
        sendMouse(widget, QEvent::MouseButtonRelease, to, Qt::NoButton);
    }
}

// Drags a scroll view's content to `offset` and, with `release`, lets it go and come to rest.
inline void dragScrollTo(ScrollView *view, const QPoint &offset, bool release = true) {
    ASSERT_NE(view, nullptr);
    view->beginDrag();
    const QPoint start = view->contentOffset();
    for (int i = 1; i <= 4; ++i) {
        view->dragTo(start + (offset - start) * i / 4);
    }
    if (release) {
        view->endDrag();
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
