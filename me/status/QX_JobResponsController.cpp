/*
 * Edits the responsibilities text on a screen of its own. Text and read flag go into the view when
 * it is laid out, so they have to be set before that. Saving sends nothing to the server: the text
 * goes to the delegate and the screen closes.
 */
#include "me/status/QX_JobResponsController.h"

#include "platform/ui/NavigationController.h"
#include "uikit/QX_FormScrollView.h"

#include <QLabel>
#include <QPushButton>
#include <QTextEdit>

QX_JobResponsController::QX_JobResponsController(QWidget *parent) : QX_ProfileScreen(parent) {}

void QX_JobResponsController::configureNavigation() {
    titleLab->setText(QStringLiteral("岗位职责"));
    backBgBtn->show();
    cancelBtn->hide();
    buttonDone->setText(QStringLiteral("保存"));
    buttonDone->setVisible(!read_);
    connect(buttonDone, &QPushButton::clicked, this, &QX_JobResponsController::jobResponsSaveBtnClicked);
}

void QX_JobResponsController::layoutSubviews() {
    jobResView_ = new QX_JobResponsView(contentRect(), responsStr_, read_, this);
    jobResView_->show();
    QX_FormScrollView::wrap(jobResView_);
}

void QX_JobResponsController::jobResponsSaveBtnClicked() {
    // The text is handed over before the pop, while the text view surely still exists.
    if (delegate_) {
        delegate_->getJobResponsString(jobResView_->responsTv()->toPlainText());
    }
    if (NavigationController *nav = navigationController()) {
        nav->popViewController(true);
    }
}
