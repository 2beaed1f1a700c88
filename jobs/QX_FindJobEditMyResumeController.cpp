#include "jobs/QX_FindJobEditMyResumeController.h"

#include <QLabel>

QX_FindJobEditMyResumeController::QX_FindJobEditMyResumeController(QWidget *parent) : QX_BaseViewController(parent) {}

void QX_FindJobEditMyResumeController::configureNavigation() {
    titleLab->setText(QStringLiteral("我的简历"));
}
