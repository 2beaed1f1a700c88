/*
 * Runs the list of booked courses: the view keeps rows and paging, while this screen turns each
 * ask into a URL and sends it. The data request and a pull-down take a fresh ask from askAgain, a
 * pull-up brings its own, and both go through refreshMyApplyMoreDataWithPageNow. The answer
 * returns to the view through handlers bound to the same ask.
 */
#include "training/QX_FindTrainMyApplyController.h"

#include "core/AppDelegate.h"
#include "training/QX_FIndTrainDetailViewCotroller.h"
#include "training/QX_FindTrainSearchServer.h"

#include <QLabel>

QX_FindTrainMyApplyController::QX_FindTrainMyApplyController(QWidget *parent) : QX_BaseViewController(parent) {}

// Defined here because the header only declares the server type, and unique_ptr needs the complete
// type to delete it.
QX_FindTrainMyApplyController::~QX_FindTrainMyApplyController() = default;

QX_FindTrainSearchServer *QX_FindTrainMyApplyController::myApplyServer() {
    // Created on first use, then kept by this screen for all later requests.
    if (!myApplyServer_) {
        myApplyServer_ = QX_FindTrainSearchServer::defaultFindTrainSearchServer();
    }
    return myApplyServer_.get();
}

void QX_FindTrainMyApplyController::viewDidLoad() {
    // Reset ahead of the base class's load, so that a request started from there still finds the
    // loading flag set.
    pageNow_ = 1;
    isShowLoad_ = true;
    QX_BaseViewController::viewDidLoad();
}

void QX_FindTrainMyApplyController::configureNavigation() { titleLab->setText(QStringLiteral("我预约的课程")); }

void QX_FindTrainMyApplyController::layoutSubviews() {
    myApplyView_ = new QX_FindTrainMyApplyView(contentRect(), this);
    myApplyView_->setDelegate(this);
    myApplyView_->show();
}

void QX_FindTrainMyApplyController::dataRequest() { refreshMyApplyData(); }

QString QX_FindTrainMyApplyController::setupUrl() const {
    const AppDelegate *session = appDelegate();
    // Without a session the URL is still built, with an empty user id.
    return QX_FindTrainSearchServer::myApplyUrl(ipTrainAddress, session ? session->idUser : QString(), int(pageNow_));
}

void QX_FindTrainMyApplyController::requestMyApplyDataWithUrl(const QString &url, const QX_ListPaging::Ask &ask) {
    urlString_ = url;
    if (isShowLoad_) {
        startLoading();
        // Cleared when the request is sent, not when it is answered: after a failed first request,
        // the next one runs without the loading view.
        isShowLoad_ = false;
    }
    myApplyServer()->requestFindtrainMyDataWithUrl(url, myApplyView_->pageArrived(this, ask),
                                                   myApplyView_->pageFailed(this, ask));
}

void QX_FindTrainMyApplyController::refreshMyApplyData() {
    refreshMyApplyMoreDataWithPageNow(myApplyView_->paging().askAgain());
}

void QX_FindTrainMyApplyController::refreshMyApplyMoreDataWithPageNow(const QX_ListPaging::Ask &ask) {
    // Must come before setupUrl, which reads pageNow_: for an ask of page 3 the member becomes 3
    // and the URL is built for page 3.
    pageNow_ = ask.page;
    requestMyApplyDataWithUrl(setupUrl(), ask);
}

void QX_FindTrainMyApplyController::didSelectMyApplyCellEntity(const QX_FindTrainMyEntity &entity) {
    QX_FIndTrainDetailViewCotroller *detail = QX_FindTrainMyListView::detailFor(entity);
    detail->setIsEnroll(QStringLiteral("1"));
    detail->setIsApplay(true);
    detail->setIsCollect(false);
    pushController(detail);
}
