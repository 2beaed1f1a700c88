/*
 * Fills the shared course row from a booked or collected course.
 */
#include "training/QX_FindTrainMyCell.h"

QX_FindTrainMyCell::QX_FindTrainMyCell(const QString &reuseIdentifier) : QX_FindTrainRowCell(reuseIdentifier, 58) {}

void QX_FindTrainMyCell::getValueForFindTrainCell(const QX_FindTrainMyEntity &entity) {
    // The values are matched by position, so their order matters; the last one stays empty.
    fill({entity.courseName, entity.companyName, entity.classType, entity.coursePrice, entity.isOverdue, QString()});
}
