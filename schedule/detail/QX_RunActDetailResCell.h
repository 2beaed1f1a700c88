#pragma once

#include "platform/ui/TableViewCell.h"

class ImageView;
class QLabel;

// A resource row with an 80 × 80 picture at (10, 10) in a 1-point border, a title (14 pt) at
// (100, 10) and a detail text (12 pt, any number of lines) at (100, 40), both as wide as the
// screen less 110 points. No screen shows it.
class QX_RunActDetailResCell final : public TableViewCell {
    Q_OBJECT
public:
    explicit QX_RunActDetailResCell(const QString &reuseIdentifier, QWidget *parent = nullptr);

    [[nodiscard]] ImageView *imgView() const { return image_; }
    [[nodiscard]] QLabel *titleLabel() const { return title_; }
    [[nodiscard]] QLabel *detailLabel() const { return detail_; }

private:
    ImageView *image_ = nullptr;
    QLabel *title_ = nullptr;
    QLabel *detail_ = nullptr;
};
