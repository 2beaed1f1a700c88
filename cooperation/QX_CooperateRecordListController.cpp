/*
 * Shows a user's paged records and opens the project of a tapped row. Opening, pull-down and
 * pull-up all end in requestPage with an Ask from the table's paging, and the same Ask goes back
 * to the table with the records or the failure. The page count therefore lives in the table, not
 * here. Subclasses supply only the endpoint and the empty text.
 */
#include "cooperation/QX_CooperateRecordListController.h"

#include "cooperation/QX_CooperateDetailController.h"
#include "cooperation/QX_CooperateServers.h"
#include "core/AppDelegate.h"
#include "platform/ui/LoadMoreFooter.h"
#include "platform/ui/RefreshHeader.h"
#include "uikit/QX_KitScreen.h"

QX_CooperateRecordListController::QX_CooperateRecordListController(QWidget *parent) : QX_BaseViewController(parent) {
    setHidesBottomBarWhenPushed(true);
}

// Defined here because the unique_ptr needs the complete QX_CooperateServers to delete it, and the
// header only declares that class.
QX_CooperateRecordListController::~QX_CooperateRecordListController() = default;

QX_CooperateServers *QX_CooperateRecordListController::manager() {
    if (!manager_) {
        manager_ = std::make_unique<QX_CooperateServers>();
    }
    return manager_.get();
}

void QX_CooperateRecordListController::viewDidLoad() {
    QX_BaseViewController::viewDidLoad();
    // Uses tableView_ without a check, so layoutSubviews has to have run by now.
    addRefreshAction();
}

void QX_CooperateRecordListController::layoutSubviews() {
    tableView_ = new QX_CooperateTableView(contentRect(), TableView::Style::Grouped, false, this);
    tableView_->setSelectedDelegate(this);
    // emptyMessage() is pure virtual in this class, so it can be asked here but not from the
    // constructor.
    tableView_->setEmptyMessage(emptyMessage());
    tableView_->show();
}

void QX_CooperateRecordListController::addRefreshAction() {
    QPointer<QX_CooperateRecordListController> self(this);
    tableView_->setRefreshHeader(new RefreshHeader([self] {
        if (!self) {
            return;
        }
        // A pull-down ends a running load-more sign itself, since the reply to page 1 ends only
        // the header's; the footer below does the same the other way round.
        if (LoadMoreFooter *footer = self->tableView_->loadMoreFooter()) {
            footer->endLoading();
        }
        self->dataRequest();
    }));
    tableView_->setLoadMoreFooter(new LoadMoreFooter([self] {
        if (!self) {
            return;
        }
        if (RefreshHeader *header = self->tableView_->refreshHeader()) {
            header->endRefreshing();
        }
        self->requstDataActionWithRefreshAction();
    }));
}

// The same list every time (the user's own records): asked again, the rows shown stay the list's
// until page 1 comes, and a pull-down that fails leaves a pull-up to go on after them.
void QX_CooperateRecordListController::dataRequest() { requestPage(tableView_->paging().askAgain()); }

void QX_CooperateRecordListController::requstDataActionWithRefreshAction() {
    // An Ask that tests false means there is no page to request. No reply will come then to end
    // the footer, so it is ended at once.
    if (const QX_ListPaging::Ask ask = tableView_->paging().askMore()) {
        requestPage(ask);
    } else if (LoadMoreFooter *footer = tableView_->loadMoreFooter()) {
        footer->endLoading();
    }
}

void QX_CooperateRecordListController::stopLoading(bool replacing) {
    if (replacing) {
        if (RefreshHeader *header = tableView_->refreshHeader()) {
            header->endRefreshing();
        }
    } else if (LoadMoreFooter *footer = tableView_->loadMoreFooter()) {
        footer->endLoading();
    }
    QX_BaseViewController::stopLoading();
}

void QX_CooperateRecordListController::requestPage(const QX_ListPaging::Ask &ask) {
    const QString me = appDelegate() ? appDelegate()->idUser : QString();
    startLoading();
    QPointer<QX_CooperateRecordListController> self(this);
    // Both callbacks keep their own copy of the Ask, so a reply is matched to the request it
    // answers even if another was made meanwhile.
    manager()->requestCooperateListDateWithURL(
        QX_CooperateServers::userListUrl(ipCooperateAddress, endpoint(), me, ask.page),
        [self, ask](const QList<QX_CooperateEntity> &records) {
            if (!self) {
                return;
            }
            self->stopLoading(ask.isFirst());
            self->tableView_->pageArrived(ask, records);
        },
        [self, ask] {
            if (!self) {
                return;
            }
            self->stopLoading(ask.isFirst());
            // The table says whether the failed Ask still counts; an outdated one raises no
            // notice. The retry it is given starts again from page 1, whichever page failed.
            const bool current = self->tableView_->pageFailed(ask, [self] {
                if (self) {
                    self->dataRequest();
                }
            });
            if (current) {
                self->showNoticeView(QX_CooperateTableView::kListFailed);
            }
        });
}

void QX_CooperateRecordListController::selectedAtIndexPath(const IndexPath &, const QX_CooperateEntity &entity) {
    auto *detail = new QX_CooperateDetailController;
    detail->setProjectId(entity.projectId);
    detail->setCompanyId(entity.companyId);
    pushController(detail);
}
