#include "circles/QX_GroupMemberListController.h"

#include <QLabel>
#include <QPushButton>

QX_GroupMemberListController::QX_GroupMemberListController(int viewType, bool shouldEditing, bool shouldDelete,
                                                           QWidget *parent)
    : QX_BaseViewController(parent), viewType_(viewType), shouldEditing_(shouldEditing), shouldDelete_(shouldDelete) {}

void QX_GroupMemberListController::configureNavigation() {
    titleLab->setText(titleName_);
    buttonDone->hide();
}
