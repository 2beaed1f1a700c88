/*
 * Adds, edits or shows one work experience. entity_ decides what a save does: with it the record
 * is updated by its own id, without it a new one is added under workId_. Title and form are built
 * once from editFlage_ and entity_, so the setters have to be called before the screen is laid
 * out. A successful save posts a notification on which the experience list loads itself again.
 */
#include "me/status/QX_JobExperienceDetailController.h"

#include "platform/foundation/NotificationCenter.h"
#include "uikit/QX_FormScrollView.h"
#include "uikit/QX_ObjectJudge.h"
#include "uikit/QX_TitleAlert.h"

#include <QLabel>
#include <QPointer>
#include <QTextEdit>

// Starts out editable. setIsRead works on the same editFlage_ and keeps no second flag that could
// disagree with it.
QX_JobExperienceDetailController::QX_JobExperienceDetailController(QWidget *parent)
    : QX_StatusEditorScreen(true, parent) {}

QX_JobExperienceDetailController::~QX_JobExperienceDetailController() = default;

void QX_JobExperienceDetailController::configureNavigation() {
    configureEditorBar(editFlage_ ? QStringLiteral("添加工作经验") : QStringLiteral("工作经验"),
                       [this] { jobExpDetailSaveBtnClicked(); });
}

void QX_JobExperienceDetailController::layoutSubviews() {
    jobExpDetailView_ =
        new QX_JobExperienceDetailView(contentRect(), !editFlage_, this);
    jobExpDetailView_->setDelegate(this);
    jobExpDetailView_->show();
    QX_FormScrollView::wrap(jobExpDetailView_);
    if (entity_) {
        // Keeps the starting state as a string, built by the function that backClick applies to
        // the rows.
        oldStr_ = QX_StatesServers::appendJobExperienceStringWithJobEntity(*entity_);
        jobExpDetailView_->setEntity(*entity_);
    }
}

void QX_JobExperienceDetailController::jobExpDeatailViewTimeButtonClicked(QX_FieldButton *button) {
    Q_UNUSED(button)
    jobExpDetailView_->chooseDateForRow(QX_JobExperienceDetailView::Time, QStringLiteral("选择时间"));
}

void QX_JobExperienceDetailController::jobExpDetailSaveBtnClicked() {
    jobExpDetailView_->resignFormFirstResponder();
    const QString time = jobExpDetailView_->text(QX_JobExperienceDetailView::Time);
    const QString content = jobExpDetailView_->jobExpContentTv()->toPlainText();
    // Time is checked before the text, and the first gap ends the save, so one alert shows at a
    // time.
    if (!QX_ObjectJudge::isExistWithString(time)) {
        QX_TitleAlert::showTitle(QStringLiteral("时间不能为空！"), this);
        return;
    }
    if (!QX_ObjectJudge::isExistWithString(content)) {
        QX_TitleAlert::showTitle(QStringLiteral("工作内容不能为空！"), this);
        return;
    }
    QX_StatesServers::Parameters values{{QStringLiteral("userId"), sessionUserId()}};
    // The endpoint below is chosen by the same test; id parameter and endpoint have to change
    // together.
    if (entity_) {
        values.append(QStringLiteral("expId"), entity_->eId);
    } else {
        values.append(QStringLiteral("workId"), workId_);
    }
    values.append(QStringLiteral("content"), content);
    values.append(QStringLiteral("workTime"), time);
    startLoading();
    QPointer<QX_JobExperienceDetailController> self(this);
    statesServers()->updateJobExperienceWithUrl(
        ipMineAddress + (entity_ ? QStringLiteral("updateworkexpress.json") : QStringLiteral("addworkexpress.json")),
        values,
        [self](const QString &) {
            // Has to stay above the check of self: the list must reload even if this screen is
            // already gone.
            NotificationCenter::defaultCenter().post(QStringLiteral("queryWorkExperienceList"));
            if (!self) {
                return;
            }
            self->stopLoading();
            self->closeIfOnTop();
        },
        failedWithNotice(), QX_StatesServers::Delivery::Detached);
}

void QX_JobExperienceDetailController::backClick() {
    leaveWithChangeString(QX_StatesServers::appendJobExperienceStringWithJobEntity(jobExpDetailView_->entityOfRows()),
                          false);
}
