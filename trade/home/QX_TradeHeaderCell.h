#pragma once

#include "platform/ui/CollectionViewCell.h"

class ImageView;
class QLabel;

// A category tile of the trade home: its picture in a square 10 points in from the left with
// the tile's width less 20 as its side, and its title below, centred. A tile lower than that
// needs keeps its title whole and makes the picture smaller.
class QX_TradeHeaderCell final : public CollectionViewCell {
    Q_OBJECT
public:
    explicit QX_TradeHeaderCell(QWidget *parent = nullptr);

    void setTile(const QString &title, const QString &imageName);
    [[nodiscard]] ImageView *picImgView() const { return picImgView_; }
    [[nodiscard]] QLabel *titleLabel() const { return titleLabel_; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    ImageView *picImgView_ = nullptr;
    QLabel *titleLabel_ = nullptr;
};
