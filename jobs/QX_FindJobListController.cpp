#include "jobs/QX_FindJobListController.h"

#include "jobs/QX_FindJobJACDatailController.h"
#include "jobs/QX_FindJobServers.h"
#include "platform/ui/LoadMoreFooter.h"
#include "platform/ui/RefreshHeader.h"

#include <QLabel>
#include <QPointer>

QX_FindJobListController::QX_FindJobListController(QWidget *parent) : QX_BaseViewController(parent) {}

QX_FindJobListController::~QX_FindJobListController() = default;

QX_FindJobServers *QX_FindJobListController::dataServers() {
    if (!dataServers_) {
        dataServers_ = std::make_unique<QX_FindJobServers>();
    }
    return dataServers_.get();
}

void QX_FindJobListController::configureNavigation() { titleLab->setText(QStringLiteral("职位列表")); }

void QX_FindJobListController::layoutSubviews() {
    listTableView_ = new QX_FindJobApplyAndCollectTableView(contentRect(),
                                                            TableView::Style::Grouped, this);
    listTableView_->setType(0);
    listTableView_->setSelectDelegate(this);
    listTableView_->show();
}

void QX_FindJobListController::dataRequest() {
    dataRequestWithRefreshBool(false, paging_.askFirst());
    addRefreshAction();
}

void QX_FindJobListController::addRefreshAction() {
    QPointer<QX_FindJobListController> self(this);
    listTableView_->setRefreshHeader(new RefreshHeader([self] {
        if (self) {
            self->headerAction();
        }
    }));
    listTableView_->setLoadMoreFooter(new LoadMoreFooter([self] {
        if (self) {
            self->footerAction();
        }
    }));
}

void QX_FindJobListController::headerAction() {
    if (LoadMoreFooter *footer = listTableView_->loadMoreFooter()) {
        footer->endLoading();
    }
    // The size shown again (not reset).
    dataRequestWithRefreshBool(true, paging_.askShown());
}

void QX_FindJobListController::footerAction() {
    if (RefreshHeader *header = listTableView_->refreshHeader()) {
        header->endRefreshing();
    }
    // Ten rows more than the list shown; nothing while a load is on its way.
    if (const QX_ListPaging::Ask ask = paging_.askMore()) {
        dataRequestWithRefreshBool(true, ask);
    } else if (LoadMoreFooter *footer = listTableView_->loadMoreFooter()) {
        footer->endLoading();
    }
}

void QX_FindJobListController::endRefreshing() {
    if (RefreshHeader *header = listTableView_->refreshHeader()) {
        header->endRefreshing();
    }
    if (LoadMoreFooter *footer = listTableView_->loadMoreFooter()) {
        footer->endLoading();
    }
}

void QX_FindJobListController::showPaging() {
    // A list without rows says it failed, never that nothing was found; a tap asks again.
    QPointer<QX_FindJobListController> self(this);
    paging_.showOn(listTableView_, [self] {
        if (self) {
            self->dataRequestWithRefreshBool(false, self->paging_.askShown());
        }
    });
}

void QX_FindJobListController::dataRequestWithRefreshBool(bool refresh, const QX_ListPaging::Ask &ask) {
    if (!ask) {
        return;
    }
    const qint64 rows = ask.page * kPageStep;
    const QString url = URLString_ + QStringLiteral("&pageIndex=%1&pageSize=%2").arg(QStringLiteral("1")).arg(rows);
    if (!refresh) {
        startLoading();
    }
    QPointer<QX_FindJobListController> self(this);
    dataServers()->requestFindJobApplyListWithURL(
        url,
        [self, rows, ask](const QList<QX_FindJobEntity> &jobs) {
            if (!self) {
                return;
            }
            self->stopLoading();
            // Each load asks for the whole list so far: fewer jobs than asked for are all there are.
            if (!self->paging_.pageCame(ask, jobs.size() >= rows ? ask.page + 1 : ask.page)) {
                return;  // a list asked for before a later load
            }
            // From the first reply on, an empty list says so.
            self->listTableView_->setEmptyMessage(QStringLiteral("没有您搜索的内容"));
            self->listTableView_->findJobMyResumeGetDateWithDataArray(jobs);
            if (jobs.isEmpty()) {
                self->showNoticeView(QStringLiteral("没有您搜索的内容"));
            }
            self->endRefreshing();
            self->showPaging();
        },
        [self, ask] {
            if (!self) {
                return;
            }
            self->stopLoading();
            if (!self->paging_.pageFailed(ask)) {
                return;
            }
            // The rows stay: a longer list that did not come is asked again by the next pull (the
            // footer says so), a failed first load leaves the list saying it failed.
            self->endRefreshing();
            self->showPaging();
            self->showNoticeView(QStringLiteral("数据加载失败，请稍后再试"));
        });
}

void QX_FindJobListController::findJobApplyAndCollecttableView(QX_FindJobApplyAndCollectTableView *tableView,
                                                               const IndexPath &path, const QX_FindJobEntity &entity) {
    Q_UNUSED(tableView)
    Q_UNUSED(path)
    auto *detail = new QX_FindJobJACDatailController;
    detail->setEntity(entity);
    pushController(detail);
}
