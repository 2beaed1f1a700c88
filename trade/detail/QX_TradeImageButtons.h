#pragma once

#include "platform/ui/WeakDelegate.h"

#include <QRect>
#include <QWidget>

class QX_ImageButton;

class QX_TradeImageButtonsDelegate {
public:
    virtual ~QX_TradeImageButtonsDelegate() = default;
    virtual void contactButtonClick() {}
    virtual void collectButtonClick() {}
};

// The bottom bar of the trade post details: 联系 (tag 10) and 收藏 (tag 11) side by side, each
// with its picture over its title, on the bar's pattern that shows in the 1-point strip above
// them and the 2-point gap between them. The user's own post gets the one-button form: the
// collect button alone, full width, 1 point shorter than the bar.
class QX_TradeImageButtons final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kContactTag = 10;
    static constexpr int kCollectTag = 11;

    explicit QX_TradeImageButtons(const QRect &frame, QWidget *parent = nullptr);

    void setDelegate(QX_TradeImageButtonsDelegate *delegate) { delegate_ = delegate; }
    // 0: the one-button form; 1: the collected look; anything else changes nothing.
    void setupTradeImageButtonWithType(qint64 type);
    // YES: "取消收藏" with "shoucang (2)"; NO: "收藏" with "shoucang (1)".
    void collectButtonClickChangeIsSelected(bool selected);
    void imageButtonClick(QX_ImageButton *sender);

    [[nodiscard]] QRect defaultFrame() const { return defaultFrame_; }
    // Null once the one-button form removed it.
    [[nodiscard]] QX_ImageButton *conButton() const { return conButton_; }
    [[nodiscard]] QX_ImageButton *collButton() const { return collButton_; }
    // The bundle image the collect button shows.
    [[nodiscard]] QString collectImageName() const { return collectImageName_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QX_ImageButton *button(const QString &title, const QString &imageName, int tag);
    static void placeInside(QX_ImageButton *button);

    QRect defaultFrame_;
    WeakDelegate<QX_TradeImageButtonsDelegate> delegate_;
    QX_ImageButton *conButton_ = nullptr;
    QX_ImageButton *collButton_ = nullptr;
    QString collectImageName_;
};
