#include "platform/ui/Keyboard.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TextInput.h"

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QVariantMap>

namespace {

// Accessory bars by input; an entry goes with its input.
QHash<const QWidget *, QPointer<QWidget>> &keyboardAccessories() {
    static QHash<const QWidget *, QPointer<QWidget>> accessories;
    return accessories;
}

// Where the keyboard is before it slides in and after it slides out: just below the window.
QRect keyboardFrameBelow(const QWidget *window, const QRect &frame) {
    return QRect(0, window ? window->height() : frame.bottom() + 1, frame.width(), frame.height());
}

// A widget deleting its children empties each child's place in its list before deleting it: a
// widget with an empty place at or above it is going with a deletion under way.
bool isAmongWidgetsBeingDeleted(const QObject *widget) {
    for (const QObject *o = widget; o; o = o->parent()) {
        if (o->children().contains(nullptr)) {
            return true;
        }
    }
    return false;
}

}  // namespace

Keyboard &Keyboard::shared() {
    // Parented to the application, so it goes with it; a later application gets a new one.
    static QPointer<Keyboard> keyboard;
    if (!keyboard) {
        keyboard = new Keyboard;
    }
    return *keyboard;
}

Keyboard::Keyboard() : QObject(qApp) {
    setObjectName(QStringLiteral("keyboard"));
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        if (!isTextInput(now) && (isAmongWidgetsBeingDeleted(input_) || isAmongWidgetsBeingDeleted(old))) {
            // The focus leaves because the input goes with a widget that is deleting its children
            // (or, in the same turn, moves on from there to the window),
            // and screens lay themselves out again when the keyboard goes: Qt's walks of the
            // widget tree would meet the places already emptied. The keyboard goes on the next
            // turn of the event loop, for whatever has the focus then.
            QMetaObject::invokeMethod(
                this, [this] { focusChanged(QApplication::focusWidget()); }, Qt::QueuedConnection);
            return;
        }
        focusChanged(now);
    });
    focusChanged(QApplication::focusWidget());
}

bool Keyboard::isTextInput(const QWidget *widget) {
    if (!widget || !widget->isEnabled()) {
        return false;
    }
    // A password field takes no input method text, yet brings up the keyboard like any field.
    if (const auto *line = qobject_cast<const QLineEdit *>(widget)) {
        return !line->isReadOnly();
    }
    if (const auto *text = qobject_cast<const QTextEdit *>(widget)) {
        return !text->isReadOnly();
    }
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(widget)) {
        return !plain->isReadOnly();
    }
    return widget->testAttribute(Qt::WA_InputMethodEnabled) && widget->focusPolicy() != Qt::NoFocus;
}

int Keyboard::standardHeight(int windowWidth) {
    return windowWidth >= 414 ? kWideStandardHeight : kStandardHeight;
}

void Keyboard::setInputAccessoryView(QWidget *input, QWidget *accessory) {
    if (!input) {
        return;
    }
    Keyboard &keyboard = shared();
    auto &accessories = keyboardAccessories();
    if (!accessories.contains(input)) {
        connect(input, &QObject::destroyed, &keyboard,
                [input] { keyboardAccessories().remove(input); });
    }
    QWidget *previous = accessories.value(input);
    accessories.insert(input, accessory);
    if (previous && previous != accessory && previous == keyboard.accessory_) {
        keyboard.hideAccessory();
    }
    if (keyboard.input_ == input) {
        keyboard.update(input);
    } else if (accessory) {
        accessory->hide();
    }
}

QWidget *Keyboard::inputAccessoryView(const QWidget *input) {
    return keyboardAccessories().value(input);
}

QRect Keyboard::frameIn(const QWidget *window) const {
    return window && window == window_ ? frame_ : QRect();
}

void Keyboard::dismiss() {
    if (input_) {
        input_->clearFocus();
    }
}

void Keyboard::focusChanged(QWidget *now) {
    if (isTextInput(now)) {
        // A composition can only start in the focused input: its tracker is in place from here on.
        TextInput::of(now);
        update(now);
    } else {
        update(nullptr);
    }
}

QRect Keyboard::frameFor(const QWidget *window, const QWidget *input) const {
    int height = standardHeight(window->width());
    if (const QWidget *accessory = inputAccessoryView(input)) {
        height += accessory->height();
    }
    return QRect(0, window->height() - height, window->width(), height);
}

void Keyboard::update(QWidget *input) {
    QWidget *window = input ? input->window() : nullptr;
    const QRect frame = window ? frameFor(window, input) : QRect();
    if (window == window_ && input == input_ && frame == frame_) {
        return;
    }
    if (window_ && window_ != window) {
        // Slides out of the window it was in.
        QWidget *oldWindow = window_;
        const QRect oldFrame = frame_;
        oldWindow->removeEventFilter(this);
        window_ = nullptr;
        input_ = nullptr;
        frame_ = QRect();
        hideAccessory();
        // A window that is being hidden or closed (as when it is destroyed) takes its keyboard
        // with it: its screens are going and get no slide to lay out for.
        if (oldWindow->isHidden()) {
            ++generation_;
        } else {
            post(kWillHideNotification, kDidHideNotification, oldFrame, keyboardFrameBelow(oldWindow, oldFrame));
        }
    }
    if (window) {
        const bool showing = !window_;
        const QRect oldFrame = frame_;
        if (showing) {
            window->installEventFilter(this);
        }
        window_ = window;
        input_ = input;
        frame_ = frame;
        placeAccessory();
        if (showing) {
            post(kWillShowNotification, kDidShowNotification, keyboardFrameBelow(window, frame), frame);
        } else if (oldFrame != frame) {
            post(nullptr, nullptr, oldFrame, frame);
        }
    }
    emit changed();
}

void Keyboard::post(const char *willName, const char *didName, const QRect &begin, const QRect &end) {
    const QVariantMap info{
        {QString::fromLatin1(kFrameBeginUserInfoKey), begin},
        {QString::fromLatin1(kFrameEndUserInfoKey), end},
        {QString::fromLatin1(kAnimationDurationUserInfoKey), kAnimationDurationMs / 1000.0},
        {QString::fromLatin1(kAnimationCurveUserInfoKey), kAnimationCurve},
        {QString::fromLatin1(kIsLocalUserInfoKey), true},
    };
    const quint64 generation = ++generation_;
    NotificationCenter &center = NotificationCenter::defaultCenter();
    center.post(QString::fromLatin1(kWillChangeFrameNotification), nullptr, info);
    if (willName) {
        center.post(QString::fromLatin1(willName), nullptr, info);
    }
    Dispatch::after(
        kAnimationDurationMs,
        [this, generation, didName, info] {
            if (generation != generation_) {
                return;
            }
            NotificationCenter &c = NotificationCenter::defaultCenter();
            c.post(QString::fromLatin1(kDidChangeFrameNotification), nullptr, info);
            if (didName) {
                c.post(QString::fromLatin1(didName), nullptr, info);
            }
        },
        this);
}

void Keyboard::placeAccessory() {
    QWidget *accessory = input_ ? inputAccessoryView(input_) : nullptr;
    if (accessory_ && accessory_ != accessory) {
        hideAccessory();
    }
    accessory_ = accessory;
    if (!accessory || !window_) {
        return;
    }
    if (accessory->parentWidget() != window_) {
        accessory->setParent(window_);
    }
    accessory->setGeometry(0, frame_.top(), frame_.width(), accessory->height());
    accessory->raise();
    accessory->show();
}

void Keyboard::hideAccessory() {
    if (accessory_) {
        accessory_->hide();
    }
    accessory_ = nullptr;
}

bool Keyboard::eventFilter(QObject *watched, QEvent *event) {
    if (watched == window_ && event->type() == QEvent::Resize) {
        // The keyboard stays docked at the bottom at the new width.
        update(input_);
    }
    return QObject::eventFilter(watched, event);
}

// ---- input language ------------------------------------------------------------------------------

namespace {
// Characters of the CJK Unified Ideographs (and their extension A and compatibility blocks).
bool keyboardHasHanCharacter(const QString &text) {
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= 0x3400 && u <= 0x9FFF) || (u >= 0xF900 && u <= 0xFAFF)) {
            return true;
        }
    }
    return false;
}
}  // namespace

QString Keyboard::primaryLanguage() const {
    return typedLanguage_;
}

void Keyboard::noteInputMethodText(const QString &preedit, const QString &commit) {
    if (preedit.isEmpty() && !keyboardHasHanCharacter(commit)) {
        return;
    }
    const QString before = primaryLanguage();
    typedLanguage_ = QString::fromLatin1(kChineseLanguage);
    if (primaryLanguage() != before) {
        emit primaryLanguageChanged();
    }
}

void Keyboard::noteTypedKeys(const QString &text) {
    const bool latinLetter = !text.isEmpty() && text.at(0).isLetter() && text.at(0).unicode() < 0x250;
    if (!latinLetter) {
        return;
    }
    const QString before = primaryLanguage();
    typedLanguage_ = QString::fromLatin1(kEnglishLanguage);
    if (primaryLanguage() != before) {
        emit primaryLanguageChanged();
    }
}
