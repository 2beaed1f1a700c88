/*
 * Runs the list of collected courses: the view keeps rows and paging, and this screen sends the
 * asks with the user id and page as parameters. The data request, a pull-down and the collection
 * notification all start the list over through refreshMyCollectData, while a pull-up passes its
 * own ask on. Both end in requestMyCollectDataWithIsAddMore.
 */
#include "training/QX_FindTrainMyCollectController.h"

#include "core/AppDelegate.h"
#include "platform/foundation/NotificationCenter.h"
#include "training/QX_FIndTrainDetailViewCotroller.h"
#include "training/QX_FindTrainSearchServer.h"

#include <QLabel>

QX_FindTrainMyCollectController::QX_FindTrainMyCollectController(QWidget *parent) : QX_BaseViewController(parent) {}

QX_FindTrainMyCollectController::~QX_FindTrainMyCollectController() {
    // The observer's callback captures `this` as a raw pointer, so it has to be gone before the
    // screen is.
    NotificationCenter::defaultCenter().removeObserver(this);
}

QX_FindTrainSearchServer *QX_FindTrainMyCollectController::myCollectServer() {
    if (!myCollectServer_) {
        myCollectServer_ = QX_FindTrainSearchServer::defaultFindTrainSearchServer();
    }
    return myCollectServer_.get();
}

void QX_FindTrainMyCollectController::viewDidLoad() {
    pageNow_ = 1;
    QX_BaseViewController::viewDidLoad();
    // The handler uses myCollectView_, which layoutSubviews creates, so the view must exist by the
    // time a notification arrives.
    NotificationCenter::defaultCenter().addObserver(
        this, QString::fromLatin1(QX_FIndTrainDetailViewCotroller::kCollectionChanged),
        [this](const Notification &) { refreshMyCollectData(); });
}

void QX_FindTrainMyCollectController::configureNavigation() { titleLab->setText(QStringLiteral("我收藏的课程")); }

void QX_FindTrainMyCollectController::layoutSubviews() {
    myCollectView_ = new QX_FindTrainMyCollectView(contentRect(), this);
    myCollectView_->setDelegate(this);
    myCollectView_->show();
}

void QX_FindTrainMyCollectController::dataRequest() { refreshMyCollectData(); }

void QX_FindTrainMyCollectController::requestMyCollectDataWithIsAddMore(const QX_ListPaging::Ask &ask) {
    // Set first, because the parameters below are built from pageNow_.
    pageNow_ = ask.page;
    startLoading();
    const AppDelegate *session = appDelegate();
    myCollectServer()->requestFindtrainMyCollectDataWithUrl(
        ipTrainAddress + QStringLiteral("querycollect.json"),
        QX_FindTrainSearchServer::myCollectParameters(session ? session->idUser : QString(), int(pageNow_)),
        myCollectView_->pageArrived(this, ask), myCollectView_->pageFailed(this, ask));
}

void QX_FindTrainMyCollectController::refreshMyCollectData() {
    // Asking again makes earlier asks stale: if page 2 is still on its way when a notification
    // reloads the list, its answer is dropped and not appended to the new first page.
    requestMyCollectDataWithIsAddMore(myCollectView_->paging().askAgain());
}

void QX_FindTrainMyCollectController::refreshMyCollectMoreDataWithPageNow(const QX_ListPaging::Ask &ask) {
    requestMyCollectDataWithIsAddMore(ask);
}

void QX_FindTrainMyCollectController::didSelectMyCollectCellEntity(const QX_FindTrainMyEntity &entity) {
    QX_FIndTrainDetailViewCotroller *detail = QX_FindTrainMyListView::detailFor(entity);
    // The enrol mark is not set here, unlike in the booked list: a collected row does not tell
    // whether the course is booked.
    detail->setIsApplay(false);
    detail->setIsCollect(true);
    pushController(detail);
}
