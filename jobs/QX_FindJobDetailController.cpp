/*
 * Replaces the inherited navigation bar content with a fixed title, hiding the segment switch when
 * there is one.
 */
#include "jobs/QX_FindJobDetailController.h"

#include <QLabel>

QX_FindJobDetailController::QX_FindJobDetailController(QWidget *parent) : QX_FindJobJACDatailController(parent) {}

void QX_FindJobDetailController::configureNavigation() {
    if (QX_CooperateSegment *segment = sgement()) {
        segment->hide();
    }
    titleLab->setText(QStringLiteral("职位详情"));
    titleLab->show();
}
