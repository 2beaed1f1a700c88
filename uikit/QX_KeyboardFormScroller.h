#pragma once

#include <QList>
#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QRect>

class ScrollView;
class QWidget;

// Keeps the text input being edited in a form, and the row after it, above the keyboard and the
// bar on its keys (the keyboard's frame counts the bar): while the keyboard is up for an input
// inside the form, the form may scroll as far down as the keyboard covers it (a bottom content
// inset), and it scrolls, when needed, so that the input's row and the next row show above the
// keyboard (the input's row first when both do not fit). When the keyboard goes, or serves an
// input elsewhere, the form gets its own inset back and stays within its range.
//
// An input's row is the input itself, or its nearest container, that spans most of the form's
// width; the next row is the nearest one below it, looked for among the row's siblings and then
// among those of the containers around it (of a block taller than two rows, its top part as high
// as the edited row). In a text box the line being typed comes first: while the box is taller
// than the room above the keyboard, the form follows its caret.
class QX_KeyboardFormScroller final : public QObject {
    Q_OBJECT
public:
    // Lives as long as `form` (its child).
    explicit QX_KeyboardFormScroller(ScrollView *form);

    // An input that keeps itself in view another way (it is left to that).
    void leaveAlone(QWidget *input);

    // The part of the input's row and the next row that must show, in the form's content
    // coordinates; empty when the input is not in the form.
    [[nodiscard]] QRect wantedRect(const QWidget *input) const;

private:
    void follow();
    void release();
    // Follows the caret of `input` when it is a text box (the caret moves as the text grows).
    void watchCaret(QWidget *input);
    // The caret of a text box, in the form's content coordinates; empty for any other input.
    [[nodiscard]] QRect caretRect(const QWidget *input) const;
    [[nodiscard]] QWidget *rowOf(QWidget *input) const;
    [[nodiscard]] QRect contentRect(const QWidget *widget) const;

    QPointer<ScrollView> form_;
    QList<QPointer<QWidget>> leftAlone_;
    QPointer<QWidget> caretInput_;
    QMetaObject::Connection caretConnection_;
    QMargins ownInset_;
    bool holding_ = false;
};
