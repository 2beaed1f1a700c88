#include "jobs/QX_FindJobMyResumeController.h"

#include <QLabel>

QX_FindJobMyResumeController::QX_FindJobMyResumeController(QWidget *parent) : QX_BaseViewController(parent) {}

void QX_FindJobMyResumeController::configureNavigation() { titleLab->setText(QStringLiteral("我的简历")); }
