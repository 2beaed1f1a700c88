#pragma once

#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/WeakDelegate.h"

#include <QRectF>

class QX_KitButton;
class QX_RunningRootCell;

class QX_RunningRootCellDelegate {
public:
    virtual ~QX_RunningRootCellDelegate() = default;
    virtual void runningRootCellAddButtonClicked(QX_KitButton *button, QX_RunningRootCell *cell) {
        Q_UNUSED(button) Q_UNUSED(cell)
    }
};

// One hour slot of the week grid: the shade of the elapsed part of the hour (`bgView`), the
// current-time line inside it (`bgLineView`), the slot's "+" (`addBtn`) and its grid lines.
class QX_RunningRootCell final : public CollectionViewCell {
    Q_OBJECT
public:
    // `unit`: the slot's side in points.
    explicit QX_RunningRootCell(double unit, QWidget *parent = nullptr);

    [[nodiscard]] QWidget *bgView() const { return bgView_; }
    [[nodiscard]] QWidget *bgLineView() const { return bgLineView_; }
    [[nodiscard]] QX_KitButton *addBtn() const { return addBtn_; }
    void setDelegate(QX_RunningRootCellDelegate *delegate) { delegate_ = delegate; }

    // The grid item this cell shows (set by the grid's data source).
    [[nodiscard]] int item() const { return item_; }
    void setItem(int item);

    // Frames in points: the shade in the cell, the line in the shade.
    [[nodiscard]] QRectF bgViewFrame() const { return bgViewFrame_; }
    void setBgViewFrame(const QRectF &frame);
    [[nodiscard]] QRectF bgLineViewFrame() const { return bgLineViewFrame_; }
    void setBgLineViewFrame(const QRectF &frame);
    [[nodiscard]] double unit() const { return unit_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void addBtnClicked();

    double unit_ = 0;
    int item_ = -1;
    QWidget *bgView_ = nullptr;
    QWidget *bgLineView_ = nullptr;
    QX_KitButton *addBtn_ = nullptr;
    QRectF bgViewFrame_;
    QRectF bgLineViewFrame_;
    WeakDelegate<QX_RunningRootCellDelegate> delegate_;
};
