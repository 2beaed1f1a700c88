/*
 * Loads the groups of one event and opens the score analysis for the group the user picks.
 * layoutSubviews creates the list view, dataRequest fills it, and a tap returns through
 * classClick, which pushes the result screen with the group id and the same event. The list view
 * must exist before a reply arrives, because both reply handlers use it without a null check.
 */
#include "schedule/detail/QX_RunAnalysisClassListController.h"

#include "core/AppDelegate.h"
#include "schedule/detail/QX_RunAnalysisResultController.h"
#include "schedule/detail/QX_RunEventGone.h"
#include "schedule/detail/QX_RunMemberCenterServers.h"

#include <QLabel>
#include <QPushButton>

QX_RunAnalysisClassListController::QX_RunAnalysisClassListController(QWidget *parent) : QX_BaseViewController(parent) {}

QX_RunAnalysisClassListController::~QX_RunAnalysisClassListController() = default;

void QX_RunAnalysisClassListController::configureNavigation() {
    titleLab->setText(QStringLiteral("成绩分析"));
    buttonDone->hide();
}

void QX_RunAnalysisClassListController::layoutSubviews() {
    classListView_ = new QX_RunAnalysisResClassListView(contentRect(), this);
    classListView_->setDelegate(this);
}

void QX_RunAnalysisClassListController::dataRequest() {
    // Created on the first request and kept for later ones, such as a repeat after a failure.
    if (!memberServers_) {
        memberServers_ = std::make_unique<QX_RunMemberCenterServers>();
    }
    startLoading();
    // A reply can arrive after this screen is destroyed; the guarded pointer is then null and the
    // handler does nothing.
    QPointer<QX_RunAnalysisClassListController> self(this);
    memberServers_->requestMineRootDataWithUrl(
        QX_RunMemberCenterServers::findByGroupListUrl(ipRunAddress, appDelegate() ? appDelegate()->idUser : QString(),
                                                      activityEntity_.eventId),
        [self](const QList<QX_RunClassEntity> &groups) {
            if (self) {
                self->stopLoading();
                self->listLoadEnded(self->classListView_->tableView(), false);
                self->classListView_->setClassArr(groups);
            }
        },
        [self](const QString &text) {
            if (self) {
                self->stopLoading();
                // If this returns true the handler ends at once, so neither the failed state nor
                // the notice is shown for that event.
                if (QX_RunEventGone::closeIfGone(self, self->activityEntity_.eventId, text)) {
                    return;
                }
                // Not "an event without groups": the chooser says it failed, a tap asks again.
                self->listLoadEnded(self->classListView_->tableView(), true);
                self->showNoticeView(text);
            }
        });
}

void QX_RunAnalysisClassListController::classClick(const QString &groupId) {
    auto *result = new QX_RunAnalysisResultController;
    // The group and event are set before the push, since the result screen builds its request URL
    // from both.
    result->setClassId(groupId);
    result->setActivityEntity(activityEntity_);
    pushController(result);
}
