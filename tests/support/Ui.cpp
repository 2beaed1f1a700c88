#include "Ui.h"

#include "Sandbox.h"
#include "platform/net/ImageLoader.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/Images.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NoticeView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QSet>
#include <QTest>
#include <QTextEdit>

namespace {
// Before every test: no application state, no image caches, and no window left showing by an
// earlier test of the same program.
const bool registered = [] {
    Sandbox::addResetHook([] {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (top->isVisible()) {
                top->hide();
            }
        }
        Application::reset();
        ImageLoader::reset();
        Images::clearCache();
    });
    return true;
}();

// Widgets to search, the ones drawn on top first.
QList<QWidget *> searchRoots() {
    QList<QWidget *> roots;
    for (QWidget *top : ui::visibleTopLevels()) {
        if (auto *window = qobject_cast<Window *>(top)) {
            const QList<ViewController *> modals = window->presentedControllers();
            for (int i = modals.size() - 1; i >= 0; --i) {
                roots.append(modals[i]);
            }
            if (window->rootViewController()) {
                roots.append(window->rootViewController());
            }
        }
        roots.append(top);
    }
    return roots;
}

bool shown(const QWidget *w) {
    return w && w->isVisible();
}
}  // namespace

namespace ui {

QList<QWidget *> visibleTopLevels() {
    Q_UNUSED(registered)
    QList<QWidget *> out;
    if (Window *key = Application::shared().keyWindow(); key && key->isVisible()) {
        out.append(key);
    }
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top->isVisible() && !out.contains(top)) {
            out.append(top);
        }
    }
    return out;
}

QString textOf(const QWidget *widget) {
    if (auto *b = qobject_cast<const QAbstractButton *>(widget)) {
        return b->text();
    }
    if (auto *l = qobject_cast<const QLabel *>(widget)) {
        return l->text();
    }
    if (auto *e = qobject_cast<const QLineEdit *>(widget)) {
        return e->text();
    }
    if (auto *t = qobject_cast<const QTextEdit *>(widget)) {
        return t->toPlainText();
    }
    if (auto *p = qobject_cast<const QPlainTextEdit *>(widget)) {
        return p->toPlainText();
    }
    return {};
}

QWidget *findWidget(const char *className, const QString &textOrName) {
    QSet<QWidget *> seen;
    for (QWidget *root : searchRoots()) {
        QList<QWidget *> all{root};
        all.append(root->findChildren<QWidget *>());
        for (QWidget *w : all) {
            if (seen.contains(w)) {
                continue;
            }
            seen.insert(w);
            if (!shown(w) || !w->inherits(className)) {
                continue;
            }
            if (w->objectName() == textOrName || (!textOrName.isEmpty() && textOf(w) == textOrName)) {
                return w;
            }
            if (auto *e = qobject_cast<QLineEdit *>(w); e && !textOrName.isEmpty() &&
                                                         e->placeholderText() == textOrName) {
                return w;
            }
        }
    }
    return nullptr;
}

QStringList visibleTexts() {
    QStringList out;
    QSet<QWidget *> seen;
    for (QWidget *root : searchRoots()) {
        QList<QWidget *> all{root};
        all.append(root->findChildren<QWidget *>());
        for (QWidget *w : all) {
            if (seen.contains(w) || !shown(w)) {
                continue;
            }
            seen.insert(w);
            if (qobject_cast<QLabel *>(w) || qobject_cast<QAbstractButton *>(w)) {
                const QString t = textOf(w);
                if (!t.isEmpty()) {
                    out.append(t);
                }
            }
        }
    }
    return out;
}

bool tap(QWidget *widget, QPoint pos) {
    if (!widget || !widget->isVisible()) {
        ADD_FAILURE() << "tap: widget missing or not visible";
        return false;
    }
    if (pos == QPoint(-1, -1)) {
        pos = widget->rect().center();
    }
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, pos);
    processEvents();
    return true;
}

bool tap(const QString &textOrName) {
    QWidget *w = findWidget("QWidget", textOrName);
    if (!w) {
        ADD_FAILURE() << "tap: nothing visible shows " << textOrName.toStdString();
        return false;
    }
    return tap(w);
}

bool type(QWidget *edit, const QString &text) {
    if (!edit || !edit->isVisible()) {
        ADD_FAILURE() << "type: edit missing or not visible";
        return false;
    }
    edit->setFocus(Qt::OtherFocusReason);
    // ASCII goes in as key presses; other text (Chinese) as an input method commit, the way a
    // keyboard's candidate list delivers it (key events can only carry ASCII in QTest).
    QString pending;
    const auto commit = [&] {
        if (!pending.isEmpty()) {
            QInputMethodEvent event;
            event.setCommitString(pending);
            QApplication::sendEvent(edit, &event);
            pending.clear();
        }
    };
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            commit();
            QTest::keyClick(edit, c.toLatin1());
        } else {
            pending.append(c);
        }
    }
    commit();
    processEvents();
    return true;
}

bool waitFor(const std::function<bool()> &predicate, int timeoutMs, const QString &what) {
    QElapsedTimer timer;
    timer.start();
    while (true) {
        if (predicate()) {
            return true;
        }
        if (timer.elapsed() > timeoutMs) {
            ADD_FAILURE() << "waitFor timed out after " << timeoutMs << " ms"
                          << (what.isEmpty() ? std::string() : ": " + what.toStdString());
            return false;
        }
        QTest::qWait(5);
    }
}

void processEvents(int rounds) {
    for (int i = 0; i < rounds; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

AlertController *visibleAlert() {
    for (QWidget *root : searchRoots()) {
        if (auto *alert = qobject_cast<AlertController *>(root); alert && alert->isVisible()) {
            return alert;
        }
        const auto alerts = root->findChildren<AlertController *>();
        for (int i = alerts.size() - 1; i >= 0; --i) {
            if (alerts[i]->isVisible()) {
                return alerts[i];
            }
        }
    }
    return nullptr;
}

AlertInfo readAlert() {
    AlertInfo info;
    if (AlertController *alert = visibleAlert()) {
        info.present = true;
        info.title = alert->alertTitle();
        info.message = alert->message();
        info.actions = alert->actionTitles();
    }
    return info;
}

bool tapAlertAction(const QString &title) {
    AlertController *alert = visibleAlert();
    if (!alert) {
        ADD_FAILURE() << "tapAlertAction: no alert is showing";
        return false;
    }
    for (QAbstractButton *button : alert->findChildren<QAbstractButton *>(QStringLiteral("alertAction"))) {
        if (button->text() == title && button->isVisible()) {
            return tap(button);
        }
    }
    ADD_FAILURE() << "tapAlertAction: the alert has no action " << title.toStdString();
    return false;
}

QStringList visibleNotices() {
    QStringList out;
    QSet<NoticeView *> seen;
    for (QWidget *top : visibleTopLevels()) {
        for (NoticeView *notice : top->findChildren<NoticeView *>()) {
            if (!seen.contains(notice) && notice->isShowing()) {
                seen.insert(notice);
                out.append(notice->text());
            }
        }
    }
    return out;
}

Window *keyWindow() {
    return Application::shared().keyWindow();
}

ViewController *topViewController() {
    Window *window = keyWindow();
    if (!window) {
        return nullptr;
    }
    ViewController *vc = window->topPresentedOrRoot();
    while (vc) {
        if (auto *tabs = qobject_cast<TabBarController *>(vc); tabs && tabs->selectedViewController()) {
            vc = tabs->selectedViewController();
        } else if (auto *nav = qobject_cast<NavigationController *>(vc); nav && nav->topViewController()) {
            vc = nav->topViewController();
        } else {
            break;
        }
    }
    return vc;
}

QString screenshot(const QString &name, QWidget *widget) {
    QWidget *target = widget ? widget : static_cast<QWidget *>(keyWindow());
    if (!target) {
        return {};
    }
    const QString dir = artifactsDir();
    QDir().mkpath(dir);
    const QString path = dir + QLatin1Char('/') + name + QStringLiteral(".png");
    return target->grab().save(path) ? path : QString();
}

void dragScrollView(ScrollView *view, const QPoint &offset, bool release) {
    if (!view) {
        ADD_FAILURE() << "dragScrollView: no scroll view";
        return;
    }
    const QPoint delta = view->contentOffset() - offset;  // the finger moves against the content
    if (delta.manhattanLength() < 10) {
        view->beginDrag();
        view->dragTo(offset);
        if (release) {
            view->endDrag();
        }
        processEvents();
        return;
    }
    const QPoint start = view->rect().center();
    auto send = [view](QEvent::Type type, const QPoint &pos, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(pos), QPointF(view->mapToGlobal(pos)), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(view, &event);
    };
    send(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    constexpr int kSteps = 6;
    for (int i = 1; i <= kSteps; ++i) {
        send(QEvent::MouseMove, start + delta * i / kSteps, Qt::NoButton, Qt::LeftButton);
    }
    if (release) {
        send(QEvent::MouseButtonRelease, start + delta, Qt::LeftButton, Qt::NoButton);
    }
    processEvents();
}

}  // namespace ui
