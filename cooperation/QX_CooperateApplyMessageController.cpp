/*
 * Lets the user load, edit and save a description for a project and send an application with it.
 * dataRequest fills the text view; buttonAction and applyCooperate both go through
 * sendDescription, and its `applying` flag decides whether a successful save goes on to
 * sendApplication. oldString_ holds the last text known to be on the server and is what backClick
 * compares with. Saving and loading use the controller's own service object, the application the
 * shared dataManger_. Each callback checks a guarded pointer first, since the screen may be gone
 * when the reply comes.
 */
#include "cooperation/QX_CooperateApplyMessageController.h"

#include "cooperation/QX_CooperateServers.h"
#include "core/AppDelegate.h"
#include "jobs/QX_FindJobMyResumeController.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/NavigationController.h"
#include "uikit/QX_FormScrollView.h"
#include "uikit/QX_KitScreen.h"
#include "uikit/QX_PlaceholderTextView.h"
#include "uikit/QX_PopRemind.h"

#include <QJsonObject>
#include <QLabel>
#include <QPushButton>

namespace {
const QString kApplyRequestFailed = QStringLiteral("数据请求失败！");
// In milliseconds; used both for the pause before the text view gets its focus back and for the
// delay before the screen closes after an application.
constexpr qint64 kApplyRefocusMs = 2000;
}  // namespace

QX_CooperateApplyMessageController::QX_CooperateApplyMessageController(QWidget *parent)
    : QX_BaseViewController(parent) {
    setHidesBottomBarWhenPushed(true);
}

QX_CooperateApplyMessageController::~QX_CooperateApplyMessageController() = default;

QX_CooperateServers *QX_CooperateApplyMessageController::dataSevers() {
    if (!dataSevers_) {
        dataSevers_ = std::make_unique<QX_CooperateServers>();
    }
    return dataSevers_.get();
}

void QX_CooperateApplyMessageController::configureNavigation() {
    titleLab->setText(QStringLiteral("申请描述"));
    backBgBtn->hide();
    cancelBtn->show();
    buttonDone->setText(QStringLiteral("保存"));
    buttonDone->show();
    // configureNavigation is to run once per controller: a second connect would make each tap save
    // twice.
    connect(buttonDone, &QPushButton::clicked, this, &QX_CooperateApplyMessageController::buttonAction);
}

void QX_CooperateApplyMessageController::layoutSubviews() {
    messageView_ = new QX_CooperateApplyMessageView(contentRect(), this);
    messageView_->setDelegate(this);
    messageView_->show();
    QX_FormScrollView::wrap(messageView_);
    // A base for the leave check before the stored text arrives: leaving an untouched screen early
    // counts as unedited.
    oldString_ = messageView_->textView()->text();
}

// Takes the focus away now and gives it back after 2000 ms, provided the controller and its view
// still exist.
void QX_CooperateApplyMessageController::refocusLater() {
    messageView_->textView()->clearFocus();
    QPointer<QX_CooperateApplyMessageController> self(this);
    Dispatch::after(
        int(kApplyRefocusMs),
        [self] {
            if (self && self->messageView_) {
                self->messageView_->textView()->setFocus();
            }
        },
        this);
}

void QX_CooperateApplyMessageController::dataRequest() {
    const QString me = appDelegate() ? appDelegate()->idUser : QString();
    startLoading();
    QPointer<QX_CooperateApplyMessageController> self(this);
    dataSevers()->requestApplyMessageWithURL(
        QX_CooperateServers::supplementUrl(ipCooperateAddress, me, projectId_),
        [self](const QJsonObject &data) {
            if (!self) {
                return;
            }
            self->stopLoading();
            // A reply without "supplement" yields an empty string here, so a project with no saved
            // description shows an empty view.
            const QString supplement = data.value(QStringLiteral("supplement")).toString();
            self->messageView_->textView()->setText(supplement);
            // Set together with the view's text; otherwise leaving right after the load would look
            // like an unsaved edit.
            self->oldString_ = supplement;
        },
        [self] {
            if (!self) {
                return;
            }
            // After a failed load the text and oldString_ stay as they were, so the user can still
            // write and save.
            self->stopLoading();
            self->showNoticeView(kApplyRequestFailed);
            self->refocusLater();
        });
}

void QX_CooperateApplyMessageController::buttonAction() {
    // Blank text is refused before any request is made. The apply path has the same check in the
    // view's applyClicked.
    if (!messageView_->hasText()) {
        showNoticeView(QStringLiteral("请输入您对此项目的合作计划！"));
        refocusLater();
        return;
    }
    sendDescription(false);
}

void QX_CooperateApplyMessageController::sendDescription(bool applying) {
    const QString me = appDelegate() ? appDelegate()->idUser : QString();
    // Taken once and used for both the form and the new base. If "A" is sent and the user has
    // typed "AB" by the time of the reply, oldString_ becomes "A" and leaving still asks.
    const QString text = messageView_->textView()->text();
    messageView_->textView()->clearFocus();
    startLoading();
    QX_FormParameters form = QX_CooperateServers::projectForm(me, projectId_);
    form.append(QStringLiteral("supplement"), text);
    QPointer<QX_CooperateApplyMessageController> self(this);
    dataSevers()->uplaodApplyMessageWithURL(
        ipCooperateAddress + QStringLiteral("updateprojectsupplement.json?"), form,
        [self, applying, text](const QJsonObject &) {
            if (!self) {
                return;
            }
            // What the server holds now is the base of the leave check.
            self->oldString_ = text;
            // The loading view stays up across both requests; sendApplication ends it in either of
            // its callbacks.
            if (applying) {
                self->sendApplication();
                return;
            }
            self->stopLoading();
            self->showNoticeView(QStringLiteral("保存成功"));
            self->refocusLater();
        },
        [self](const QString &msg) {
            if (!self) {
                return;
            }
            self->stopLoading();
            self->showNoticeView(QX_CooperateServers::refusalText(msg, kApplyRequestFailed));
            self->refocusLater();
        });
}

// Reached only after the description was saved, so a refusal here loses no text: the description
// is already stored and oldString_ matches it.
void QX_CooperateApplyMessageController::sendApplication() {
    const QString me = appDelegate() ? appDelegate()->idUser : QString();
    // The detail screen normally hands in its service object; without one the controller makes its
    // own, so the application can still be sent.
    if (!dataManger_) {
        dataManger_ = std::make_shared<QX_CooperateServers>();
    }
    QPointer<QX_CooperateApplyMessageController> self(this);
    dataManger_->upLoadApplyCooperateCommpanyDetailDateWithURL(
        ipCooperateAddress + QStringLiteral("addapplynew.json?"), QX_CooperateServers::projectForm(me, projectId_),
        [self](const QJsonObject &) {
            if (!self) {
                return;
            }
            self->stopLoading();
            self->messageView_->textView()->clearFocus();
            self->showNoticeView(QStringLiteral("申请成功！"));
            // Runs before the delayed pop, so the screen underneath is already updated when it
            // comes back into view. An empty function is skipped.
            if (self->applied_) {
                self->applied_();
            }
            QPointer<QX_CooperateApplyMessageController> screen = self;
            // The success notice stays readable for 2000 ms before the screen closes. The user may
            // leave within that time, hence the second check of the screen and of its navigation
            // controller.
            Dispatch::after(
                int(kApplyRefocusMs),
                [screen] {
                    if (screen && screen->navigationController()) {
                        screen->navigationController()->popViewController(true);
                    }
                },
                self);
        },
        [self](const QString &msg) {
            if (!self) {
                return;
            }
            self->stopLoading();
            // The server says why it refused ("不能重复申请"); only a request that got no answer
            // blames the network.
            self->showNoticeView(QX_CooperateServers::refusalText(msg, QStringLiteral("申请失败，请检查网络...")));
            self->refocusLater();
        });
}

void QX_CooperateApplyMessageController::editResume() { pushController(new QX_FindJobMyResumeController); }

// Needs no blank check: the view calls it only after finding text and getting the user's
// confirmation.
void QX_CooperateApplyMessageController::applyCooperate() { sendDescription(true); }

void QX_CooperateApplyMessageController::appleDescribeError() {
    showNoticeView(QStringLiteral("请输入申请描述"));
    refocusLater();
}

// Compares the raw texts without trimming, so even an added space counts as an edit.
void QX_CooperateApplyMessageController::backClick() {
    QX_PopRemind::popRemindWithIsEditing(messageView_->textView()->text() != oldString_, this);
}
