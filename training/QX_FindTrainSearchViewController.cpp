/*
 * Runs the course search: keyword, place and filter codes become a URL, the URL a request, and the
 * answer goes to the view. User actions arrive through the delegate methods, which refresh the
 * code fields with setupDataparameter and then request either a first page or the page of the Ask
 * they were given. setupRequestUrl reads its input from members, so the fields and pageNow_ must
 * be set before it is called. layoutSubviews must have made the view before a request starts,
 * because its paging hands out the Ask and takes the answer.
 */
#include "training/QX_FindTrainSearchViewController.h"

#include "core/AppDelegate.h"
#include "training/QX_FIndTrainDetailViewCotroller.h"
#include "uikit/QX_ObjectJudge.h"

#include <QPointer>

QX_FindTrainSearchViewController::QX_FindTrainSearchViewController(QWidget *parent)
    : QX_FindTrainRootViewController(parent) {}

QX_FindTrainSearchViewController::~QX_FindTrainSearchViewController() = default;

QX_FindTrainSearchServer *QX_FindTrainSearchViewController::searchServer() {
    // Made on first use, then kept and owned by this controller.
    if (!searchServer_) {
        searchServer_ = QX_FindTrainSearchServer::defaultFindTrainSearchServer();
    }
    return searchServer_.get();
}

void QX_FindTrainSearchViewController::viewDidLoad() {
    pageNow_ = 1;
    isShowLoad_ = true;
    QX_FindTrainRootViewController::viewDidLoad();
}

void QX_FindTrainSearchViewController::layoutSubviews() {
    // The view comes first because the search bar and the filter bar, which report to this
    // controller too, are reached through it.
    findTrainView_ = new QX_FindTrainSearchView(contentRect(), this);
    findTrainView_->setDelegate(this);
    findTrainView_->searchBarView()->setDelegate(this);
    findTrainView_->findTrainLeadView()->setDelegate(this);
    findTrainView_->show();
}

void QX_FindTrainSearchViewController::dataRequest() { requestFirstPage(); }

void QX_FindTrainSearchViewController::viewWillAppear(bool animated) {
    QX_FindTrainRootViewController::viewWillAppear(animated);
    // Run on each appearance, so the area options follow a cityStringName_ that has changed since,
    // be it by the setter or by the fallback in setupRequestUrl.
    getAllCityWithCityName(cityStringName_);
}

QString QX_FindTrainSearchViewController::setupRequestUrl() {
    const AppDelegate *session = appDelegate();
    // An absent code means that no filter choice has set one; a present code is used as it is,
    // even when empty. The located city found here is written back to cityStringName_, so later
    // requests and area options use it too.
    if (!areaCode_) {
        if (!QX_ObjectJudge::isExistWithString(cityStringName_) && session) {
            cityStringName_ = session->locModel.cityStr;
        }
        areaCode_ = QX_FindTrainSearchServer::loadCityCodeWithCity(cityStringName_);
    }
    // Without a session the user id is sent empty.
    urlString_ = QX_FindTrainSearchServer::searchTrainUrl(
        ipTrainAddress, session ? session->idUser : QString(), keyWords_,
        SearchCodes{*areaCode_, priceStr_, classType_, startClassTimeStr_}, int(pageNow_));
    return urlString_;
}

void QX_FindTrainSearchViewController::dataRequestFindTrainDataWithUrl(const QString &url,
                                                                       const QX_ListPaging::Ask &ask) {
    // The flag is used up by one request: the first one and each keyword search show the loading
    // view, while filter changes and pulls do not.
    if (isShowLoad_) {
        startLoading();
        isShowLoad_ = false;
    }
    // The answer may come after the controller is destroyed; the pointer is null by then and the
    // callbacks return before touching a member.
    QPointer<QX_FindTrainSearchViewController> self(this);
    searchServer()->requestSearchFindtrainDataWithUrl(
        url,
        [self, ask](const QX_FindTrainDataDict &dataDict) {
            if (!self) {
                return;
            }
            self->stopLoading();
            // A total that is not a number converts to 0 and counts as no results.
            const bool none = dataDict.totalCount.toLongLong() == 0;
            // pageCame stands first because it has to run for every answer; the notice then
            // appears only if the view accepted an empty result.
            if (self->findTrainView_->pageCame(ask, dataDict.dataArr, dataDict.pageCount.toLongLong(), none) && none) {
                self->showNoticeView(QStringLiteral("暂无数据！"));
            }
        },
        [self, ask] {
            if (!self) {
                return;
            }
            self->stopLoading();
            if (self->findTrainView_->pageFailed(ask)) {
                self->showNoticeView(QStringLiteral("网络错误！"));
            }
        });
}

void QX_FindTrainSearchViewController::getAllCityWithCityName(const QString &cityName) {
    cityArr_ = searchServer()->loadAllAdjectiveWithCity(cityName);
    if (findTrainView_) {
        findTrainView_->setPlaceOptions(cityArr_);
    }
}

void QX_FindTrainSearchViewController::setupDataparameter() {
    if (titleDict_) {
        areaCode_ = titleDict_->city;
        priceStr_ = titleDict_->price;
        classType_ = titleDict_->classType;
        startClassTimeStr_ = titleDict_->beginTime;
    } else {
        areaCode_.reset();
        priceStr_.clear();
        classType_.clear();
        startClassTimeStr_.clear();
    }
}

void QX_FindTrainSearchViewController::requestFirstPage(bool sameList) {
    QX_ListPaging &paging = findTrainView_->paging();
    const QX_ListPaging::Ask ask = sameList ? paging.askAgain() : paging.askFirst();
    // Must precede setupRequestUrl, which puts pageNow_ into the URL.
    pageNow_ = ask.page;
    dataRequestFindTrainDataWithUrl(setupRequestUrl(), ask);
}

void QX_FindTrainSearchViewController::leadButtonsClickRequestData(const QStringList &titles) {
    const QString area = titles.value(0);
    // An area title still reading "地区" means no area was picked, so the place's name stands in.
    // With the place 北京, the titles "地区" and "价格从低到高" give 北京 and "价格从低到高". Titles missing from
    // the list become empty strings.
    const SearchCodes texts{area == QStringLiteral("地区") ? cityStringName_ : area, titles.value(1), titles.value(2),
                            titles.value(3)};
    // Kept beyond this request: pulls and new keywords copy the choice from here again.
    titleDict_ = searchServer()->searchCatalogueTypeChange(texts);
    setupDataparameter();
    requestFirstPage();
}

void QX_FindTrainSearchViewController::searchBtnAction(QPushButton *) {
    isShowLoad_ = true;
    const QString typed = findTrainView_->searchBarView()->searchBar()->text();
    keyWords_ = QX_ObjectJudge::isExistWithString(typed) ? typed : QString(QLatin1String(""));
    // Copies the last filter choice again, so a new keyword is searched within the filters already
    // set.
    setupDataparameter();
    requestFirstPage();
}

void QX_FindTrainSearchViewController::refreshFinaTrainData() {
    setupDataparameter();
    requestFirstPage(true);
}

void QX_FindTrainSearchViewController::refreshMoreFinaTrainDataWithPageNow(const QX_ListPaging::Ask &ask) {
    // The page comes from the Ask and is not counted up here, so the URL and the paging agree on
    // it.
    pageNow_ = ask.page;
    setupDataparameter();
    dataRequestFindTrainDataWithUrl(setupRequestUrl(), ask);
}

void QX_FindTrainSearchViewController::didSelectFindTrainSearchViewCell(const QX_FindTrainEntity &entity) {
    auto *detail = new QX_FIndTrainDetailViewCotroller;
    // The entity's tid fills both id setters; the last two flags are fixed to false instead of
    // being read from the entity.
    detail->setTrainId(entity.tid);
    detail->setTid(entity.tid);
    detail->setCouseName(entity.courseName);
    detail->setCompanyId(entity.companyId);
    detail->setIsOverdue(entity.isOverdue);
    detail->setIsApplay(false);
    detail->setIsCollect(false);
    pushController(detail);
}
