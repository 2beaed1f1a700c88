#include "me/about/QX_AboutUsController.h"

#include "me/about/QX_AboutUsView.h"

#include <QLabel>
#include <QPushButton>

QX_AboutUsController::QX_AboutUsController(QWidget *parent) : QX_BaseViewController(parent) {
    setHidesBottomBarWhenPushed(true);
}

QX_AboutUsController::~QX_AboutUsController() = default;

void QX_AboutUsController::configureNavigation() {
    titleLab->setText(QStringLiteral("关于我们"));
    backBgBtn->show();
    cancelBtn->hide();
}

void QX_AboutUsController::layoutSubviews() {
    aboutUsView_ = new QX_AboutUsView(contentRect(), this);
    aboutUsView_->show();
}
