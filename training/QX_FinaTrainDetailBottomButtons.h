#pragma once

#include "platform/ui/WeakDelegate.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include "uikit/QX_ImageButton.h"

// Receives the taps of the course page's bar; a method left as it is does nothing.
class QX_FinaTrainDetailBottomButtonsDelegate {
public:
    virtual ~QX_FinaTrainDetailBottomButtonsDelegate() = default;
    virtual void applicationBtnAction() {}
    virtual void collectBtnAction() {}
    virtual void contactBtnAction() {}
};

// The bar under a course: "预约报名" (tag 50), the collect button (tag 51) and "联系" (tag 52), three
// white buttons side by side on a light grey strip. It shows the booked and collected looks and
// hands every tap to its delegate; it sends nothing itself.
class QX_FinaTrainDetailBottomButtons final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBarHeight = 50;
    // What setupTradeImageButtonWithType marks.
    static constexpr int kMarkBooked = 0;
    static constexpr int kMarkCollected = 1;

    explicit QX_FinaTrainDetailBottomButtons(const QRect &frame, QWidget *parent = nullptr);

    // kMarkBooked titles the book button "已预约"; kMarkCollected gives the collected look; any
    // other value changes nothing.
    void setupTradeImageButtonWithType(int type);
    // YES: "取消收藏" with "shoucang (2)"; NO: "收藏" with "shoucang (1)".
    void collectButtonClickChangeIsSelected(bool selected);

    void setDelegate(QX_FinaTrainDetailBottomButtonsDelegate *delegate) { delegate_ = delegate; }

    [[nodiscard]] QX_ImageButton *applyButton() const { return applyButton_; }
    [[nodiscard]] QX_ImageButton *collButton() const { return collButton_; }
    [[nodiscard]] QX_ImageButton *conButton() const { return conButton_; }
    [[nodiscard]] QString collectImageName() const { return collectImageName_; }

private:
    QX_ImageButton *makeButton(int index, int tag, const QString &title, const QString &image);
    void buttonClicked(int tag);

    QPointer<QX_ImageButton> applyButton_;
    QPointer<QX_ImageButton> collButton_;
    QPointer<QX_ImageButton> conButton_;
    QString collectImageName_;
    WeakDelegate<QX_FinaTrainDetailBottomButtonsDelegate> delegate_;
};
