#pragma once

#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/WeakDelegate.h"
#include "uikit/QX_ImageButton.h"

#include <QPointer>

class ImageView;
class QX_IndexLongPressGestureRecognizer;

class QX_RunActDetailResCltCellDelegate {
public:
    virtual ~QX_RunActDetailResCltCellDelegate() = default;
    // A long press on a thumbnail; the recogniser carries the cell's index path.
    virtual void longPressClick(QX_IndexLongPressGestureRecognizer *recognizer) { Q_UNUSED(recognizer) }
    // The delete badge of the thumbnail in that row was tapped.
    virtual void deleteActMomentWithIndex(int row) { Q_UNUSED(row) }
    virtual void cancelDelete() {}
};

// One resource thumbnail of a photo grid: a w × w picture at the top left on white with a
// 1-point border, w = (screen width − 40) / 3; a long press reports the cell's index path, and a
// delete badge can be put on it. No screen shows it: the activity's detail view answers its
// delegate but makes none.
class QX_RunActDetailResCltCell final : public CollectionViewCell {
    Q_OBJECT
public:
    static constexpr int kDeleteTagBase = 2000;

    explicit QX_RunActDetailResCltCell(QWidget *parent = nullptr);

    void setDelegate(QX_RunActDetailResCltCellDelegate *delegate) { delegate_ = delegate; }
    void setIndexPath(const IndexPath &path);
    [[nodiscard]] IndexPath indexPath() const;
    // The side of the picture.
    [[nodiscard]] static int imageSide();

    // Puts the delete badge on: (w + 9) × (w + 9) at the top left, its image "iconfont_guanbi" at
    // (w − 9, −9, 18, 18), tag 2000 + row.
    void setDelete();
    void removeDelete();
    void cancelDeleteClick();

    [[nodiscard]] ImageView *imageView() const { return image_; }
    [[nodiscard]] QX_ImageButton *deleteButton() const { return deleteBtn_; }
    [[nodiscard]] QX_IndexLongPressGestureRecognizer *longPress() const { return longPress_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    WeakDelegate<QX_RunActDetailResCltCellDelegate> delegate_;
    ImageView *image_ = nullptr;
    QPointer<QX_ImageButton> deleteBtn_;
    QX_IndexLongPressGestureRecognizer *longPress_ = nullptr;
};
