/*
 * Drives the form for one full-time or part-time work status. A load fills the rows and
 * jobResStr_; taps on rows open the date sheet or push further screens, whose answers come back
 * through a delegate or a notification; a save checks the rows and then sends an add or an update.
 * The full text of the responsibilities is kept in jobResStr_ beside the form, so the load and the
 * edit both have to set it. Whether there is a status id decides the rest: without one nothing is
 * loaded, no experience can be added and a save creates a record.
 */
#include "me/status/QX_JobController.h"

#include "jobs/QX_FindJobChooseIndustryController.h"
#include "me/status/QX_JobExperienceListController.h"
#include "platform/foundation/NotificationCenter.h"
#include "uikit/QX_FieldButton.h"
#include "uikit/QX_FormScrollView.h"
#include "uikit/QX_ObjectJudge.h"

#include <QLineEdit>
#include <QPointer>

QX_JobController::QX_JobController(int jobType, bool edit, QWidget *parent)
    : QX_StatusEditorScreen(edit, parent), jobType_(jobType) {}

QX_JobController::~QX_JobController() {
    // Each tap on the industry row registers an observer under this object, so they are taken out
    // before the pointer goes stale.
    NotificationCenter::defaultCenter().removeObserver(this);
}

// Name of the id parameter for both the load and the update, so the two address the record alike.
// 0 means full-time; any other jobType_ counts as part-time here, in the title and in the
// endpoints.
QString QX_JobController::idKey() const {
    return jobType_ == 0 ? QStringLiteral("workFullId") : QStringLiteral("workPartId");
}

void QX_JobController::configureNavigation() {
    configureEditorBar(jobType_ == 0 ? QStringLiteral("全职工作") : QStringLiteral("兼职工作"),
                       [this] { fullTimeSaveBtnClicked(); });
}

void QX_JobController::layoutSubviews() {
    jobView_ = new QX_JobStatesView(contentRect(), editFlage_, isRead_, this);
    jobView_->setDelegate(this);
    jobView_->show();
    QX_FormScrollView::wrap(jobView_);
}

void QX_JobController::dataRequest() {
    // A new work status has no record to fetch, and its form stays as layoutSubviews built it.
    if (!hasStatusId()) {
        return;
    }
    // The reply may arrive after the screen is gone; the QPointer then reads null and the reply is
    // dropped.
    QPointer<QX_JobController> self(this);
    loadRecord(moduleUrl(jobType_ == 0 ? QStringLiteral("queryworkfullstatusdetails.json")
                                       : QStringLiteral("queryworkpartstatusdetails.json"),
                         {{idKey(), statusId_, QX_UrlQuery::Kind::Id}}),
               false, &QX_StatesServers::appendJobStringWithJobEntity, [self](const QX_StatesDetailEntity &entity) {
                   if (self) {
                       self->jobView_->jobDetailViewGetValueWithEntity(entity);
                       // The responsibilities screen and the save both read the text from here,
                       // not from the form's row.
                       self->jobResStr_ = entity.responsibilities;
                   }
               });
}

void QX_JobController::jobViewTimeButtonClicked(QX_FieldButton *button) {
    Q_UNUSED(button)
    jobView_->chooseDateForRow(QX_JobStatesView::Time, QStringLiteral("选择时间"));
}

void QX_JobController::jobViewResponsButtonClicked(QX_FieldButton *button) {
    Q_UNUSED(button)
    auto *respons = new QX_JobResponsController;
    // Hands over the kept text; an edited one returns through getJobResponsString.
    respons->setResponsStr(jobResStr_);
    respons->setDelegate(this);
    respons->setRead(isRead_);
    pushController(respons);
}

void QX_JobController::jobViewAddExperience(QX_FieldButton *button) {
    Q_UNUSED(button)
    if (!hasStatusId()) {
        // Experiences are stored under the id of their work status, and a new status has none
        // until it is saved.
        showNoticeView(QStringLiteral("请先保存工作的基本内容后再添加！"));
        return;
    }
    auto *list = new QX_JobExperienceListController;
    list->setWorkId(statusId_);
    list->setIsRead(isRead_);
    pushController(list);
}

void QX_JobController::jobViewIndustryButtonClicked(QX_FieldButton *button) {
    Q_UNUSED(button)
    auto *chooser = new QX_FindJobChooseIndustryController;
    // Lets the chooser start from what the row shows now.
    chooser->setCurrentString(jobView_->text(QX_JobStatesView::Industry));
    // Other tabs may have an industry chooser open too: only the answer of this one is taken.
    QPointer<QX_JobController> self(this);
    NotificationCenter::defaultCenter().addObserver(
        this, QX_FindJobChooseIndustryController::kNotificationName,
        [self](const Notification &notification) {
            if (self) {
                self->refreshIndustryAction(QX_FindJobChooserController::chosenNames(notification));
            }
        },
        chooser);
    pushController(chooser);
}

void QX_JobController::refreshIndustryAction(const QString &names) {
    jobView_->setText(QX_JobStatesView::Industry, names);
}

// Answer of the responsibilities screen. Row and jobResStr_ are set together, since the user sees
// the first and the save sends the second.
void QX_JobController::getJobResponsString(const QString &text) {
    jobView_->setText(QX_JobStatesView::Respons, text);
    jobResStr_ = text;
}

void QX_JobController::fullTimeSaveBtnClicked() {
    jobView_->resignFormFirstResponder();
    if (refusedAfterFailedLoad()) {
        return;
    }
    // Checked in this order, and only the first gap is named: with the time set but company name
    // and department empty, just "请输入单位名称" appears. Job name and responsibilities are not in the
    // list, so they may go out empty.
    const QList<std::pair<int, const char *>> checks{{QX_JobStatesView::Time, "请选择开始时间"},
                                                     {QX_JobStatesView::CompanyName, "请输入单位名称"},
                                                     {QX_JobStatesView::Num, "请输入工号"},
                                                     {QX_JobStatesView::Industry, "请选择行业方向"},
                                                     {QX_JobStatesView::Dept, "请输入部门"}};
    for (const auto &[tag, text] : checks) {
        if (!QX_ObjectJudge::isExistWithString(jobView_->text(tag))) {
            // The table holds plain char pointers, so the Chinese text has to be decoded as UTF-8
            // here.
            showNoticeView(QString::fromUtf8(text));
            return;
        }
    }
    // The request is sent from the callback, so nothing goes out unless confirmSevenDays runs it.
    confirmSevenDays([this] { fullTimeSaveBtnClickeding(); });
}

// Builds and sends the request. It validates nothing itself and relies on the checks in
// fullTimeSaveBtnClicked having passed.
void QX_JobController::fullTimeSaveBtnClickeding() {
    // For the typed rows only; time and industry are filled in by choosers and are sent as they
    // stand.
    const auto trimmed = [this](int tag) { return QX_ObjectJudge::decreaseSpaceString(jobView_->text(tag)); };
    QX_StatesServers::Parameters values{{QStringLiteral("userId"), sessionUserId()}};
    // Read once, so that the id parameter, the endpoint and the server call below agree on add or
    // update.
    const bool update = hasStatusId();
    if (update) {
        values.append(idKey(), statusId_);
    }
    values.append(QStringLiteral("statusTime"), jobView_->text(QX_JobStatesView::Time));
    values.append(QStringLiteral("companyName"), trimmed(QX_JobStatesView::CompanyName));
    values.append(QStringLiteral("memberId"), trimmed(QX_JobStatesView::Num));
    values.append(QStringLiteral("industry"), jobView_->text(QX_JobStatesView::Industry));
    values.append(QStringLiteral("dept"), trimmed(QX_JobStatesView::Dept));
    values.append(QStringLiteral("jobName"), trimmed(QX_JobStatesView::JobName));
    // The key is sent in either case, also when there is no text.
    values.append(QStringLiteral("responsibilities"),
                  QX_ObjectJudge::isExistWithString(jobResStr_) ? jobResStr_ : QString(""));
    values.append(QStringLiteral("userName"), sessionUserName());
    startLoading();
    const QString kind = jobType_ == 0 ? QStringLiteral("full") : QStringLiteral("part");
    // The update flag picks the template and kind fills %1: updating a part-time status gives
    // "updateworkpartstatusversion5.json".
    const QString endpoint = (update ? QStringLiteral("updatework%1statusversion5.json")
                                     : QStringLiteral("addwork%1statusversion5.json"))
                                 .arg(kind);
    if (update) {
        statesServers()->updateTrainingWithUrl(ipMineAddress + endpoint, values, statusSaved(true), failedWithNotice(),
                                               QX_StatesServers::Delivery::Detached);
    } else {
        statesServers()->addTrainingWithUrl(ipMineAddress + endpoint, values, statusSaved(true), failedWithNotice(),
                                            QX_StatesServers::Delivery::Detached);
    }
}

// The rows are turned into a string by the same function that dataRequest hands to loadRecord, so
// form and record are described in one format.
void QX_JobController::backClick() {
    leaveWithChangeString(QX_StatesServers::appendJobStringWithJobEntity(jobView_->entityOfRows()), isRead_);
}
