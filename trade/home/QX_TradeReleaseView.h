#pragma once

#include "platform/ui/WeakDelegate.h"

#include <QRect>
#include <QWidget>

class QX_KitButton;

class QX_TradeReleaseViewDelegate {
public:
    virtual ~QX_TradeReleaseViewDelegate() = default;
    // 0: release a sell post; 1: release an ask-to-buy post.
    virtual void releaseMenuViewClick(qint64 index) { Q_UNUSED(index) }
};

// The floating release button of the trade home, near the bottom right of the frame it is given
// (only the frame's size counts). A tap unfolds the sell and ask-to-buy buttons above it, in
// steps of 60 points; a choice tells the delegate and folds the menu; a second tap on the
// floating button folds it. It takes touches only inside its own frame, so the list around it
// stays usable.
class QX_TradeReleaseView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSellTag = 120;
    static constexpr int kBuyTag = 121;
    static constexpr int kReleaseTag = 122;

    explicit QX_TradeReleaseView(const QRect &frame, QWidget *parent = nullptr);

    void setDelegate(QX_TradeReleaseViewDelegate *delegate) { delegate_ = delegate; }
    // Unfolds, or folds when unfolded.
    void setupReleaseView();
    void disappear();
    void releaseMenuView(QX_KitButton *sender);

    [[nodiscard]] QRect defaultFrame() const { return defaultFrame_; }
    [[nodiscard]] bool isShow() const { return isShow_; }
    [[nodiscard]] QX_KitButton *sellBtn() const { return sellBtn_; }
    [[nodiscard]] QX_KitButton *buyBtn() const { return buyBtn_; }
    [[nodiscard]] QX_KitButton *releaseBtn() const { return releaseBtn_; }
    // The bundle image the floating button shows: "release" folded, "releaseDele" unfolded.
    [[nodiscard]] QString releaseImageName() const { return releaseImageName_; }

private:
    QX_KitButton *button(int index, const QString &imageName);
    void setReleaseImage(const QString &name);

    QRect defaultFrame_;
    bool isShow_ = false;
    WeakDelegate<QX_TradeReleaseViewDelegate> delegate_;
    QX_KitButton *sellBtn_ = nullptr;
    QX_KitButton *buyBtn_ = nullptr;
    QX_KitButton *releaseBtn_ = nullptr;
    QString releaseImageName_;
};
