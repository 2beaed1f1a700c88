/*
 * Titles the list of applied-for projects; the rest comes from the header's overrides and the base
 * list.
 */
#include "cooperation/QX_cooperateApplicationController.h"

#include <QLabel>

QX_cooperateApplicationController::QX_cooperateApplicationController(QWidget *parent)
    : QX_CooperateRecordListController(parent) {}

void QX_cooperateApplicationController::configureNavigation() { titleLab->setText(QStringLiteral("申请记录")); }
