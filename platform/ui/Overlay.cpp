#include "platform/ui/Overlay.h"

#include "platform/ui/Keyboard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>

#include <algorithm>
#include <map>

namespace {

bool isInside(const QWidget *widget, const QWidget *overlay) {
    return widget && overlay && (widget == overlay || overlay->isAncestorOf(widget));
}

// Where `widget` stands in its window: its ancestors' places among their siblings, window first.
QList<qsizetype> stackingPath(const QWidget *widget) {
    QList<qsizetype> path;
    for (const QWidget *w = widget; w && !w->isWindow(); w = w->parentWidget()) {
        path.prepend(w->parentWidget()->children().indexOf(w));
    }
    return path;
}

// Whether `a` is drawn over `b` (both in one window): under their nearest common ancestor, a's
// branch comes later among its siblings, or `a` lies inside `b`.
bool drawnOver(const QWidget *a, const QWidget *b) {
    const QList<qsizetype> pa = stackingPath(a);
    const QList<qsizetype> pb = stackingPath(b);
    for (qsizetype i = 0; i < std::min(pa.size(), pb.size()); ++i) {
        if (pa.at(i) != pb.at(i)) {
            return pa.at(i) > pb.at(i);
        }
    }
    return pa.size() > pb.size();
}

// Where `widget` lies in its window.
QRect rectInWindow(const QWidget *widget) {
    return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
}

// Whether the visible `overlay` covers `widget`: its host, or what of its host is stacked beneath it
// and lies, at least in part, where the overlay is drawn (a panel at the bottom leaves the fields
// above it to the finger and the keys; a viewer still outside the window covers nothing).
bool covers(const QWidget *overlay, const QWidget *widget) {
    const QWidget *host = overlay->parentWidget();
    if (!host || !widget || !overlay->isVisible() || overlay->isWindow()) {
        return false;
    }
    const QRect drawn = rectInWindow(overlay) & rectInWindow(host);
    if (widget == host) {
        return !drawn.isEmpty();
    }
    const QWidget *branch = widget;
    while (branch->parentWidget() != host) {
        if (branch->isWindow() || !branch->parentWidget()) {
            return false;
        }
        branch = branch->parentWidget();
    }
    if (branch == overlay || branch->isWindow()) {
        return false;
    }
    const QObjectList &siblings = host->children();
    return siblings.indexOf(branch) < siblings.indexOf(overlay) && drawn.intersects(rectInWindow(widget));
}

const char *const kPassedOver = "overlayPassedOver";
const char *const kOverlayDestructive = "overlayDestructive";
const char *const kOverlayCancel = "overlayCancel";

bool isDestructive(const QWidget *control) {
    return control && control->property(kOverlayDestructive).toBool();
}

bool isTabKey(const QKeyEvent *key) {
    return (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
           !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

bool isArrowKey(const QKeyEvent *key) {
    const int k = key->key();
    return (k == Qt::Key_Up || k == Qt::Key_Down || k == Qt::Key_Left || k == Qt::Key_Right) &&
           !(key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

// What Tab visits in an overlay: its buttons and text fields on screen, but those the keys pass
// over.
QList<QWidget *> tabRing(const QWidget *overlay) {
    QList<QWidget *> ring;
    for (QWidget *w : overlay->findChildren<QWidget *>()) {
        if (w->isVisible() && w->isEnabled() && !w->isWindow() && !w->property(kPassedOver).toBool() &&
            (qobject_cast<QAbstractButton *>(w) || Keyboard::isTextInput(w))) {
            ring.append(w);
        }
    }
    return ring;
}

// Where the keys stop first in `ring`: where it offers a choice that cannot be undone, at its
// cancel (else its first control that destroys nothing); -1 where any first stop will do.
qsizetype safeFirstStop(const QList<QWidget *> &ring) {
    if (std::none_of(ring.begin(), ring.end(), isDestructive)) {
        return -1;
    }
    const auto cancel =
        std::find_if(ring.begin(), ring.end(), [](const QWidget *w) { return w->property(kOverlayCancel).toBool(); });
    if (cancel != ring.end()) {
        return cancel - ring.begin();
    }
    const auto harmless = std::find_if_not(ring.begin(), ring.end(), isDestructive);
    return harmless != ring.end() ? harmless - ring.begin() : -1;
}

// The ring drawn around the control the keys reached: over it, the control's own size, letting
// the finger through.
class FocusRing final : public QWidget {
public:
    explicit FocusRing(QWidget *control) : QWidget(control) {
        setObjectName(QStringLiteral("overlayFocusRing"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(control->rect());
        control->installEventFilter(this);
        raise();
        show();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == parent() && event->type() == QEvent::Resize) {
            setGeometry(parentWidget()->rect());
        }
        return false;
    }
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(Qt::NoBrush);
        // The accent's ring, lined inside with white, so it shows on a white control and on a
        // blue one alike.
        painter.setPen(QPen(Overlay::focusRingColor(), 2));
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 4, 4);
        painter.setPen(QPen(Qt::white, 2));
        painter.drawRoundedRect(QRectF(rect()).adjusted(3, 3, -3, -3), 3, 3);
    }
};

class OverlayKeyboard final : public QObject {
public:
    static OverlayKeyboard &shared() {
        // Parented to the application, so it goes with it; a later application gets a new one.
        static QPointer<OverlayKeyboard> keyboard;
        if (!keyboard) {
            keyboard = new OverlayKeyboard;
        }
        return *keyboard;
    }

    void install(QWidget *overlay, Overlay::Keys keys) {
        auto found = entries_.find(overlay);
        if (found != entries_.end()) {
            found->second.keys = std::move(keys);
            return;
        }
        Entry &entry = entries_[overlay];
        entry.overlay = overlay;
        entry.keys = std::move(keys);
        connect(overlay, &QObject::destroyed, this, [this](QObject *gone) { forget(gone); });
        if (overlay->isVisible()) {
            shown(entry);
        }
    }

    [[nodiscard]] QWidget *coveringOverlay(const QWidget *widget) {
        const Entry *entry = topCovering(widget, false);
        return entry ? entry->overlay.data() : nullptr;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Hide: {
            // A window minimised and restored shows and hides its overlays spontaneously: they
            // stay up all the same.
            auto found = entries_.find(watched);
            if (found != entries_.end() && !event->spontaneous()) {
                event->type() == QEvent::Show ? shown(found->second) : hidden(found->second);
            }
            return false;
        }
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::InputMethod:
            return !entries_.empty() && watched->isWidgetType() && key(static_cast<QWidget *>(watched), event);
        default:
            return false;
        }
    }

private:
    struct Entry {
        QPointer<QWidget> overlay;
        Overlay::Keys keys;
        // Where the focus goes back to, in which window; set while the overlay holds the focus.
        QPointer<QWidget> restore;
        QPointer<QWidget> window;
        bool holding = false;
    };

    OverlayKeyboard() : QObject(qApp) {
        qApp->installEventFilter(this);
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
            if (ring_ && ring_->parentWidget() != now) {
                delete ring_;
            }
            Entry *cover = now ? topCovering(now, true) : nullptr;
            if (!cover) {
                return;
            }
            if (isInside(old, cover->overlay)) {
                // The focus slipped out of the overlay's own controls (Qt moved it along the
                // window's chain): it goes back where it was, and is no place to return to.
                QMetaObject::invokeMethod(
                    this,
                    [this, back = QPointer<QWidget>(old), overlay = QPointer<QWidget>(cover->overlay)] {
                        auto found = overlay ? entries_.find(overlay.data()) : entries_.end();
                        if (found == entries_.end() || !overlay->isVisible()) {
                            return;
                        }
                        if (back && back->isVisible() && back->isEnabled() && isInside(back, overlay)) {
                            back->setFocus(Qt::OtherFocusReason);
                        } else {
                            takeFocus(found->second, nullptr);
                        }
                    },
                    Qt::QueuedConnection);
                return;
            }
            // The program (or Qt, as a focused widget goes) put the focus beneath an overlay:
            // the overlay takes it back once the change is done, and keeps it for later.
            QMetaObject::invokeMethod(this, [this] { reclaimFocus(); }, Qt::QueuedConnection);
        });
    }

    [[nodiscard]] Entry *topCovering(const QWidget *widget, bool interactiveOnly) {
        Entry *top = nullptr;
        for (auto &[object, entry] : entries_) {
            if (entry.overlay && (!interactiveOnly || entry.keys.interactive) && covers(entry.overlay, widget) &&
                (!top || drawnOver(entry.overlay, top->overlay))) {
                top = &entry;
            }
        }
        return top;
    }

    [[nodiscard]] Entry *innermostHolding(const QWidget *widget) {
        Entry *inner = nullptr;
        for (auto &[object, entry] : entries_) {
            if (entry.overlay && entry.keys.interactive && entry.overlay->isVisible() &&
                isInside(widget, entry.overlay) && (!inner || drawnOver(entry.overlay, inner->overlay))) {
                inner = &entry;
            }
        }
        return inner;
    }

    // The overlay takes the focus; `from` (not the window itself) is where it goes back to.
    void takeFocus(Entry &entry, QWidget *from) {
        QWidget *overlay = entry.overlay;
        if (!entry.holding || (from && from != overlay->window())) {
            entry.restore = from;
        }
        entry.window = overlay->window();
        entry.holding = true;
        for (QWidget *w : overlay->findChildren<QWidget *>()) {
            if (w->isVisible() && !w->isWindow() && Keyboard::isTextInput(w)) {
                w->setFocus(Qt::OtherFocusReason);
                return;
            }
        }
        overlay->setFocus(Qt::OtherFocusReason);
    }

    void shown(Entry &entry) {
        if (!entry.keys.interactive) {
            return;
        }
        QWidget *overlay = entry.overlay;
        QWidget *window = overlay->window();
        QWidget *focus = window->focusWidget();
        if (isInside(focus, overlay)) {
            entry.window = window;
            entry.holding = true;
            return;
        }
        // A focus in an overlay drawn over this one stays there; any other it takes (a field beside
        // a panel that is still sliding in too).
        const Entry *holder = focus ? innermostHolding(focus) : nullptr;
        if (holder && drawnOver(holder->overlay, overlay)) {
            return;
        }
        entry.holding = false;
        takeFocus(entry, focus);
    }

    void hidden(Entry &entry) {
        if (!std::exchange(entry.holding, false)) {
            return;
        }
        QWidget *window = entry.overlay->window();
        QWidget *focus = window->focusWidget();
        if (!focus || focus == window || isInside(focus, entry.overlay)) {
            giveBack(entry.restore, window);
        }
    }

    void forget(QObject *gone) {
        auto found = entries_.find(gone);
        if (found == entries_.end()) {
            return;
        }
        const Entry entry = found->second;
        entries_.erase(found);
        if (!entry.holding || !entry.window) {
            return;
        }
        // Deleted while up: its focus went to the window (or nowhere) as it went.
        QMetaObject::invokeMethod(
            this,
            [this, restore = entry.restore, window = entry.window] {
                if (window && (!window->focusWidget() || window->focusWidget() == window)) {
                    giveBack(restore, window);
                }
            },
            Qt::QueuedConnection);
    }

    void giveBack(QWidget *restore, QWidget *window) {
        QWidget *to = restore && restore->isVisible() && restore->isEnabled() && restore->window() == window
                          ? restore
                          : window;
        if (Entry *cover = topCovering(to, true)) {
            takeFocus(*cover, to);
            return;
        }
        to->setFocus(Qt::OtherFocusReason);
    }

    void reclaimFocus() {
        QWidget *focus = QApplication::focusWidget();
        if (Entry *cover = focus ? topCovering(focus, true) : nullptr) {
            takeFocus(*cover, focus);
        }
    }

    bool key(QWidget *receiver, QEvent *event) {
        if (Entry *cover = topCovering(receiver, false)) {
            if (!cover->keys.interactive) {
                event->accept();
                return true;
            }
            // Meant for something the overlay covers: it acts on the overlay, which takes the focus.
            QWidget *window = receiver->window();
            if (!isInside(window->focusWidget(), cover->overlay)) {
                takeFocus(*cover, window->focusWidget());
            }
            return actOn(*cover, event);
        }
        Entry *holder = innermostHolding(receiver);
        if (!holder) {
            return false;
        }
        if (event->type() != QEvent::InputMethod) {
            const auto *pressed = static_cast<QKeyEvent *>(event);
            // A button hands an arrow on along the window's chain, out of the overlay: the
            // arrows move among the overlay's own controls instead.
            if (isTabKey(pressed) || (isArrowKey(pressed) && qobject_cast<QAbstractButton *>(receiver))) {
                return actOn(*holder, event);
            }
        }
        // A key no widget of the overlay took goes no further.
        return receiver == holder->overlay && actOn(*holder, event);
    }

    bool actOn(Entry &entry, QEvent *event) {
        event->accept();
        if (event->type() != QEvent::KeyPress) {
            return true;
        }
        const auto *key = static_cast<const QKeyEvent *>(event);
        QPointer<QWidget> overlay = entry.overlay;
        QWidget *focus = overlay->window()->focusWidget();
        if (isTabKey(key) || (isArrowKey(key) && !Keyboard::isTextInput(focus))) {
            const QList<QWidget *> ring = tabRing(overlay);
            if (!ring.isEmpty()) {
                const bool forward = isTabKey(key) ? key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier)
                                                   : key->key() == Qt::Key_Down || key->key() == Qt::Key_Right;
                const qsizetype at = ring.indexOf(focus);
                const qsizetype safe = safeFirstStop(ring);
                const qsizetype next = at >= 0   ? (at + (forward ? 1 : ring.size() - 1)) % ring.size()
                                       : safe >= 0 ? safe
                                       : forward   ? 0
                                                   : ring.size() - 1;
                QWidget *reached = ring.at(next);
                reached->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
                if (reached->hasFocus() && ring_.data() == nullptr) {
                    ring_ = new FocusRing(reached);
                }
            }
            return true;
        }
        // An action runs on a fresh press, not on the repeats of a key held down (which would
        // reach what the focus goes back to once the overlay is gone).
        if (key->isAutoRepeat() || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            auto *button = qobject_cast<QAbstractButton *>(focus);
            if (button && isInside(button, overlay) && button->isEnabled() && !isDestructive(button)) {
                button->click();
            } else if (isDestructive(button) && isInside(button, overlay)) {
                // What cannot be undone is never Enter's: it keeps what is there.
                if (const std::function<void()> escape = entry.keys.escape) {
                    escape();
                }
            } else if (const std::function<void()> enter = entry.keys.enter) {
                enter();
            }
        } else if (key->key() == Qt::Key_Escape) {
            if (const std::function<void()> escape = entry.keys.escape) {
                escape();
            }
        }
        return true;
    }

    // Ordered by address, which nothing reads: references stay valid while others come and go.
    std::map<const QObject *, Entry> entries_;
    // Drawn around the control the keys reached while it has the focus.
    QPointer<QWidget> ring_;
};

}  // namespace

void Overlay::install(QWidget *overlay, Keys keys) {
    if (overlay) {
        OverlayKeyboard::shared().install(overlay, std::move(keys));
    }
}

QWidget *Overlay::coveringOverlay(const QWidget *widget) {
    return OverlayKeyboard::shared().coveringOverlay(widget);
}

void Overlay::passOver(QWidget *control) {
    if (control) {
        control->setProperty(kPassedOver, true);
    }
}

void Overlay::markDestructive(QWidget *control) {
    if (control) {
        control->setProperty(kOverlayDestructive, true);
    }
}

void Overlay::markCancel(QWidget *control) {
    if (control) {
        control->setProperty(kOverlayCancel, true);
    }
}

QColor Overlay::focusRingColor() {
    // The app's accent blue.
    return QColor(52, 141, 254);
}
