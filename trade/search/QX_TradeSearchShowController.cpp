/*
 * Runs a trade search from filter choice to rows. Filter titles are converted to codes in titles_;
 * send copies these into the category, school and order fields, builds the URL and starts the
 * request, and the reply reaches the results view with the Ask that caused it. Subclasses supply
 * the view, the detail screen and a Kind holding the fixed differences. layoutSubviews must run
 * before dataRequest, since it creates the view and the titles the first request needs.
 */
#include "trade/search/QX_TradeSearchShowController.h"

#include "core/AppDelegate.h"
#include "core/net/QX_UrlQuery.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/NavigationController.h"
#include "trade/home/QX_TradeRootView.h"
#include "trade/home/QX_TradeRootViewController.h"
#include "trade/mine/QX_TradeMyBuyViewController.h"
#include "trade/mine/QX_TradeMyCollectViewController.h"
#include "trade/mine/QX_TradeMySellViewController.h"
#include "trade/search/QX_TradeSearchResultsView.h"
#include "trade/search/QX_TradeSearchViewController.h"
#include "trade/service/QX_TradeSearchServer.h"
#include "uikit/NSString_Common.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
const QString kBySchool = QStringLiteral("querycommodityseach.json");
const QString kByDistance = QStringLiteral("querycommodityseachv7.json");
}  // namespace

QX_TradeSearchShowController::QX_TradeSearchShowController(const Kind &kind, QWidget *parent)
    : QX_BaseViewController(parent), kind_(kind) {}

QX_TradeSearchShowController::~QX_TradeSearchShowController() = default;

void QX_TradeSearchShowController::setKeyWords(const QString &keyWords) {
    keyWords_ = keyWords;
    // Before the view is loaded the keyword is only stored, and the first request picks it up.
    if (isViewLoaded() && resultsView_) {
        // Shown again by its entry for another keyword: the rows of the last one must not stay.
        isShowLoad_ = true;
        sendFirstPage();
    }
}

void QX_TradeSearchShowController::configureNavigation() {
    titleLab->hide();
    showMenuButton([this] { buttonDoneClick(); });
    const int width = screenSize().width();
    if (!searchBar_) {
        // Set up again each time the screen is about to appear: the search bar is made once.
        searchBar_ = QX_TradeRootView::setupSearchBar(navView);
        // The filter turns a tap on the bar into opening the search entry screen.
        searchBar_->installEventFilter(this);
    }
    // On a screen 375 wide the bar is 275 wide and starts at x = 50. The 15 is half its height of
    // 30, which centres it on the back button.
    const int barWidth = width - 100;
    const QRect back = backBgBtn->geometry();
    searchBar_->setGeometry((width - barWidth) / 2, back.y() + back.height() / 2 - 15, barWidth, 30);
    searchBar_->show();
}

void QX_TradeSearchShowController::viewWillAppear(bool animated) {
    QX_BaseViewController::viewWillAppear(animated);
    if (isViewLoaded()) {
        configureNavigation();
    }
}

void QX_TradeSearchShowController::layoutSubviews() {
    isDistanceSearch_ = false;
    pageNow_ = 1;
    isShowLoad_ = true;
    titleArray_ = {QStringLiteral("全部"), QStringLiteral("全部院校")};
    if (kind_.hasOrder) {
        titleArray_.append(QStringLiteral("排序"));
    }
    // Decided before the view is made, because the flag picks the view's second filter here and
    // the endpoint and parameters later.
    if (categoryStr_ == QStringLiteral("8")) {
        isDistanceSearch_ = true;
        titleArray_[1] = QStringLiteral("范围");
    }
    if (!categoryStr_.isEmpty()) {
        // This title does more than label the bar: dataRequest converts it to a code, so it also
        // sets the category of the first search.
        titleArray_[0] = NSString_Common::getCatalogueNumStringToChineseString(categoryStr_);
    }
    resultsView_ = makeResultsView(contentRect(), titleArray_, isDistanceSearch_);
    resultsView_->setCellDelegate(this);
    resultsView_->show();
    // The name comes from kind_, so each kind of search listens for its own reload.
    NotificationCenter::defaultCenter().addObserver(this, kind_.reloadNotification,
                                                    [this](const Notification &) { reloadFirstPage(); });
}

void QX_TradeSearchShowController::dataRequest() {
    // Despite its name titles_ holds codes: category, then school or distance, then the order if
    // there is one.
    titles_ = QX_TradeSearchServer::searchCatalogueTypeChange(titleArray_, isDistanceSearch_);
    sendFirstPage();
}

void QX_TradeSearchShowController::viewDidAppear(bool animated) {
    QX_BaseViewController::viewDidAppear(animated);
    // A distance search has ranges in its second filter, so no school names are loaded for it.
    if (!resultsView_ || isDistanceSearch_) {
        return;
    }
    place_ = QX_TradeRootViewController::placeOf(cityString_);
    // The "all schools" entry goes first, so the filter has a choice even when the place yields no
    // school.
    QStringList schools{QStringLiteral("全部院校")};
    schools.append(QX_TradeSearchServer::loadSchoolNameFromSqliteWithPlace(place_));
    resultsView_->catalogueButtonsView()->getValueUpdateDataWith(schools, 1);
}

// Codes are read by position, and value() gives an empty string where the list is too short. The
// category replaces the one the screen was opened with, but isDistanceSearch_ stays as
// layoutSubviews set it, so picking another category does not change the kind of search.
void QX_TradeSearchShowController::setupUrlstrigParameterWith(const QStringList &codes) {
    categoryStr_ = codes.value(0);
    school_ = codes.value(1);
    if (kind_.hasOrder) {
        orderBy_ = codes.value(2);
    }
}

QString QX_TradeSearchShowController::dataRequestUrl() {
    place_ = QX_TradeRootViewController::placeOf(cityString_);
    const AppDelegate *session = appDelegate();
    // Without a session the request still goes out, with an empty user id and a default position.
    const QX_PositionModel position = session ? session->locModel : QX_PositionModel{};
    QX_UrlQuery::Items items{{QStringLiteral("userId"), session ? session->idUser : QString()},
                             {QStringLiteral("type"), kind_.type},
                             {QStringLiteral("place"), place_}};
    // school_ does double duty: in a distance search it carries the code of the chosen range and
    // is sent as "distance".
    if (isDistanceSearch_) {
        items.append({QStringLiteral("commodityCategory"), categoryStr_});
        items.append({QStringLiteral("distance"), school_});
    } else {
        items.append({QStringLiteral("school"), school_});
        items.append({QStringLiteral("commodityCategory"), categoryStr_});
    }
    // The literal text "(null)" counts as no order, and a kind without the order filter sends an
    // empty value.
    const QString orderBy = kind_.hasOrder && orderBy_ != QStringLiteral("(null)") ? orderBy_ : QString();
    items.append({QStringLiteral("keyWord"), keyWords_});
    items.append({QStringLiteral("orderBy"), orderBy});
    // %f writes six decimals, so 116.4 is sent as 116.400000.
    items.append({QStringLiteral("longitude"), QString::asprintf("%f", double(position.longitude))});
    items.append({QStringLiteral("latitude"), QString::asprintf("%f", double(position.latitude))});
    items.append({QStringLiteral("pageNow"), QString::number(pageNow_)});
    items.append({QStringLiteral("pageSize"), QStringLiteral("10")});
    urlString_ = QX_UrlQuery::urlWithEndpoint(ipTradeAddress, isDistanceSearch_ ? kByDistance : kBySchool, items);
    return urlString_;
}

// Starts a new search with the current codes and keyword; reloadFirstPage uses askAgain instead,
// for the same search repeated.
void QX_TradeSearchShowController::sendFirstPage() { send(resultsView_->paging().askFirst()); }

// The page and the codes must be stored before dataRequestUrl runs, as it reads them from the
// fields. An Ask for page 3 is sent as pageNow=3 with the same filters as the pages before it.
void QX_TradeSearchShowController::send(const QX_ListPaging::Ask &ask) {
    pageNow_ = ask.page;
    setupUrlstrigParameterWith(titles_);
    dataRequestWithUrl(dataRequestUrl(), ask);
}

void QX_TradeSearchShowController::dataRequestWithUrl(const QString &url, const QX_ListPaging::Ask &ask) {
    // The flag is good for one request: the first load, a new keyword or a new filter choice
    // raises it, while pulls and reloads leave it alone.
    if (isShowLoad_) {
        startLoading();
        isShowLoad_ = false;
    }
    if (!searchServer_) {
        searchServer_ = QX_TradeSearchServer::defaultTradeSearchServer();
    }
    // The reply may come after the screen is gone, so the callbacks check this pointer first. They
    // also hold a copy of the Ask, which tells the results view which request is being answered.
    QPointer<QX_TradeSearchShowController> self(this);
    searchServer_->requestSearchDataWithUrl(
        url,
        [self, ask](const QX_TradeSearchServer::DataDict &dataDict) {
            if (!self) {
                return;
            }
            self->stopLoading();
            // An answer for filters or a keyword no longer shown is dropped.
            if (dataDict.totalCount.toLongLong() != 0) {
                // Reached only for a non-zero total; toLongLong gives 0 for text that is not a
                // number, so such a total is treated as nothing found. The result needs no check,
                // as nothing further depends on it.
                self->showResults(ask, dataDict.dataArr, dataDict.pageCount.toLongLong());
            } else if (self->resultsView_->cleanRows(ask)) {
                // Shown only if the view accepted the empty reply, so an outdated one does not
                // announce that nothing was found.
                self->showNoticeView(QStringLiteral("没有您搜索的商品..."));
            }
        },
        [self, ask](const QString &) {
            if (!self) {
                return;
            }
            self->stopLoading();
            if (self->resultsView_->pageFailed(ask)) {
                self->showNoticeView(QStringLiteral("数据请求失败..."));
            }
        });
}

void QX_TradeSearchShowController::tradeCatalogueButtonsClickRequestData(const QStringList &titles) {
    // An empty choice keeps the current codes. Any other replaces titles_, which send reads for
    // each later page too.
    if (titles.isEmpty()) {
        return;
    }
    titles_ = QX_TradeSearchServer::searchCatalogueTypeChange(titles, isDistanceSearch_);
    isShowLoad_ = true;
    sendFirstPage();
}

void QX_TradeSearchShowController::reloadFirstPage() {
    if (!resultsView_) {
        return;
    }
    // The same results again: until they come, the rows shown stay theirs.
    send(resultsView_->paging().askAgain());
}

void QX_TradeSearchShowController::didSelectCellForRowTradeID(const QString &tradeId, bool isMyTrade) {
    Q_UNUSED(isMyTrade)
    pushController(makeDetail(tradeId));
}

void QX_TradeSearchShowController::searchBarShouldBeginEditing() {
    auto *entry = new QX_TradeSearchViewController;
    entry->setTypeID(kind_.entryTypeID);
    entry->setCityStr(cityString_);
    pushController(entry);
}

bool QX_TradeSearchShowController::eventFilter(QObject *watched, QEvent *event) {
    // Returning true uses up the release, so the bar does not handle it as well; other events go
    // on to the base class.
    if (watched == searchBar_ && event->type() == QEvent::MouseButtonRelease) {
        searchBarShouldBeginEditing();
        return true;
    }
    return QX_BaseViewController::eventFilter(watched, event);
}

void QX_TradeSearchShowController::backClick() {
    NavigationController *nav = navigationController();
    if (!nav) {
        return;
    }
    const QList<ViewController *> stack = nav->viewControllers();
    // Goes back to the second screen of the stack and not just one step: with four screens
    // stacked, the top two leave together.
    if (stack.size() > 1) {
        nav->popToViewController(stack.at(1), true);
    } else {
        nav->popViewController(true);
    }
}

void QX_TradeSearchShowController::buttonDoneClick() {
    // Only one menu is tracked, so an open one is dismissed before the pointer is replaced.
    if (menuView_) {
        menuView_->disappear();
    }
    menuView_ = new QX_MenuView(contentRect(), QX_TradeRootViewController::kMenuTitles,
                                QX_TradeRootViewController::kMenuTitles, this);
    menuView_->setDelegagte(this);
    menuView_->show();
    // The results view is also a child of this screen, so the menu is raised to lie over it.
    menuView_->raise();
}

void QX_TradeSearchShowController::menuViewClick(qint64 index) {
    // The cases have to keep the order of kMenuTitles, from which the menu is built; any other
    // index is ignored.
    switch (index) {
    case 0: pushController(new QX_TradeMySellViewController); break;
    case 1: pushController(new QX_TradeMyBuyViewController); break;
    case 2: pushController(new QX_TradeMyCollectViewController); break;
    default: break;
    }
}
