#include "platform/ui/TextInput.h"

#include "platform/ui/Keyboard.h"

#include <QCoreApplication>
#include <QEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextEdit>

TextInput *TextInput::of(QWidget *input) {
    if (!input) {
        return nullptr;
    }
    if (auto *tracker = input->findChild<TextInput *>(QString(), Qt::FindDirectChildrenOnly)) {
        return tracker;
    }
    return new TextInput(input);
}

bool TextInput::isComposing(const QWidget *input) {
    const auto *tracker =
        input ? input->findChild<const TextInput *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    return tracker && tracker->isComposing();
}

QString TextInput::currentText(QWidget *input) {
    if (!input) {
        return {};
    }
    return of(input)->text();
}

TextInput::TextInput(QWidget *input) : QObject(input), input_(input) {
    setObjectName(QStringLiteral("textInput"));
    input->installEventFilter(this);
    if (auto *line = qobject_cast<QLineEdit *>(input)) {
        connect(line, &QLineEdit::textChanged, this, &TextInput::widgetTextChanged);
    } else if (auto *text = qobject_cast<QTextEdit *>(input)) {
        connect(text, &QTextEdit::textChanged, this, &TextInput::widgetTextChanged);
    } else if (auto *plain = qobject_cast<QPlainTextEdit *>(input)) {
        connect(plain, &QPlainTextEdit::textChanged, this, &TextInput::widgetTextChanged);
    }
}

QString TextInput::committedText() const {
    if (!input_) {
        return {};
    }
    if (const auto *line = qobject_cast<const QLineEdit *>(input_)) {
        return line->text();
    }
    if (const auto *text = qobject_cast<const QTextEdit *>(input_)) {
        return text->toPlainText();
    }
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(input_)) {
        return plain->toPlainText();
    }
    return input_->inputMethodQuery(Qt::ImSurroundingText).toString();
}

int TextInput::cursorPosition() const {
    if (const auto *line = qobject_cast<const QLineEdit *>(input_)) {
        return line->cursorPosition();
    }
    if (const auto *text = qobject_cast<const QTextEdit *>(input_)) {
        return text->textCursor().position();
    }
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(input_)) {
        return plain->textCursor().position();
    }
    return input_ ? input_->inputMethodQuery(Qt::ImCursorPosition).toInt() : 0;
}

QString TextInput::primaryLanguage() const {
    return Keyboard::shared().primaryLanguage();
}

QString TextInput::text() const {
    QString text = committedText();
    if (!preedit_.isEmpty()) {
        text.insert(qBound(0, cursorPosition(), int(text.size())), preedit_);
    }
    return text;
}

bool TextInput::cutToLength(int maxLength) {
    if (!input_ || maxLength < 0 || isComposing()) {
        return false;
    }
    const QString committed = committedText();
    if (committed.size() <= maxLength) {
        return false;
    }
    int keep = maxLength;
    if (keep > 0 && committed.at(keep - 1).isHighSurrogate()) {
        --keep;
    }
    if (auto *line = qobject_cast<QLineEdit *>(input_)) {
        line->setText(committed.left(keep));
        return true;
    }
    QTextDocument *document = nullptr;
    if (auto *text = qobject_cast<QTextEdit *>(input_)) {
        document = text->document();
    } else if (auto *plain = qobject_cast<QPlainTextEdit *>(input_)) {
        document = plain->document();
    }
    if (!document) {
        return false;
    }
    QTextCursor cursor(document);
    cursor.setPosition(keep);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    return true;
}

void TextInput::widgetTextChanged() {
    if (delivering_) {
        return;  // reported once the input method event has been taken in
    }
    // Text set by the program, or typed keys: a composition does not outlive either.
    preedit_.clear();
    emit textChanged();
}

bool TextInput::eventFilter(QObject *watched, QEvent *event) {
    if (watched != input_ || delivering_) {
        return QObject::eventFilter(watched, event);
    }
    if (event->type() == QEvent::InputMethod) {
        // The event holds the whole composition as it stands after it. Screens that listen to the
        // widget's own textChanged see the new state while the widget takes the commit in, and
        // listeners of this tracker are told once the widget has taken all of it in.
        const auto *ime = static_cast<QInputMethodEvent *>(event);
        const QString before = text();
        preedit_ = ime->preeditString();
        Keyboard::shared().noteInputMethodText(preedit_, ime->commitString());
        QPointer<TextInput> self(this);
        delivering_ = true;
        QCoreApplication::sendEvent(watched, event);
        if (!self) {
            return true;
        }
        delivering_ = false;
        if (text() != before) {
            emit textChanged();
        }
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        Keyboard::shared().noteTypedKeys(static_cast<QKeyEvent *>(event)->text());
    }
    if (event->type() == QEvent::FocusOut && !preedit_.isEmpty()) {
        // Losing the focus ends the composition (the input method commits or drops it).
        preedit_.clear();
        emit textChanged();
    }
    return QObject::eventFilter(watched, event);
}
