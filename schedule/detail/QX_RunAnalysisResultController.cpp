/*
 * Loads and shows the scores of one group or of a whole event. scoreScreenForDetailType decides
 * whether the user first sees the group chooser or comes straight here. The event, group id and
 * system flag must be set before dataRequest, and layoutSubviews must have created the result view
 * before a reply arrives. A successful reply goes to that view as a whole, which picks out the
 * figures and rows itself.
 */
#include "schedule/detail/QX_RunAnalysisResultController.h"

#include "core/AppDelegate.h"
#include "schedule/detail/QX_RunAnalysisClassListController.h"
#include "schedule/detail/QX_RunAnalysisRusultView.h"
#include "schedule/detail/QX_RunEventGone.h"
#include "schedule/detail/QX_RunMemberCenterServers.h"

#include <QLabel>
#include <QPushButton>

QX_RunAnalysisResultController::QX_RunAnalysisResultController(QWidget *parent) : QX_BaseViewController(parent) {}

QX_RunAnalysisResultController::~QX_RunAnalysisResultController() = default;

QX_BaseViewController *QX_RunAnalysisResultController::scoreScreenForDetailType(unsigned detailType,
                                                                                const QX_RunEventTimeEntity &period,
                                                                                bool isSystemCourse) {
    // Type 2 gets the chooser, which later creates this screen with a group id; the system flag is
    // not passed on that way. Types such as 0, 1 or 3 come directly here with an empty group id.
    if (detailType == 2) {
        auto *chooser = new QX_RunAnalysisClassListController;
        chooser->setActivityEntity(period);
        return chooser;
    }
    auto *result = new QX_RunAnalysisResultController;
    result->setClassId(QString());
    result->setActivityEntity(period);
    result->setIsSystem(isSystemCourse);
    return result;
}

void QX_RunAnalysisResultController::configureNavigation() {
    titleLab->setText(QStringLiteral("成绩分析"));
    buttonDone->hide();
}

void QX_RunAnalysisResultController::layoutSubviews() {
    resultView_ = new QX_RunAnalysisRusultView(contentRect(), this);
}

void QX_RunAnalysisResultController::dataRequest() {
    if (!memberServers_) {
        memberServers_ = std::make_unique<QX_RunMemberCenterServers>();
    }
    // The handlers hold a guarded pointer, so a reply that comes after the screen is gone is
    // dropped.
    QPointer<QX_RunAnalysisResultController> self(this);
    memberServers_->queryAnalysisRes(
        QX_RunMemberCenterServers::findScorePageListUrl(ipRunAddress, appDelegate() ? appDelegate()->idUser : QString(),
                                                        activityEntity_.eventId, classId_),
        [self](const QJsonObject &reply) {
            if (self) {
                self->listLoadEnded(self->resultView_->tableView(), false);
                // The flag is read when the reply arrives, not when the request was sent.
                self->resultView_->setAnalysValueDataSourceDic(reply, self->isSystem_);
            }
        },
        [self](const QString &text) {
            if (self) {
                // When this returns true, the list's failed state and the notice are both skipped.
                if (QX_RunEventGone::closeIfGone(self, self->activityEntity_.eventId, text)) {
                    return;
                }
                // The figures keep their dashes; the members' list says it failed, a tap asks again.
                self->listLoadEnded(self->resultView_->tableView(), true);
                self->showNoticeView(text);
            }
        });
}
