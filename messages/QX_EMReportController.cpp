/*
 * Shows the report form and sends what was entered. The done button hands the form's text and
 * ticked reasons to the server object, which calls back either with codes and content for the
 * upload or with a text to show. A finished upload leaves the screen, a failed one stays on it.
 * The form and the server object are made on first use, and keyboard notifications are passed on
 * to the form.
 */
#include "messages/QX_EMReportController.h"

#include "core/AppDelegate.h"
#include "im/QX_EMSettingServers.h"
#include "messages/QX_EMReportView.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "uikit/QX_PopRemind.h"

#include <QLabel>
#include <QPushButton>
#include <QRect>

namespace {
// Observers are matched by these texts, so they must equal the names the keyboard events are
// posted under.
const QString kReportKeyboardDidShow = QStringLiteral("UIKeyboardDidShowNotification");
const QString kReportKeyboardWillHide = QStringLiteral("UIKeyboardWillHideNotification");
const QString kReportKeyboardFrameEnd = QStringLiteral("UIKeyboardFrameEndUserInfoKey");
}  // namespace

QX_EMReportController::QX_EMReportController(int reportTypes, const QString &reportIdString, QWidget *parent)
    : QX_BaseViewController(parent), reportTypes_(reportTypes), reportIdString_(reportIdString) {}

QX_EMReportController::~QX_EMReportController() {
    // The observers' lambdas hold this pointer, so they must be gone before the object is.
    NotificationCenter::defaultCenter().removeObserver(this);
}

QX_EMSettingServers *QX_EMReportController::dataSeverse() {
    if (!dataSeverse_) {
        dataSeverse_ = std::make_unique<QX_EMSettingServers>();
    }
    return dataSeverse_.get();
}

QX_EMReportView *QX_EMReportController::reportView() {
    if (!reportView_) {
        // The frame is taken once, at the first call, and later calls return the same form. The
        // form is a child of this widget, which deletes it.
        reportView_ = new QX_EMReportView(contentRect(), this);
    }
    return reportView_;
}

void QX_EMReportController::configureNavigation() {
    titleLab->setText(QStringLiteral("举报"));
    backBgBtn->hide();
    cancelBtn->show();
    buttonDone->setText(QStringLiteral("完成"));
    // Must run once per controller: a second connect would make one click call buttonAction twice.
    connect(buttonDone, &QPushButton::clicked, this, &QX_EMReportController::buttonAction);
}

void QX_EMReportController::layoutSubviews() {
    reportView()->show();
    NotificationCenter &center = NotificationCenter::defaultCenter();
    center.addObserver(this, kReportKeyboardDidShow, [this](const Notification &notification) {
        // A notification without the frame gives an empty rectangle and so a height of 0.
        const QRect keyboard = notification.userInfo.value(kReportKeyboardFrameEnd).toRect();
        reportView()->getOnViewkeyboardWasShown(keyboard.height());
    });
    center.addObserver(this, kReportKeyboardWillHide,
                       [this](const Notification &) { reportView()->getOnViewkeyboardWillBeHidden(); });
}

void QX_EMReportController::viewWillAppear(bool animated) {
    Q_UNUSED(animated)
    if (TabBarController *tabs = tabBarController()) {
        tabs->setTabBarHidden(true);
    }
}

void QX_EMReportController::buttonAction() {
    // The first callback starts the upload; the second only shows its text and leaves the form as
    // it is.
    dataSeverse()->confirmReportButtonActionWithContentText(
        reportView()->contentText(), reportView()->selectArray(),
        [this](const QString &codes, const QString &content) { upLoad(codes, content); },
        [this](const QString &text) { showNoticeView(text); });
}

void QX_EMReportController::upLoad(const QString &codes, const QString &content) {
    const QString me = appDelegate() ? appDelegate()->idUser : QString();
    // The id goes into one of two fields: with type 1 it is the group id, with any other type the
    // friend id.
    const QString groupId = reportTypes_ == 1 ? reportIdString_ : QString(QLatin1String(""));
    const QString friendId = reportTypes_ == 1 ? QString(QLatin1String("")) : reportIdString_;
    // Each of the two callbacks below has to call stopLoading; a new way out of the request needs
    // it too.
    startLoading();
    dataSeverse()->upLoadReportMessageWithUrl(
        QX_EMSettingServers::postUrl(ipChatAddress, QStringLiteral("reportfriends.json?")),
        QX_EMSettingServers::reportfriendsForm(me, groupId, friendId, codes, content),
        [this] {
            stopLoading();
            showNoticeView(QStringLiteral("举报成功！"));
            // The pop is put off so that the notice can be seen first. The navigation controller
            // is looked up only when the delay is over, as the screen may have left it by then.
            Dispatch::after(
                1000,
                [this] {
                    if (NavigationController *nav = navigationController()) {
                        nav->popViewController(true);
                    }
                },
                this);
        },
        [this](const QString &) {
            // The ticks and the text are not cleared, so the user can press done again.
            stopLoading();
            showNoticeView(QStringLiteral("数据请求失败！"));
        });
}

void QX_EMReportController::backClick() {
    // The flag is true when the callback brings any entered text.
    dataSeverse()->cancelConfirmReportButtonActionWithContentText(
        reportView()->contentText(), reportView()->selectArray(),
        [this](const QString &entered) { QX_PopRemind::popRemindWithIsEditing(!entered.isEmpty(), this); });
}
