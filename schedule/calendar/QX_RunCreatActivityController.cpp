/*
 * Runs one event editing session from opening to leaving. The screen's start-up builds the form
 * and, in modify mode, fetches the event and keeps it as modifyedEntity_, the copy that later
 * decides whether something was changed. Saving checks the form, sends it together with the period
 * ids gathered in deleTimeIDs_, and on success posts notifications before navigating away. The
 * mode, the event id and the tapped slot have to be set before the view loads, since the start-up
 * reads them. Server callbacks hold the controller through a QPointer, because a reply can come
 * after the screen has gone.
 */
#include "schedule/calendar/QX_RunCreatActivityController.h"

#include "core/AppDelegate.h"
#include "core/net/QX_ReplyEnvelope.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NoticeView.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"
#include "schedule/calendar/QX_RunCreatActMoreTimeView.h"
#include "schedule/calendar/QX_RunCreatActView.h"
#include "schedule/calendar/QX_RunCreatActivityServer.h"
#include "uikit/QX_KeyboardFormScroller.h"
#include "uikit/QX_KitButton.h"
#include "uikit/QX_PopRemind.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace {
constexpr double kCreatEditorHintSeconds = 2.0;
constexpr int kCreatEditorHintBelowCentre = 180;
}  // namespace

QX_RunCreatActivityController::QX_RunCreatActivityController(QWidget *parent) : QX_BaseViewController(parent) {}

QX_RunCreatActivityController::~QX_RunCreatActivityController() = default;

// Created on first use and kept in a unique_ptr, so loading and saving share one server object
// that lives as long as the controller.
QX_RunCreatActivityServer &QX_RunCreatActivityController::creaActServer() {
    if (!creaActServer_) {
        creaActServer_ = QX_RunCreatActivityServer::defaultCreatActServer();
    }
    return *creaActServer_;
}

void QX_RunCreatActivityController::viewDidLoad() {
    // The base screen builds its bar and runs the three hooks: the bar, the form, the event load.
    QX_BaseViewController::viewDidLoad();
    // The observers are added after the hooks have run, so a notification posted while the form is
    // first being built shows no notice.
    NotificationCenter &center = NotificationCenter::defaultCenter();
    center.addObserver(this, QStringLiteral("RunSelectDateNoti"),
                       [this](const Notification &) { showNoticeView(QStringLiteral("结束日期不能小于开始日期")); });
    center.addObserver(this, QStringLiteral("RunSelectTimeNoti"),
                       [this](const Notification &) { showNoticeView(QStringLiteral("结束时间不能小于开始时间")); });
}

void QX_RunCreatActivityController::configureNavigation() {
    if (TabBarController *tabs = tabBarController()) {
        tabs->setTabBarHidden(true);
    }
    titleLab->setText(isModify_ ? QStringLiteral("修改事件") : QStringLiteral("新事件"));
    cancelBtn->show();
    backBgBtn->hide();
    buttonDone->setText(QStringLiteral("保存"));
    // The button ends 10 points from the right edge: on a screen 375 wide it spans x 320 to 365.
    buttonDone->setGeometry(screenSize().width() - 55, 25, 45, 30);
    buttonDone->show();
    connect(buttonDone, &QPushButton::clicked, this, [this] { saveClicked(); });
}

void QX_RunCreatActivityController::layoutSubviews() {
    activityView_ = new QX_RunCreatActivityView(contentRect(), this);
    activityView_->setActDelegate(this);
    activityView_->setIsModify(isModify_);
    // A missing slot is passed as nullopt rather than as an empty record, so the form can tell "no
    // slot" from a slot with empty texts.
    activityView_->getCreatActViewWith(hasCreatTime_ ? std::optional(creatTime_) : std::nullopt);
    // The field being edited and the row after it stay above the keyboard and its bar.
    new QX_KeyboardFormScroller(activityView_);
}

void QX_RunCreatActivityController::viewWillAppear(bool animated) {
    Q_UNUSED(animated)
    if (TabBarController *tabs = tabBarController()) {
        tabs->setTabBarHidden(true);
    }
}

void QX_RunCreatActivityController::viewWillDisappear(bool animated) {
    Q_UNUSED(animated)
    if (activityView_) {
        activityView_->dismissInputKeyBoard();
    }
}

// ---- Loading ------------------------------------------------------------------------------------

void QX_RunCreatActivityController::dataRequest() {
    if (isModify_) {
        loadEvent();
    }
}

void QX_RunCreatActivityController::loadEvent() {
    const AppDelegate *session = appDelegate();
    const QString url =
        QX_RunCreatActivityServer::queryEventInfoByIdUrl(ipRunAddress, session ? session->idUser : QString(), eventID_);
    startLoading();
    QPointer<QX_RunCreatActivityController> self(this);
    creaActServer().requestRunEventDetailWithUrl(
        url,
        [self](const QString &status, const QX_RunCreatActEntity &event) {
            if (!self) {
                return;
            }
            self->stopLoading();
            // A failed status leaves modifyedEntity_ unset, which later makes saveClicked refuse
            // to upload.
            if (!QX_ReplyEnvelope::isSuccessStatus(status)) {
                self->showNoticeView(QStringLiteral("数据获取失败！"));
                return;
            }
            self->modifyedEntity_ = event;
            // The form already exists here, because the layout hook runs before the load hook.
            self->activityView_->getModifyActViewWith(event);
        },
        [self] {
            if (!self) {
                return;
            }
            self->stopLoading();
            self->showNoticeView(QStringLiteral("数据获取失败！"));
        });
}

// ---- Saving -------------------------------------------------------------------------------------

void QX_RunCreatActivityController::showHint(const QString &text) {
    QWidget *host = Application::shared().keyWindow();
    if (!host) {
        host = window();
    }
    NoticeView *hint = NoticeView::showText(host, text, kCreatEditorHintSeconds, NoticeView::Style::Dark);
    // Centred 180 points below the window's centre; placing it may resize it, so it is placed
    // again with its final height.
    for (int pass = 0; pass < 2; ++pass) {
        // In a window 667 high with a hint 40 high the margin is 313 - 180 = 133, which puts the
        // hint's centre 153 above the bottom edge. In a low window the result would turn negative
        // and is held at 0.
        hint->setBottomMargin(qMax(0, (host->height() - hint->height()) / 2 - kCreatEditorHintBelowCentre));
    }
}

void QX_RunCreatActivityController::saveClicked() {
    // A tap during a running upload is dropped, otherwise a new event could be posted twice;
    // saving_ is released in both outcomes of the request.
    if (saving_ || !activityView_) {
        return;
    }
    activityView_->dismissInputKeyBoard();
    // A modification whose event never loaded has no event id: saving it would create a second
    // event instead of changing the first.
    if (isModify_ && !modifyedEntity_) {
        showNoticeView(QStringLiteral("数据获取失败！"));
        return;
    }
    // The answers keep the order of the further editors, because checkSave turns the position of
    // the first false one into the period number of its notice.
    QList<bool> furtherAllowed;
    for (const QX_RunCreatActMoreTimeView *editor : activityView_->moreTimesViewArr()) {
        furtherAllowed.append(editor->repeatDateIsAllow());
    }
    QX_RunCreatActEntity event;
    QPointer<QX_RunCreatActivityView> form(activityView_);
    // The form is read only once the repeat days have passed, and checkSave puts the result in
    // event, the same record that is uploaded below.
    const QX_RunCreatActivityServer::SaveCheck check = QX_RunCreatActivityServer::checkSave(
        activityView_->defaultTimeView()->repeatDateIsAllow(), furtherAllowed,
        [form] { return form ? form->getActivityValueOldEntity() : QX_RunCreatActEntity{}; }, &event);
    if (!check.passed()) {
        for (const QString &notice : check.notices) {
            showNoticeView(notice);
        }
        if (!check.hint.isEmpty()) {
            showHint(check.hint);
        }
        return;
    }
    const AppDelegate *session = appDelegate();
    const QX_NetworkHandle::Parameters parameters = QX_RunCreatActivityServer::getUploadRunCreatActivityParameter(
        event, deleTimeIDs_, session ? session->idUser : QString());
    saving_ = true;
    startLoading();
    QPointer<QX_RunCreatActivityController> self(this);
    creaActServer().uploadRunCreatActivityWithUrl(
        QX_RunCreatActivityServer::insertEventInfoUrl(ipRunAddress), parameters,
        [self](const QString &status) {
            if (self) {
                self->saved(status);
            }
        },
        [self] {
            if (!self) {
                return;
            }
            // The form and deleTimeIDs_ are left as they are, so the user can save again with the
            // same removals.
            self->saving_ = false;
            self->stopLoading();
            self->showNoticeView(QStringLiteral("网络异常"));
        });
}

void QX_RunCreatActivityController::saved(const QString &status) {
    saving_ = false;
    stopLoading();
    // The upload callback runs for refusals too, so the status decides; after a refusal the screen
    // stays open with the edits.
    if (!QX_ReplyEnvelope::isSuccessStatus(status)) {
        showNoticeView(QStringLiteral("创建失败！"));
        return;
    }
    NotificationCenter &center = NotificationCenter::defaultCenter();
    if (!deleTimeIDs_.isEmpty()) {
        QVariantList periods;
        for (const QString &id : deleTimeIDs_) {
            periods.append(id);
        }
        // The id of the loaded event is preferred, with the id the screen was opened with as the
        // fallback.
        const QString eventId = modifyedEntity_ ? modifyedEntity_->eventId : eventID_;
        center.post(QStringLiteral("RunDeleteActLocalNoti"), nullptr,
                    {{QStringLiteral("userInfo"), periods}, {QStringLiteral("eventID"), eventId}});
    }
    center.post(QStringLiteral("updateRunningRootData"));
    NavigationController *nav = navigationController();
    if (!nav) {
        return;
    }
    // When the period the user came from was removed, the screen one step back may still be about
    // it, so the whole stack above the root is left.
    if (!eventTimeID_.isEmpty() && deleTimeIDs_.contains(eventTimeID_)) {
        nav->popToRootViewController(true);
    } else {
        nav->popViewController(true);
    }
}

// ---- Leaving ------------------------------------------------------------------------------------

void QX_RunCreatActivityController::backClick() {
    if (!activityView_) {
        QX_BaseViewController::backClick();
        return;
    }
    activityView_->dismissInputKeyBoard();
    const QX_RunCreatActEntity record = activityView_->getActivityValueOldEntity();
    bool changed = false;
    QString question;
    // Modify mode compares with the event as loaded, or with an empty one while nothing has
    // loaded. Create mode compares with the tapped slot, so times prefilled from it don't count as
    // edits.
    if (isModify_) {
        changed = QX_RunCreatActivityServer::isModifyActWithDefaultEntity(modifyedEntity_.value_or(QX_RunCreatActEntity{}),
                                                                        record);
        question = QStringLiteral("是否放弃修改？");
    } else {
        changed = QX_RunCreatActivityServer::isSubmitActWithCreatActEntity(creatTime_, record);
        question = QStringLiteral("是否放弃编辑？");
    }
    QX_PopRemind::popRemindWithIsEditing(changed, this, question);
}

// ---- The form's and the chooser's calls ---------------------------------------------------------

bool QX_RunCreatActivityController::delegatEventTimesPeriodWithPeriodId(const QString &periodId) {
    // Nothing is deleted yet: the id waits here until a save sends it, so leaving without saving
    // keeps the stored period.
    deleTimeIDs_.append(periodId);
    return true;
}

void QX_RunCreatActivityController::unitClick() {
    auto *chooser = new QX_RunSelectUnitController;
    chooser->setDelegate(this);
    pushController(chooser);
}

void QX_RunCreatActivityController::timePartCountOutMsg() {
    showNoticeView(QStringLiteral("您最多只能添加5个时段"));
}

void QX_RunCreatActivityController::selectUnit(const QString &unit) {
    if (activityView_) {
        // The controller keeps no copy of the chosen unit; the text of the row's right button
        // holds it.
        activityView_->unitView()->rigBtn()->setText(unit);
    }
}
