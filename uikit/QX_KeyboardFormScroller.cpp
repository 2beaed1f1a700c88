#include "uikit/QX_KeyboardFormScroller.h"

#include "platform/ui/Keyboard.h"
#include "platform/ui/ScrollView.h"

#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

#include <limits>

namespace {
// A row spans most of the form's width; narrower widgets are parts of a row.
constexpr double kRowWidthShare = 0.8;
// Room kept above and below the caret's line.
constexpr int kCaretMargin = 8;
}  // namespace

QX_KeyboardFormScroller::QX_KeyboardFormScroller(ScrollView *form) : QObject(form), form_(form) {
    // After the keyboard has told the screens (its will-notifications), so a screen that moves
    // its form for the keyboard itself has done so, and at once: the form is never left with the
    // room of a keyboard that has gone.
    connect(&Keyboard::shared(), &Keyboard::changed, this, &QX_KeyboardFormScroller::follow);
}

void QX_KeyboardFormScroller::leaveAlone(QWidget *input) {
    leftAlone_.append(input);
}

QRect QX_KeyboardFormScroller::contentRect(const QWidget *widget) const {
    const QPoint topLeft = widget->mapTo(form_.data(), QPoint(0, 0)) + form_->contentOffset();
    return {topLeft, widget->size()};
}

QWidget *QX_KeyboardFormScroller::rowOf(QWidget *input) const {
    const int rowWidth = int(form_->width() * kRowWidthShare);
    QWidget *row = input;
    while (row->width() < rowWidth && row->parentWidget() && row->parentWidget()->parentWidget() &&
           row->parentWidget()->parentWidget() != form_) {
        row = row->parentWidget();
    }
    return row;
}

QRect QX_KeyboardFormScroller::wantedRect(const QWidget *input) const {
    if (!form_ || !input || !form_->isAncestorOf(input)) {
        return {};
    }
    QWidget *row = rowOf(const_cast<QWidget *>(input));
    const QRect rowRect = contentRect(row);
    const int rowWidth = int(form_->width() * kRowWidthShare);
    // The nearest row below, among the row's siblings, else among those of its containers.
    for (QWidget *level = row; level->parentWidget() && level->parentWidget() != form_;
         level = level->parentWidget()) {
        const QRect levelRect = contentRect(level);
        QRect nearest;
        int nearestTop = std::numeric_limits<int>::max();
        for (QWidget *sibling : level->parentWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (sibling == level || sibling->isHidden() || sibling->width() < rowWidth || sibling->height() < 2) {
                continue;
            }
            const QRect rect = contentRect(sibling);
            if (rect.top() >= levelRect.bottom() - 1 && rect.top() < nearestTop) {
                nearest = rect;
                nearestTop = rect.top();
            }
        }
        if (!nearest.isNull()) {
            // The next row whole; of a tall block (a group of rows) as much as the edited row is high.
            if (nearest.height() > 2 * rowRect.height()) {
                nearest.setHeight(rowRect.height());
            }
            return rowRect.united(nearest);
        }
    }
    return rowRect;
}

void QX_KeyboardFormScroller::follow() {
    if (!form_) {
        return;
    }
    QWidget *input = Keyboard::shared().input();
    const QRect keys = Keyboard::shared().frameIn(form_->window());
    if (!input || keys.isEmpty() || !form_->isAncestorOf(input) || leftAlone_.contains(input)) {
        watchCaret(nullptr);
        release();
        return;
    }
    watchCaret(input);
    const int formTop = form_->mapTo(form_->window(), QPoint(0, 0)).y();
    const int visibleHeight = keys.top() - formTop;
    const int covered = form_->height() - visibleHeight;
    if (!holding_) {
        ownInset_ = form_->contentInset();
        holding_ = true;
    }
    form_->setContentInset(ownInset_ + QMargins(0, 0, 0, qMax(0, covered)));

    const QRect wanted = wantedRect(input);
    const QPoint offset = form_->contentOffset();
    int y = offset.y();
    if (wanted.bottom() + 1 > y + visibleHeight) {
        y = wanted.bottom() + 1 - visibleHeight;
    }
    if (wanted.top() < y) {
        y = wanted.top();
    }
    // A box taller than the room: the line being typed shows, wherever it is in the box.
    if (const QRect caret = caretRect(input); !caret.isEmpty() && wanted.height() > visibleHeight) {
        if (caret.bottom() + 1 + kCaretMargin > y + visibleHeight) {
            y = caret.bottom() + 1 + kCaretMargin - visibleHeight;
        }
        if (caret.top() - kCaretMargin < y) {
            y = caret.top() - kCaretMargin;
        }
    }
    y = qBound(form_->minimumContentOffset().y(), y, form_->maximumContentOffset().y());
    if (y != offset.y()) {
        form_->setContentOffset(QPoint(offset.x(), y), true);
    }
}

void QX_KeyboardFormScroller::watchCaret(QWidget *input) {
    auto *box = qobject_cast<QTextEdit *>(input);
    auto *plain = qobject_cast<QPlainTextEdit *>(input);
    if (!box && !plain) {
        input = nullptr;
    }
    if (input == caretInput_) {
        return;
    }
    QObject::disconnect(caretConnection_);
    caretInput_ = input;
    if (box) {
        caretConnection_ = connect(box, &QTextEdit::cursorPositionChanged, this, &QX_KeyboardFormScroller::follow);
    } else if (plain) {
        caretConnection_ =
            connect(plain, &QPlainTextEdit::cursorPositionChanged, this, &QX_KeyboardFormScroller::follow);
    }
}

QRect QX_KeyboardFormScroller::caretRect(const QWidget *input) const {
    QRect caret;
    QWidget *viewport = nullptr;
    if (const auto *box = qobject_cast<const QTextEdit *>(input)) {
        caret = box->cursorRect();
        viewport = box->viewport();
    } else if (const auto *plain = qobject_cast<const QPlainTextEdit *>(input)) {
        caret = plain->cursorRect();
        viewport = plain->viewport();
    }
    if (!viewport || caret.isEmpty()) {
        return {};
    }
    // The box scrolls its own text to keep the caret in it: the caret is where the box shows it.
    return {viewport->mapTo(form_.data(), caret.topLeft()) + form_->contentOffset(), caret.size()};
}

void QX_KeyboardFormScroller::release() {
    if (!holding_ || !form_) {
        return;
    }
    holding_ = false;
    form_->setContentInset(ownInset_);
    const QPoint offset = form_->contentOffset();
    const int y = qBound(form_->minimumContentOffset().y(), offset.y(), form_->maximumContentOffset().y());
    if (y != offset.y()) {
        form_->setContentOffset(QPoint(offset.x(), y), true);
    }
}
