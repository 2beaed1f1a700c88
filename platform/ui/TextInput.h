#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

// What a text input holds while the user types through an input method. A Chinese input method
// composes: the letters typed so far stand in the field as a composition ("marked" text, Qt's
// preedit) until a candidate is picked and committed. Qt keeps the composition out of the
// widget's text() and sends no textChanged for it; the phone counts it as part of the field's
// text and reports every change of it. This tracker gives the screens the phone's view: the text
// with the composition, whether a composition is in progress, and one change signal for both.
//
// Screens that cut typed text to a length leave the text alone while a composition is in
// progress (cutting then would break the candidate being picked) and cut once it is committed.
//
// The tracker of an input is made by of(), or by the keyboard when the input takes the focus; a
// composition can only begin in the focused input, so it never misses one.
class TextInput final : public QObject {
    Q_OBJECT
public:
    // The tracker of a QLineEdit, QTextEdit, QPlainTextEdit or other input-method widget, made on
    // first use and owned by the input. Null for null.
    static TextInput *of(QWidget *input);

    // Null-safe shortcuts for inputs that may not have a tracker yet (then: no composition).
    [[nodiscard]] static bool isComposing(const QWidget *input);
    [[nodiscard]] static QString currentText(QWidget *input);

    [[nodiscard]] QWidget *input() const { return input_; }
    // The committed text with the composition in progress standing at the cursor.
    [[nodiscard]] QString text() const;
    // The text without the composition (the widget's own text).
    [[nodiscard]] QString committedText() const;
    // The composition in progress; empty when none.
    [[nodiscard]] QString markedText() const { return preedit_; }
    [[nodiscard]] bool isComposing() const { return !preedit_.isEmpty(); }
    // The input language of the keyboard typing into this input (the phone's text input mode):
    // "zh-Hans" or "en-US", see Keyboard::primaryLanguage().
    [[nodiscard]] QString primaryLanguage() const;

    // Cuts the committed text to its first `maxLength` UTF-16 units, unless a composition is in
    // progress; a surrogate pair is never split (its first half goes too). True when it cut.
    bool cutToLength(int maxLength);

signals:
    // After every change of text(): typing, a commit, a change of the composition, or a text set
    // by the program.
    void textChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit TextInput(QWidget *input);
    void widgetTextChanged();
    [[nodiscard]] int cursorPosition() const;

    QPointer<QWidget> input_;
    QString preedit_;
    // While an input method event is being delivered to the input.
    bool delivering_ = false;
};
