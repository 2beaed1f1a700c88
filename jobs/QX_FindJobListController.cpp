#include "jobs/QX_FindJobListController.h"

#include "jobs/QX_FindJobJACDatailController.h"
#include "jobs/QX_FindJobServers.h"
#include "platform/ui/LoadMoreFooter.h"
#include "platform/ui/RefreshHeader.h"
#include "uikit/UITableView_EmptyData.h"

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
    dataRequestWithRefreshBool(false, pageCount_);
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
    dataRequestWithRefreshBool(true, pageCount_);
}

void QX_FindJobListController::footerAction() {
    if (RefreshHeader *header = listTableView_->refreshHeader()) {
        header->endRefreshing();
    }
    dataRequestWithRefreshBool(true, pageCount_ + 10);
}

void QX_FindJobListController::endRefreshing() {
    if (RefreshHeader *header = listTableView_->refreshHeader()) {
        header->endRefreshing();
    }
    if (LoadMoreFooter *footer = listTableView_->loadMoreFooter()) {
        footer->endLoading();
    }
}

void QX_FindJobListController::dataRequestWithRefreshBool(bool refresh, qint64 rows) {
    const QString url = URLString_ + QStringLiteral("&pageIndex=%1&pageSize=%2").arg(QStringLiteral("1")).arg(rows);
    if (!refresh) {
        startLoading();
    }
    const quint64 generation = ++generation_;
    QPointer<QX_FindJobListController> self(this);
    dataServers()->requestFindJobApplyListWithURL(
        url,
        [self, rows, generation](const QList<QX_FindJobEntity> &jobs) {
            if (!self) {
                return;
            }
            self->stopLoading();
            if (generation != self->generation_) {
                return;  // a list asked for before a later load
            }
            self->pageCount_ = rows;
            // From the first reply on, an empty list says so.
            self->listTableView_->setEmptyMessage(QStringLiteral("没有您搜索的内容"));
            UITableView_EmptyData::setLoadFailed(self->listTableView_, false);
            self->listTableView_->findJobMyResumeGetDateWithDataArray(jobs);
            if (jobs.isEmpty()) {
                self->showNoticeView(QStringLiteral("没有您搜索的内容"));
            }
            self->endRefreshing();
            // Each load asks for the whole list so far: fewer jobs than asked for are all there are.
            if (LoadMoreFooter *footer = self->listTableView_->loadMoreFooter()) {
                footer->setHasMoreData(jobs.size() >= rows);
            }
        },
        [self, rows, generation] {
            if (!self) {
                return;
            }
            self->stopLoading();
            if (generation != self->generation_) {
                return;
            }
            self->endRefreshing();
            if (rows > self->pageCount_) {
                // The longer list did not come: the footer says so, the next pull asks again.
                if (LoadMoreFooter *footer = self->listTableView_->loadMoreFooter()) {
                    footer->endLoadingWithFailure();
                }
            } else {
                // A list without rows says it failed, never that nothing was found; a tap asks again.
                UITableView_EmptyData::setLoadFailed(self->listTableView_, true, [self] {
                    if (self) {
                        self->dataRequestWithRefreshBool(false, self->pageCount_);
                    }
                });
            }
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
