/*
 * Gives the list of job applications its navigation title; the shared record list controller is
 * its base.
 */
#include "jobs/QX_FindJobApplicationListController.h"

#include <QLabel>

QX_FindJobApplicationListController::QX_FindJobApplicationListController(QWidget *parent)
    : QX_FindJobRecordListController(parent) {}

void QX_FindJobApplicationListController::configureNavigation() {
    titleLab->setText(QStringLiteral("申请记录"));
}
