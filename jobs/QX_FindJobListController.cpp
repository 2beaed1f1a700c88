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
    pageCount_ = 10;
    dataRequestWithRefreshBool(false);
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
    dataRequestWithRefreshBool(true);
}

void QX_FindJobListController::footerAction() {
    pageCount_ += 10;
    if (RefreshHeader *header = listTableView_->refreshHeader()) {
        header->endRefreshing();
    }
    dataRequestWithRefreshBool(true);
}

void QX_FindJobListController::endRefreshing() {
    if (RefreshHeader *header = listTableView_->refreshHeader()) {
        header->endRefreshing();
    }
    if (LoadMoreFooter *footer = listTableView_->loadMoreFooter()) {
        footer->endLoading();
    }
}

void QX_FindJobListController::dataRequestWithRefreshBool(bool refresh) {
    const QString url = URLString_ + QStringLiteral("&pageIndex=%1&pageSize=%2").arg(QStringLiteral("1")).arg(pageCount_);
    if (!refresh) {
        startLoading();
    }
    QPointer<QX_FindJobListController> self(this);
    dataServers()->requestFindJobApplyListWithURL(
        url,
        [self](const QList<QX_FindJobEntity> &jobs) {
            if (!self) {
                return;
            }
            self->stopLoading();
            self->listTableView_->findJobMyResumeGetDateWithDataArray(jobs);
            if (jobs.isEmpty()) {
                self->showNoticeView(QStringLiteral("没有您搜索的内容"));
            }
            self->endRefreshing();
            // Each load asks for the whole list so far: fewer jobs than asked for are all there are.
            if (LoadMoreFooter *footer = self->listTableView_->loadMoreFooter()) {
                footer->setHasMoreData(jobs.size() >= self->pageCount_);
            }
        },
        [self] {
            if (!self) {
                return;
            }
            self->stopLoading();
            self->endRefreshing();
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
