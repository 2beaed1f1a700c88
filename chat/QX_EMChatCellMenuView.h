#pragma once

#include "chat/QX_EMBaseView.h"
#include "platform/ui/IndexPath.h"

#include <QPointer>
#include "uikit/QX_KitButton.h"


// The receiver of the long-press menu's choices (the message table); each gets the row.
class QX_EMChatCellMenuViewDelegate {
public:
    virtual ~QX_EMChatCellMenuViewDelegate() = default;
    virtual void deleteMessage(const IndexPath &indexPath) { Q_UNUSED(indexPath) }
    virtual void forwardMessage(const IndexPath &indexPath) { Q_UNUSED(indexPath) }
    virtual void copyMessage(const IndexPath &indexPath) { Q_UNUSED(indexPath) }
    virtual void collectMessage(const IndexPath &indexPath) { Q_UNUSED(indexPath) }
    virtual void playVideoMessage(const IndexPath &indexPath) { Q_UNUSED(indexPath) }
    virtual void downloadFileMessage(const IndexPath &indexPath) { Q_UNUSED(indexPath) }
};

// The long-press menu of a chat message: a half-transparent black cover over the whole screen
// (a tap on it closes the menu) with up to four stacked items, "复制" (tag 500), "转发" (501),
// "删除" (502) and "收藏" (503, always hidden). Pictures, videos, locations and files (view
// types 1, 2 and 7) hide "复制"; cards and voice messages (4 and 5) also hide "转发". A hidden
// item keeps its place. Item 501 reads "下载" for a file, and "播放" for a video, that is not on
// the device. A choice closes the menu first, then tells the delegate by the item's title. While it
// is up it holds the keyboard (Overlay): Escape closes it.
class QX_EMChatCellMenuView final : public QX_EMBaseView {
    Q_OBJECT
public:
    static constexpr int kCopyTag = 500;
    static constexpr int kForwardTag = 501;
    static constexpr int kDeleteTag = 502;
    static constexpr int kCollectTag = 503;

    QX_EMChatCellMenuView(const QRectF &frame, quint64 messageType, const IndexPath &messageIndexPath,
                          QWidget *parent = nullptr);

    void setMenuDelegate(QX_EMChatCellMenuViewDelegate *delegate) { menuDelegate_ = delegate; }
    [[nodiscard]] QX_EMChatCellMenuViewDelegate *menuDelegate() const { return menuDelegate_.get(); }

    // Kind 1 (file) retitles item 501 "下载", kind 0 (video) "播放", when no file exists at the path.
    void setupForwardTitleType(int type, const QString &msgLocalPath);
    void disMissMenu();
    void menuClick(QX_KitButton *button);

    [[nodiscard]] IndexPath msgIndexPath() const { return msgIndexPath_; }
    [[nodiscard]] quint64 mType() const { return mType_; }
    [[nodiscard]] QX_KitButton *msgCopyBtn() const { return msgCopyBtn_; }
    [[nodiscard]] QX_KitButton *forwardBtn() const { return forwardBtn_; }
    [[nodiscard]] QX_KitButton *deleBtn() const { return deleBtn_; }
    [[nodiscard]] QX_KitButton *collectBtn() const { return collectBtn_; }
    // The titles of the items shown, top to bottom.
    [[nodiscard]] QStringList shownTitles() const;

private:
    void layoutAllSubViews();
    void setMenuViewWith(quint64 type);
    void refreshMenuSubViews();

    QRectF defaultFrame_;
    double width_ = 0;
    double btnY_ = 0;
    IndexPath msgIndexPath_;
    quint64 mType_ = 0;
    WeakDelegate<QX_EMChatCellMenuViewDelegate> menuDelegate_;
    QPointer<QX_KitButton> msgCopyBtn_;
    QPointer<QX_KitButton> forwardBtn_;
    QPointer<QX_KitButton> deleBtn_;
    QPointer<QX_KitButton> collectBtn_;
    bool dismissed_ = false;
};
