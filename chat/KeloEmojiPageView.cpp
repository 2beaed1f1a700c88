/*
 * Lays out one page of emoji as a grid of buttons with a backspace in the last cell, and reports
 * taps to a delegate. Filling the page either rebuilds the buttons or, when their number already
 * fits, just changes the titles, so that a page can be reused cheaply for another part of the
 * list. A button's click starts in its tap recognizer, because the button itself ignores mouse
 * events.
 */
#include "chat/KeloEmojiPageView.h"

#include "uikit/QX_KitTapRecognizer.h"
#include "uikit/UIView_Common.h"

#include <QMouseEvent>
#include <QtMath>

namespace {

QFont emojiPageFont() {
    QFont font(QStringLiteral("Noto Color Emoji"));
    font.setPixelSize(32);
    return font;
}

}  // namespace

// The recognizer's click() emits the clicked signal that the page connects to.
KeloEmojiCellButton::KeloEmojiCellButton(QWidget *parent) : QX_KitButton(parent) {
    new QX_KitTapRecognizer(this, [this](QX_KitTapRecognizer *) { click(); });
}

// Qt passes an ignored mouse event on to the parent widget. Skipping the base class also keeps the
// button's own press and release handling from adding a second click to the recognizer's.
void KeloEmojiCellButton::mousePressEvent(QMouseEvent *event) {
    event->ignore();
}

void KeloEmojiCellButton::mouseReleaseEvent(QMouseEvent *event) {
    event->ignore();
}

void KeloEmojiCellButton::mouseDoubleClickEvent(QMouseEvent *event) {
    event->ignore();
}

KeloEmojiPageView::KeloEmojiPageView(const QRect &frame, const QPixmap &backSpaceButtonImage,
                                     const QSizeF &buttonSize, unsigned rows, unsigned columns, QWidget *parent)
    : QWidget(parent), backSpaceButtonImage_(backSpaceButtonImage), buttonSize_(buttonSize), rows_(rows),
      columns_(columns) {
    setGeometry(frame);
}

// Spreads the space left by the cells evenly, with half a gap at each edge. At a width of 320 with
// 7 columns of 45, the gap is 5 / 7 = 0.71, so column 1 starts at 0.36 + 45.71 = 46.07, rounded to
// 46. Index 9 is column 2 of row 1.
QRect KeloEmojiPageView::cellFrame(int index) const {
    const double w = width();
    const double h = height();
    const double bw = buttonSize_.width();
    const double bh = buttonSize_.height();
    const double gap = (w - columns_ * bw) / columns_;
    const double vgap = (h - rows_ * bh) / rows_;
    const int column = index % int(columns_);
    const int row = index / int(columns_);
    const double x = gap / 2 + column * (gap + bw);
    const double y = vgap / 2 + row * (vgap + bh);
    return QRect(qRound(x), qRound(y), qRound(bw), qRound(bh));
}

QX_KitButton *KeloEmojiPageView::makeButton(int cell) {
    auto *button = new KeloEmojiCellButton(this);
    button->setGeometry(cellFrame(cell));
    // Keeps a tap from taking the keyboard focus away from the widget that has it.
    button->setFocusPolicy(Qt::NoFocus);
    button->show();
    return button;
}

// Searches by tag, since the button's place in the list depends on the number of emoji; null until
// the page is first filled.
QX_KitButton *KeloEmojiPageView::backSpaceButton() const {
    for (QX_KitButton *button : buttons_) {
        if (UIView_Common::tag(button) == kBackSpaceTag) {
            return button;
        }
    }
    return nullptr;
}

// Expects at most rows × columns - 1 texts, as a further one would share the backspace's cell.
void KeloEmojiPageView::setButtonTexts(const QStringList &buttonTexts, const QString &category) {
    category_ = category;
    // The extra one is the backspace: 20 texts match 21 buttons and are just retitled, while a
    // last page of 5 needs 6 and is rebuilt.
    if (buttons_.size() != buttonTexts.size() + 1) {
        for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            child->hide();
            // Deletion waits for the event loop, so a button whose click is still being handled is
            // not destroyed under its caller.
            child->deleteLater();
        }
        buttons_.clear();
        for (int i = 0; i < buttonTexts.size(); ++i) {
            QX_KitButton *button = makeButton(i);
            button->setFont(emojiPageFont());
            button->setTitle(buttonTexts.at(i));
            // Reads the title at the time of the click, because a reused button may have been
            // given another emoji since.
            connect(button, &QAbstractButton::clicked, this, [this, button] {
                if (KeloEmojiPageViewDelegate *d = delegate()) {
                    d->emojiPageView(this, button->title());
                }
            });
            buttons_.append(button);
        }
        QX_KitButton *back = makeButton(int(rows_ * columns_) - 1);
        back->setImage(backSpaceButtonImage_);
        back->setObjectName(QStringLiteral("emojiBackSpace"));
        UIView_Common::setTag(back, kBackSpaceTag);
        connect(back, &QAbstractButton::clicked, this, [this] {
            if (KeloEmojiPageViewDelegate *d = delegate()) {
                d->emojiPageViewDidPressBackSpace(this);
            }
        });
        buttons_.append(back);
        return;
    }
    for (int i = 0; i < buttonTexts.size(); ++i) {
        buttons_.at(i)->setTitle(buttonTexts.at(i));
    }
}
