#include "circles/QX_EMGoupMemberCollectionController.h"

#include <QLabel>
#include <QPushButton>

QX_EMGoupMemberCollectionController::QX_EMGoupMemberCollectionController(QWidget *parent)
    : QX_BaseViewController(parent) {}

void QX_EMGoupMemberCollectionController::configureNavigation() {
    titleLab->setText(name_);
    buttonDone->hide();
}
