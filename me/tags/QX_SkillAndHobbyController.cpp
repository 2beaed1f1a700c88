#include "me/tags/QX_SkillAndHobbyController.h"

#include <QLabel>

QX_SkillAndHobbyController::QX_SkillAndHobbyController(int type, QWidget *parent)
    : QX_BaseViewController(parent), type_(type) {}

void QX_SkillAndHobbyController::configureNavigation() {
    titleLab->setText(type_ == 0 ? QStringLiteral("我的技能") : QStringLiteral("我的爱好"));
}
