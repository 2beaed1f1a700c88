#pragma once

#include "platform/ui/WeakDelegate.h"
#include "uikit/QX_KitButton.h"

#include <QList>
#include <QWidget>
#include <functional>

class QLabel;

// The chat screen's side of the more panel.
class viewAddMoreDelegate {
public:
    virtual ~viewAddMoreDelegate() = default;
    // The tapped item; its tag says which (see MessageInputViewAddMore).
    virtual void addMoreItemClick(QX_KitButton *button) { Q_UNUSED(button) }
};

// One item of the more panel: a 50-point icon button whose title is written under it.
class MessageInputViewAddMoreItem final : public QX_KitButton {
    Q_OBJECT
public:
    explicit MessageInputViewAddMoreItem(QWidget *parent = nullptr) : QX_KitButton(parent) {}
    [[nodiscard]] QLabel *titleLabel() const { return titleLabel_; }
    void setTitleLabel(QLabel *label) { titleLabel_ = label; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *titleLabel_ = nullptr;
};

// The grid the input bar shows for its more button, four items to a row: in a single chat
// "相机" (tag 1), "图片" (2), "位置" (3), "小视频" (4), "语音聊天" (5), "视频聊天" (6),
// "名片" (7), "文件" (8); in a circle chat the first four and "名片" with tag 8. A tap reports the
// item to the delegate, the chat screen.
class MessageInputViewAddMore final : public QWidget {
    Q_OBJECT
public:
    MessageInputViewAddMore(const QRect &frame, bool isSingleChat, QWidget *parent = nullptr);

    void setDelegae(viewAddMoreDelegate *delegate) { delegae_ = delegate; }
    [[nodiscard]] viewAddMoreDelegate *delegae() const { return delegae_.get(); }
    void setBtnIndexBlock(std::function<void(int)> block) { btnIndexBlock_ = std::move(block); }

    void addMoreItemClick(QX_KitButton *button);
    void clickedItem() {}

    [[nodiscard]] QList<MessageInputViewAddMoreItem *> items() const { return items_; }
    // The spacing of a panel w points wide: (w − 200) / 5 in single precision.
    [[nodiscard]] static float spacingForWidth(double width);

private:
    void addItemViews(bool isSingleChat);

    WeakDelegate<viewAddMoreDelegate> delegae_;
    std::function<void(int)> btnIndexBlock_;
    QList<MessageInputViewAddMoreItem *> items_;
};
