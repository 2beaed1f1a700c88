#pragma once

#include "training/QX_FindTrainMyEntity.h"
#include "training/QX_FindTrainRowCell.h"

// The course row of the user's booked and collected courses: the price at the bottom right.
class QX_FindTrainMyCell final : public QX_FindTrainRowCell {
    Q_OBJECT
public:
    explicit QX_FindTrainMyCell(const QString &reuseIdentifier);

    void getValueForFindTrainCell(const QX_FindTrainMyEntity &entity);
};
