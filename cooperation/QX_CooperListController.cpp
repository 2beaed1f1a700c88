/*
 * Runs the paged project list screen: builds the search row, the cycle filter and the table, turns
 * user input into a query, and opens the screens behind a row or the menu. A search or a cycle
 * choice goes through requstDataAction, which freezes keyword and cycle in queryKeyWord_ and
 * queryCycle_; a pull on the footer goes through requstDataActionWithRefreshAction and reuses
 * them. Both end in requestPage, where the table's paging hands out an ask and gets the same ask
 * back with the reply. layoutSubviews has to run before a request, because the requests read the
 * filter and the table it creates.
 */
#include "cooperation/QX_CooperListController.h"

#include "cooperation/QX_CooperateDetailController.h"
#include "cooperation/QX_CooperateServers.h"
#include "cooperation/QX_cooperateApplicationController.h"
#include "cooperation/QX_cooperateCollectionController.h"
#include "core/AppDelegate.h"
#include "platform/ui/LoadMoreFooter.h"
#include "platform/ui/TabBarController.h"
#include "uikit/QX_KitScreen.h"
#include "uikit/QX_ObjectJudge.h"

#include <QLabel>

QX_CooperListController::QX_CooperListController(QWidget *parent) : QX_BaseViewController(parent) {
    setHidesBottomBarWhenPushed(true);
}

// Defaulted here and not in the header: the unique_ptr to QX_CooperateServers needs the complete
// class to delete it, and the header only declares it.
QX_CooperListController::~QX_CooperListController() = default;

// Created on first use and then kept, so all pages are requested through one object owned by this
// controller.
QX_CooperateServers *QX_CooperListController::manager() {
    if (!manager_) {
        manager_ = std::make_unique<QX_CooperateServers>();
    }
    return manager_.get();
}

void QX_CooperListController::configureNavigation() {
    titleLab->setText(QStringLiteral("技术合作"));
    showMenuButton([this] { showCollectAndApplySheet(); });
    menuButton_ = buttonDone;
}

void QX_CooperListController::layoutSubviews() {
    const int w = QX_KitScreen::width();
    const int h = QX_KitScreen::height();
    // Width of the search field; the button takes what is left. With w = 375, s is 250 + 30 = 280:
    // the field spans 15 to 295, the button starts at 310 and is 375 - 280 - 45 = 50 wide, which
    // leaves 15 at the right edge.
    const float s = float(w) * 2 / 3 + (w > 320 ? 30 : 20);
    searchBut_ = new QX_UISearchBarAndButtonView(QRect(0, contentRect().top(), w, 65), QRectF(15, 13, s, 40).toRect(),
                                                 QRectF(s + 30, 13, w - s - 45, 40).toRect(), this);
    searchBut_->setDelegate(this);
    searchBut_->show();

    // The fixed tops follow from each other: the filter starts at 129 and is 42 high, so the table
    // begins at 171 and takes the rest of the screen height. Change one and the others must
    // follow.
    projectCV_ = new QX_CooperateProjectCycleView(QRect(0, 129, w, 42), this);
    projectCV_->setDelegate(this);
    projectCV_->show();

    listTableView_ = new QX_CooperateTableView(QRect(0, 171, w, h - 171), TableView::Style::Plain, true, this);
    listTableView_->setSelectedDelegate(this);
    // The footer keeps this closure, so it holds a guarded pointer; a call after the controller is
    // gone does nothing.
    QPointer<QX_CooperListController> self(this);
    listTableView_->setLoadMoreFooter(new LoadMoreFooter([self] {
        if (self) {
            self->requstDataActionWithRefreshAction();
        }
    }));
    listTableView_->show();
}

// The first load is a search with whatever the bar holds. The null button is fine because
// searchBtnAction does not use its argument.
void QX_CooperListController::dataRequest() { searchBtnAction(nullptr); }

void QX_CooperListController::stopLoading() {
    if (LoadMoreFooter *footer = listTableView_ ? listTableView_->loadMoreFooter() : nullptr) {
        footer->endLoading();
    }
    QX_BaseViewController::stopLoading();
}

// The only place that changes the query copies. Text typed or a cycle picked later therefore
// cannot slip into a further page of the list on screen. Without a cycle the code "0" is sent, the
// same one actionSheetAtIndexZero chooses.
void QX_CooperListController::requstDataAction() {
    queryKeyWord_ = QX_ObjectJudge::isExistWithString(searchTexts_) ? searchTexts_ : QString(QLatin1String(""));
    queryCycle_ = QX_ObjectJudge::isExistWithString(projectCV_->projectCycle) ? projectCV_->projectCycle
                                                                               : QStringLiteral("0");
    requestPage(listTableView_->paging().askFirst());
}

void QX_CooperListController::requstDataActionWithRefreshAction() {
    if (const QX_ListPaging::Ask ask = listTableView_->paging().askMore()) {
        requestPage(ask);
    } else {
        // The paging has no further page to ask for, so no reply will come to end the footer's
        // loading; it is ended here.
        stopLoading();
    }
}

void QX_CooperListController::requestPage(const QX_ListPaging::Ask &ask) {
    const QString me = appDelegate() ? appDelegate()->idUser : QString();
    startLoading();
    // The reply arrives later, perhaps after the screen was closed; both callbacks test this
    // pointer before they touch a member. They also carry `ask`, so the paging can tell which
    // request a reply belongs to.
    QPointer<QX_CooperListController> self(this);
    manager()->requestCooperateListDateWithURL(
        QX_CooperateServers::projectListUrl(ipCooperateAddress, me, queryKeyWord_, queryCycle_, ask.page),
        [self, ask](const QList<QX_CooperateEntity> &records) {
            if (!self) {
                return;
            }
            self->stopLoading();
            // A page of an earlier query or load is dropped.
            if (self->listTableView_->pageArrived(ask, records) && ask.isFirst()) {
                // A new query's rows show from the top; left at the end, the footer would stay in
                // view and ask for a second page nobody pulled for.
                self->listTableView_->setContentOffset(QPoint(0, 0));
            }
        },
        [self, ask] {
            if (!self) {
                return;
            }
            self->stopLoading();
            // The rows shown stay; the user hears that the list could not be had, and the next
            // pull (or a tap on the failed first page) asks again.
            const bool current = self->listTableView_->pageFailed(ask, [self] {
                if (self) {
                    self->requestPage(self->listTableView_->paging().askFirst());
                }
            });
            // The notice follows pageFailed's answer, so a failure the table does not count as
            // current stays silent. The retry given to pageFailed calls requestPage directly and
            // so repeats the frozen query, not what the search bar says by then.
            if (current) {
                self->showNoticeView(QX_CooperateTableView::kListFailed);
            }
        });
}

void QX_CooperListController::searchBtnAction(QPushButton *) {
    // Must come before requstDataAction, which reads projectCycle: a new keyword search starts
    // from the reset filter and not from the cycle chosen for the previous one.
    projectCV_->resetCycle();
    searchTexts_ = searchBut_->searchBar()->text();
    requstDataAction();
}

// Keeps the keyword of the last search: searchTexts_ is not read from the bar again here. After a
// search for "A", choosing "2" asks for "A" with cycle "2", even if the bar has been edited since.
void QX_CooperListController::chooseCycle(const QString &code) {
    projectCV_->projectCycle = code;
    requstDataAction();
}

// Both ids are set before the push, so the detail has them by the time it appears.
void QX_CooperListController::selectedAtIndexPath(const IndexPath &, const QX_CooperateEntity &entity) {
    auto *detail = new QX_CooperateDetailController;
    detail->setProjectId(entity.projectId);
    detail->setCompanyId(entity.companyId);
    pushController(detail);
}

void QX_CooperListController::showCollectAndApplySheet() {
    // An overlay still open is replaced, not stacked; menuB_ is about to point to the new one, so
    // the old one has to be released first.
    if (menuB_) {
        menuB_->deleteLater();
    }
    const QSize screen = screenSize();
    // Leaves the top 20 points of the screen uncovered; raise() below puts the overlay above the
    // search row, the filter and the table, which are its siblings.
    menuB_ = new QX_CooperateMenuButtons(QRect(0, 20, screen.width(), screen.height() - 20), 0, this);
    menuB_->setDelegate(this);
    menuB_->show();
    menuB_->raise();
}

void QX_CooperListController::collectionButtonAction(QPushButton *) {
    pushController(new QX_cooperateCollectionController);
}

void QX_CooperListController::applicationButtonAction(QPushButton *) {
    pushController(new QX_cooperateApplicationController);
}

void QX_CooperListController::viewWillAppear(bool animated) {
    QX_BaseViewController::viewWillAppear(animated);
    if (TabBarController *tabs = tabBarController()) {
        tabs->setTabBarHidden(true);
    }
}

void QX_CooperListController::viewWillDisappear(bool animated) {
    QX_BaseViewController::viewWillDisappear(animated);
    if (menuB_) {
        // deleteLater only takes effect once control returns to the event loop, so the overlay is
        // hidden at once. The QPointer becomes null when the deletion happens.
        menuB_->hide();
        menuB_->deleteLater();
    }
}
