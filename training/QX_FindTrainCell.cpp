/*
 * Maps a found course onto the shared row cell, passing 20 to its base once and the entity's texts
 * to fill on each call.
 */
#include "training/QX_FindTrainCell.h"

QX_FindTrainCell::QX_FindTrainCell(const QString &reuseIdentifier) : QX_FindTrainRowCell(reuseIdentifier, 20) {}

void QX_FindTrainCell::getValueForFindTrainCell(const QX_FindTrainEntity &entity) {
    // A missing count still shows the count line.
    fill({entity.courseName, entity.companyName, entity.classType, entity.coursePrice, entity.isOverdue,
          entity.browseCnt.isNull() ? QString(QLatin1String("")) : entity.browseCnt});
}
