#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QWidget>

// The system keyboard, as a phone shows it. This desktop has no on-screen keyboard: a text input
// that gains the focus "shows" one of the phone's standard height docked at the bottom of the
// input's window, and the keyboard hides when no text input has the focus any more. Moving the
// focus from one text input to another keeps the keyboard up; only a change of its frame (another
// window size, an input with another accessory bar) is reported then.
//
// Every change is posted on the default notification centre under the phone's names, in the
// phone's order: will-change-frame, will-show / will-hide at once, then did-change-frame and
// did-show / did-hide when the slide has run (kAnimationDurationMs on the project's clock). The
// user info holds the begin and end frames (QRect, in the window's coordinates; off screen below
// the window before a show and after a hide), the duration in seconds (double) and the curve.
//
// An input's accessory bar (setInputAccessoryView) rides on top of the keys: as on the phone the
// reported frame includes it, so a screen that keeps its content above the frame is never covered
// by the bar, and the bar is hidden whenever the keyboard is.
class Keyboard final : public QObject {
    Q_OBJECT
public:
    static constexpr const char *kWillShowNotification = "UIKeyboardWillShowNotification";
    static constexpr const char *kDidShowNotification = "UIKeyboardDidShowNotification";
    static constexpr const char *kWillHideNotification = "UIKeyboardWillHideNotification";
    static constexpr const char *kDidHideNotification = "UIKeyboardDidHideNotification";
    static constexpr const char *kWillChangeFrameNotification = "UIKeyboardWillChangeFrameNotification";
    static constexpr const char *kDidChangeFrameNotification = "UIKeyboardDidChangeFrameNotification";
    static constexpr const char *kFrameBeginUserInfoKey = "UIKeyboardFrameBeginUserInfoKey";
    static constexpr const char *kFrameEndUserInfoKey = "UIKeyboardFrameEndUserInfoKey";
    static constexpr const char *kAnimationDurationUserInfoKey = "UIKeyboardAnimationDurationUserInfoKey";
    static constexpr const char *kAnimationCurveUserInfoKey = "UIKeyboardAnimationCurveUserInfoKey";
    static constexpr const char *kIsLocalUserInfoKey = "UIKeyboardIsLocalUserInfoKey";

    // The phone's portrait keyboard: 216 points high on phones up to 375 points wide.
    static constexpr int kStandardHeight = 216;
    static constexpr int kWideStandardHeight = 226;  // phones 414 points wide and more
    static constexpr int kAnimationDurationMs = 250;
    // The keyboard's own animation curve, which the phone reports as 7.
    static constexpr int kAnimationCurve = 7;

    // The keyboard of the application; it follows the focus from its first use on (Window makes
    // sure it exists before any screen shows).
    static Keyboard &shared();

    // Whether the widget brings up the keyboard when it takes the focus: an editable line edit,
    // text edit or plain text edit, or any other enabled widget that takes the focus and input
    // method text.
    [[nodiscard]] static bool isTextInput(const QWidget *widget);
    [[nodiscard]] static int standardHeight(int windowWidth);

    // The bar shown on top of the keys while `input` has the keyboard (null removes it). The
    // keyboard places it (full window width, its own height) and shows and hides it.
    static void setInputAccessoryView(QWidget *input, QWidget *accessory);
    [[nodiscard]] static QWidget *inputAccessoryView(const QWidget *input);

    [[nodiscard]] bool isVisible() const { return window_ != nullptr; }
    // The window the keyboard is docked in and the text input it serves; null while hidden.
    [[nodiscard]] QWidget *window() const { return window_; }
    [[nodiscard]] QWidget *input() const { return input_; }
    // The keyboard's frame in its window's coordinates (accessory bar included); empty while
    // hidden.
    [[nodiscard]] QRect frame() const { return window_ ? frame_ : QRect(); }
    // The frame when the keyboard is docked in `window`, else empty.
    [[nodiscard]] QRect frameIn(const QWidget *window) const;

    // Takes the focus from the text input being edited, which hides the keyboard (the phone's
    // endEditing).
    void dismiss();

    // The input language of the keyboard in use, named as the phone names it: "zh-Hans" once the
    // user types through an input method that composes Chinese (a composition, or Chinese text
    // committed), "en-US" from the start and again once Latin letters are typed on the keys
    // directly. Digits and punctuation leave it as it is (Chinese input methods pass them on).
    static constexpr const char *kChineseLanguage = "zh-Hans";
    static constexpr const char *kEnglishLanguage = "en-US";
    [[nodiscard]] QString primaryLanguage() const;
    // What the text inputs saw typed (TextInput reports it).
    void noteInputMethodText(const QString &preedit, const QString &commit);
    void noteTypedKeys(const QString &text);

signals:
    // After every change of input, frame or visibility, once the will-notifications are out.
    void changed();
    // After a change of primaryLanguage().
    void primaryLanguageChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Keyboard();
    void focusChanged(QWidget *now);
    void update(QWidget *input);
    [[nodiscard]] QRect frameFor(const QWidget *window, const QWidget *input) const;
    void post(const char *willName, const char *didName, const QRect &begin, const QRect &end);
    void placeAccessory();
    void hideAccessory();

    QPointer<QWidget> window_;
    QPointer<QWidget> input_;
    QPointer<QWidget> accessory_;
    QRect frame_;
    QString typedLanguage_ = QString::fromLatin1(kEnglishLanguage);
    // Did-notifications of a slide that another change overtook are dropped.
    quint64 generation_ = 0;
};
