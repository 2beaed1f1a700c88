/*
 * Drives one list of job rows from request to display. layoutSubviews builds the placeholder and
 * the table, dataRequest asks the server and its two reply lambdas fill the table or mark it as
 * failed, and a chosen row comes back through the table's delegate to open the detail.
 * layoutSubviews has to run before a reply arrives, because the replies use listTableView_ without
 * a check.
 */
#include "jobs/QX_FindJobRecordListController.h"

#include "core/AppDelegate.h"
#include "jobs/QX_FindJobJACDatailController.h"
#include "jobs/QX_FindJobServers.h"
#include "uikit/QX_KitScreen.h"
#include "uikit/UITableView_EmptyData.h"

#include <QLabel>

QX_FindJobRecordListController::QX_FindJobRecordListController(QWidget *parent) : QX_BaseViewController(parent) {}

// Defined here, where QX_FindJobServers is a complete type: the header only forward-declares it,
// and the unique_ptr needs the full type to delete it.
QX_FindJobRecordListController::~QX_FindJobRecordListController() = default;

QX_FindJobServers *QX_FindJobRecordListController::dataServers() {
    if (!dataServers_) {
        dataServers_ = std::make_unique<QX_FindJobServers>();
    }
    return dataServers_.get();
}

void QX_FindJobRecordListController::addpleastHolderView() {
    pleastHolder_ = new QLabel(QStringLiteral("暂无数据"), this);
    pleastHolder_->setGeometry(contentRect());
    pleastHolder_->setFont(QX_KitScreen::systemFont(16));
    pleastHolder_->setAlignment(Qt::AlignCenter);
    QPalette palette = pleastHolder_->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgbF(0.4f, 0.4f, 0.4f));
    pleastHolder_->setPalette(palette);
    pleastHolder_->show();
}

// The placeholder is created first, so the table, a later child with the same parent and
// rectangle, lies over it.
void QX_FindJobRecordListController::layoutSubviews() {
    addpleastHolderView();
    listTableView_ = new QX_FindJobApplyAndCollectTableView(contentRect(),
                                                            TableView::Style::Grouped, this);
    listTableView_->setType(listType());
    listTableView_->setSelectDelegate(this);
    listTableView_->show();
}

void QX_FindJobRecordListController::dataRequest() {
    const QString me = appDelegate() ? appDelegate()->idUser : QString();
    startLoading();
    // Numbers this load. With loads 1 and 2 both under way, the reply of 1 finds generation_ at 2
    // and is dropped, so a late answer can't replace the rows of the newer load.
    const quint64 generation = ++generation_;
    QPointer<QX_FindJobRecordListController> self(this);
    dataServers()->requestFindJobApplyListWithURL(
        QX_FindJobServers::userListUrl(ipJobAddress, endpoint(), me),
        [self, generation](const QList<QX_FindJobEntity> &jobs) {
            if (!self) {
                return;
            }
            // Comes before the generation check, so a dropped reply still ends the loading that
            // its own dataRequest started.
            self->stopLoading();
            if (generation != self->generation_) {
                return;  // a list asked for before a later load
            }
            // From the first reply on, an empty list says what it is.
            self->listTableView_->setEmptyMessage(self->emptyNotice());
            // Clears the mark of an earlier failure before the rows go in, so an empty reply shows
            // the empty message and not the retry text.
            UITableView_EmptyData::setLoadFailed(self->listTableView_, false);
            self->listTableView_->findJobMyResumeGetDateWithDataArray(jobs);
            if (jobs.isEmpty()) {
                self->showNoticeView(self->emptyNotice());
            }
        },
        [self, generation] {
            if (!self) {
                return;
            }
            self->stopLoading();
            if (generation != self->generation_) {
                return;
            }
            // The rows shown stay; a list without rows says the load failed, a tap asks again.
            UITableView_EmptyData::setLoadFailed(self->listTableView_, true, [self] {
                if (self) {
                    self->dataRequest();
                }
            });
            self->showNoticeView(QStringLiteral("数据加载失败，请稍后再试"));
        });
}

void QX_FindJobRecordListController::findJobApplyAndCollecttableView(QX_FindJobApplyAndCollectTableView *,
                                                                     const IndexPath &, const QX_FindJobEntity &entity) {
    auto *detail = new QX_FindJobJACDatailController;
    // The entity is set before the push, so the detail has its job by the time pushController
    // receives it.
    detail->setEntity(entity);
    pushController(detail);
}
