/*
 * Shows the experiences stored under one work status and opens the detail screen to add or view
 * them. workId_ has to be set before the first load, as each request for the list sends it. Saves
 * made in the detail screen come back as a notification that triggers a full reload, while a
 * delete is taken out of the local array and the table without one. isRead_ hides the add button,
 * blocks deletes and is passed on to the detail screen.
 */
#include "me/status/QX_JobExperienceListController.h"

#include "core/net/QX_UrlQuery.h"
#include "me/status/QX_JobExperienceDetailController.h"
#include "me/status/QX_StatesServers.h"
#include "platform/foundation/NotificationCenter.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

QX_JobExperienceListController::QX_JobExperienceListController(QWidget *parent) : QX_ProfileScreen(parent) {}

QX_JobExperienceListController::~QX_JobExperienceListController() {
    // Counterpart of the addObserver call in viewDidLoad.
    NotificationCenter::defaultCenter().removeObserver(this);
}

// Creates the request object on first use and then reuses it. The screen keeps ownership, so the
// returned pointer is valid only while the screen lives.
QX_StatesServers *QX_JobExperienceListController::statesServers() {
    if (!statesServers_) {
        statesServers_ = std::make_unique<QX_StatesServers>();
    }
    return statesServers_.get();
}

void QX_JobExperienceListController::viewDidLoad() {
    QX_ProfileScreen::viewDidLoad();
    QPointer<QX_JobExperienceListController> self(this);
    NotificationCenter::defaultCenter().addObserver(this, QStringLiteral("queryWorkExperienceList"),
                                                    [self](const auto &) {
                                                        if (self) {
                                                            self->dataRequest();
                                                        }
                                                    });
}

void QX_JobExperienceListController::configureNavigation() {
    titleLab->setText(QStringLiteral("工作经验"));
    backBgBtn->show();
    cancelBtn->hide();
    buttonDone->setText(QStringLiteral("新增"));
    buttonDone->setVisible(!isRead_);
    connect(buttonDone, &QPushButton::clicked, this, &QX_JobExperienceListController::jobExpAddBtnClicked);
}

void QX_JobExperienceListController::layoutSubviews() {
    jobExpView_ = new QX_JobExperienceListView(contentRect(), isRead_, this);
    jobExpView_->setDelegate(this);
    jobExpView_->show();
}

// Runs at the start and again after each saved experience. It uses jobExpView_ at once, for the
// failure handler, so layoutSubviews must have run before.
void QX_JobExperienceListController::dataRequest() {
    startLoading();
    QPointer<QX_JobExperienceListController> self(this);
    statesServers()->requestJobExperienceWithUrl(
        QX_UrlQuery::checkedUrlWithEndpoint(ipMineAddress, QStringLiteral("queryworkexpresslist.json"),
                                            {{QStringLiteral("userId"), sessionUserId(), QX_UrlQuery::Kind::Id},
                                             {QStringLiteral("workId"), workId_, QX_UrlQuery::Kind::Id}}),
        [self](const QList<QX_StatesDetailEntity> &list) {
            if (self) {
                self->stopLoading();
                self->listLoadEnded(self->jobExpView_->jobExpTab(), false);
                self->jobExpView_->setJobExpArr(list);
            }
        },
        listFailedWithNotice(jobExpView_->jobExpTab()));
}

// No entity is set, which makes the detail screen's save add a record under workId_.
void QX_JobExperienceListController::jobExpAddBtnClicked() {
    auto *detail = new QX_JobExperienceDetailController;
    detail->setWorkId(workId_);
    pushController(detail);
}

void QX_JobExperienceListController::jobExpListViewWithTableView(TableView *tableView, const IndexPath &path) {
    Q_UNUSED(tableView)
    const QList<QX_StatesDetailEntity> &rows = jobExpView_->jobExpArr();
    // The view passes the path on unchecked. With three experiences rows 0 to 2 get through, and
    // anything else is ignored.
    if (path.row < 0 || path.row >= rows.size()) {
        return;
    }
    auto *detail = new QX_JobExperienceDetailController;
    // The detail screen keeps its own copy, so a reload of this list does not change what it
    // shows. It needs no work id, since an update goes by the experience's id.
    detail->setEntity(rows.at(path.row));
    detail->setIsRead(isRead_);
    pushController(detail);
}

void QX_JobExperienceListController::deleteJobExpWithTableView(TableView *tableView, const IndexPath &path) {
    Q_UNUSED(tableView)
    if (isRead_ || path.row < 0 || path.row >= jobExpView_->jobExpArr().size()) {
        return;
    }
    // A copy and not a reference: the array may be replaced before the reply, and the callback
    // still needs the value to search for.
    const QX_StatesDetailEntity experience = jobExpView_->jobExpArr().at(path.row);
    startLoading();
    QPointer<QX_JobExperienceListController> self(this);
    statesServers()->deleteJobExperienceWithUrl(
        ipMineAddress + QStringLiteral("delworkexpressbyid.json"),
        {{QStringLiteral("userId"), sessionUserId()}, {QStringLiteral("expId"), experience.eId}},
        [self, experience](const QString &) {
            if (!self) {
                return;
            }
            self->stopLoading();
            // Found again by value: a reload may have replaced the list meanwhile.
            QList<QX_StatesDetailEntity> &rows = self->jobExpView_->jobExpArr();
            // If the experience was at row 2 and a reload put a new one in front, it is found at
            // row 3 and that row goes. A result of -1 means the reload has already dropped it, and
            // nothing is left to remove.
            const qsizetype at = rows.indexOf(experience);
            if (at >= 0) {
                // Array first, table second: numberOfRows counts the array, so it must already be
                // one shorter when the table is told of the deletion.
                rows.removeAt(at);
                self->jobExpView_->jobExpTab()->deleteRows({IndexPath{0, static_cast<int>(at)}});
            }
        },
        failedWithNotice());
}
