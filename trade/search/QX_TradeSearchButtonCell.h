#pragma once

#include "platform/ui/TableViewCell.h"

class ImageView;
class QLabel;

// One option of a filter drop-down list: the option's text on the left and, for the current
// choice, a check mark on the right with the text turned orange. The trade filter bar and the
// training filter bar both list their options with it.
class QX_TradeSearchButtonCell final : public TableViewCell {
    Q_OBJECT
public:
    // The parts are laid out for rows `cellHeight` tall, whatever height the table gives.
    QX_TradeSearchButtonCell(Style style, const QString &reuseIdentifier, double cellHeight,
                             QWidget *parent = nullptr);

    void getValueSearchButtonCellWithTitle(const QString &title, bool isSelect);

    [[nodiscard]] QLabel *titleLabel() const { return titleLabel_; }
    [[nodiscard]] ImageView *selectImageView() const { return selectImageView_; }

    // The title's colour when the option is not the chosen one (grey 0.4) and when it is.
    [[nodiscard]] static QColor normalColor();
    [[nodiscard]] static QColor selectedColor();

protected:
    void layoutSubviews() override;

private:
    // Places the check mark and the text for rows of height h across the current width.
    void layoutCellSubViewsWithHeight(double h);

    double cellHeight_ = 0;
    QLabel *titleLabel_ = nullptr;
    ImageView *selectImageView_ = nullptr;
};
