/*
 * Runs the resume preview page: it builds the table, asks the service for the user's resume and
 * puts the reply into the table. layoutSubviews has to run before dataRequest, which uses the
 * table and the state view made there. Both reply handlers hold a guarded pointer to the page, and
 * a failure offers a retry that calls dataRequest again.
 */
#include "jobs/QX_FindJobPreviewMyResumeController.h"

#include "core/AppDelegate.h"
#include "jobs/QX_FindJobServers.h"
#include "uikit/QX_LoadStateView.h"

#include <QLabel>

QX_FindJobPreviewMyResumeController::QX_FindJobPreviewMyResumeController(QWidget *parent)
    : QX_BaseViewController(parent) {
    setHidesBottomBarWhenPushed(true);
}

// Defined here, where QX_FindJobServers is a complete type; the header only forward-declares it,
// and unique_ptr needs the full type to delete it.
QX_FindJobPreviewMyResumeController::~QX_FindJobPreviewMyResumeController() = default;

// Created at first use and then kept, so retries go through the same object, which the page owns.
QX_FindJobServers *QX_FindJobPreviewMyResumeController::dataServers() {
    if (!dataServers_) {
        dataServers_ = std::make_unique<QX_FindJobServers>();
    }
    return dataServers_.get();
}

void QX_FindJobPreviewMyResumeController::configureNavigation() {
    titleLab->setText(QStringLiteral("预览简历"));
}

void QX_FindJobPreviewMyResumeController::layoutSubviews() {
    preMyRTableView_ = new QX_FindJobMyResumeTableView(contentRect(), this);
    preMyRTableView_->setMessageWithDatasource(QX_FindJobServers::getFindJobPreViewMyResumeOldViewMessage(),
                                               QX_FindJobServers::getFindJobPreViewMyResumeHeaderViewMessage());
    preMyRTableView_->show();
    resumeState_ = makePageState();
}

void QX_FindJobPreviewMyResumeController::dataRequest() {
    // Without an app delegate the request goes out with an empty user id.
    const QString me = appDelegate() ? appDelegate()->idUser : QString();
    startLoading();
    resumeState_->showLoadingUnlessContent();
    // Becomes null when the page is destroyed, so a reply that arrives after closing is ignored
    // instead of touching a dead object.
    QPointer<QX_FindJobPreviewMyResumeController> self(this);
    dataServers()->requestFindJobPreviewMyResumeDateWithURL(
        QX_FindJobServers::userListUrl(ipJobAddress, QStringLiteral("queryownresume.json"), me),
        [self](const QX_FindJobPreviewSections &sections) {
            if (!self) {
                return;
            }
            self->stopLoading();
            // The headers are passed again because the table replaces rows and headers together.
            self->preMyRTableView_->setMessageWithDatasource(
                sections, QX_FindJobServers::getFindJobPreViewMyResumeHeaderViewMessage());
            self->resumeState_->showContent();
        },
        [self] {
            if (!self) {
                return;
            }
            // The page is checked once more inside, since the retry runs later than this handler
            // and the page may be gone by then.
            self->resumeState_->showFailedUnlessContent([self] {
                if (self) {
                    self->dataRequest();
                }
            });
            self->showNoticeView(QStringLiteral("网络开小差"));
            self->stopLoading();
        });
}
