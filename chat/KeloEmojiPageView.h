#pragma once

#include "platform/ui/WeakDelegate.h"

#include <QList>
#include <QPixmap>
#include <QSizeF>
#include <QStringList>
#include <QWidget>

#include "uikit/QX_KitButton.h"

class KeloEmojiPageView;

// A cell of an emoji page. The pages lie in a horizontal pager, so a press is left to the pager
// (which turns the page when the finger moves) and only a tap clicks the cell.
class KeloEmojiCellButton final : public QX_KitButton {
    Q_OBJECT
public:
    explicit KeloEmojiCellButton(QWidget *parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
};

class KeloEmojiPageViewDelegate {
public:
    virtual ~KeloEmojiPageViewDelegate() = default;
    virtual void emojiPageView(KeloEmojiPageView *pageView, const QString &emoji) {
        Q_UNUSED(pageView) Q_UNUSED(emoji)
    }
    virtual void emojiPageViewDidPressBackSpace(KeloEmojiPageView *pageView) { Q_UNUSED(pageView) }
};

// One page of the emoji keyboard: a grid of rows × columns cells holding the page's emoji in
// order, with the backspace in the bottom-right cell (so a short last page leaves empty cells
// between its last emoji and the backspace).
class KeloEmojiPageView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBackSpaceTag = 10;

    KeloEmojiPageView(const QRect &frame, const QPixmap &backSpaceButtonImage, const QSizeF &buttonSize, unsigned rows,
                      unsigned columns, QWidget *parent = nullptr);

    void setButtonTexts(const QStringList &buttonTexts, const QString &category);
    void setDelegate(KeloEmojiPageViewDelegate *delegate) { delegate_ = delegate; }
    [[nodiscard]] KeloEmojiPageViewDelegate *delegate() const { return delegate_.get(); }

    [[nodiscard]] QList<QX_KitButton *> buttons() const { return buttons_; }
    [[nodiscard]] QX_KitButton *backSpaceButton() const;
    [[nodiscard]] unsigned rows() const { return rows_; }
    [[nodiscard]] unsigned columns() const { return columns_; }
    [[nodiscard]] QSizeF buttonSize() const { return buttonSize_; }
    [[nodiscard]] QString category() const { return category_; }
    // The frame of a cell (snapped to whole points).
    [[nodiscard]] QRect cellFrame(int index) const;

private:
    QX_KitButton *makeButton(int cell);

    QPixmap backSpaceButtonImage_;
    QSizeF buttonSize_;
    unsigned rows_ = 3;
    unsigned columns_ = 7;
    QString category_;
    QList<QX_KitButton *> buttons_;
    WeakDelegate<KeloEmojiPageViewDelegate> delegate_;
};
