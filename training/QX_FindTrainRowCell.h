#pragma once

#include "platform/ui/TableViewCell.h"

#include <QString>

class QLabel;

// What the two course rows have in common: the course name, the organisation, the class type and
// the price ("¥%@元" in red), or "课程已结束" with every text in grey for an ended course. The
// labels are made on the first fill; clearAction removes them, so the next fill makes them afresh.
class QX_FindTrainRowCell : public TableViewCell {
    Q_OBJECT
public:
    // The texts of one row; a null browseCnt shows no view count.
    struct Row {
        QString courseName;
        QString companyName;
        QString classType;
        QString coursePrice;
        QString isOverdue;
        QString browseCnt;
    };

    void clearAction();

    [[nodiscard]] QLabel *titleLable() const { return titleLable_; }
    [[nodiscard]] QLabel *subtitleLable() const { return subtitleLable_; }
    [[nodiscard]] QLabel *typeLable() const { return typeLable_; }
    [[nodiscard]] QLabel *coursePriceLable() const { return coursePriceLable_; }
    [[nodiscard]] QLabel *browseLable() const { return browseLable_; }

protected:
    // `priceY`: where the price stands in the row.
    QX_FindTrainRowCell(const QString &reuseIdentifier, int priceY);

    void fill(const Row &row);

private:
    QLabel *label(const QRect &frame, int fontSize, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);

    int priceY_ = 0;
    QLabel *titleLable_ = nullptr;
    QLabel *subtitleLable_ = nullptr;
    QLabel *typeLable_ = nullptr;
    QLabel *coursePriceLable_ = nullptr;
    QLabel *browseLable_ = nullptr;
};
