#pragma once

#include "training/QX_FindTrainEntity.h"
#include "training/QX_FindTrainRowCell.h"

// The course row of the search results: the price at the top right, "浏览%@次" under it.
class QX_FindTrainCell final : public QX_FindTrainRowCell {
    Q_OBJECT
public:
    explicit QX_FindTrainCell(const QString &reuseIdentifier);

    void getValueForFindTrainCell(const QX_FindTrainEntity &entity);
};
