/*
 * Puts the course list under a fixed title and answers its pulls by noting the wanted page and
 * calling one request method, which leaves the list unchanged.
 */
#include "schedule/resources/QX_RunShareResController.h"

#include <QLabel>

QX_RunShareResController::QX_RunShareResController(QWidget *parent) : QX_BaseViewController(parent) {}

void QX_RunShareResController::configureNavigation() {
    titleLab->setText(QStringLiteral("公共资源"));
}

void QX_RunShareResController::layoutSubviews() {
    shareResView_ = new QX_RunShareResView(contentRect(), this);
    shareResView_->setDelegate(this);
    shareResView_->show();
}

void QX_RunShareResController::dataRequest() {
    // Page numbers start at 1, and both the first load and a reload go back there.
    page_ = 1;
    dataRequestIsAddMore(false);
}

void QX_RunShareResController::dataRequestIsAddMore(bool isAddMore) {
    // Courses have no endpoint yet: nothing is requested and the list stays as it is.
    Q_UNUSED(isAddMore)
}

void QX_RunShareResController::refreshShareResourcesData() {
    page_ = 1;
    dataRequestIsAddMore(false);
}

void QX_RunShareResController::loadMoreShareResourcesDataWithPageNow(int pageNow) {
    // Takes the page number from the view, which works out the next page itself, instead of
    // counting up here.
    page_ = pageNow;
    dataRequestIsAddMore(true);
}

void QX_RunShareResController::shareResCellDidSelect(const QX_RunShareResEntity &entity) {
    Q_UNUSED(entity)
}
