#include "OverlayKinds.h"

#include "calls/QX_CallWaitingView.h"
#include "chat/QX_EMChatCellMenuView.h"
#include "chat/QX_EMImageViewController.h"
#include "cooperation/QX_CooperateMenuButtons.h"
#include "core/QX_BaseViewController.h"
#include "me/about/BrevantShare.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/Window.h"
#include "schedule/detail/QX_RunActCheckCountView.h"
#include "schedule/detail/QX_RunActDetailMenuView.h"
#include "uikit/LTPhotoBrowser.h"
#include "uikit/QX_DateSelectedView.h"
#include "uikit/QX_IconTapScrollView.h"
#include "uikit/QX_MenuView.h"
#include "uikit/QX_SelectedView.h"

#include <QDateTime>

namespace {

AlertController *presentedAlert(ViewController *screen, AlertController::Style style) {
    auto *alert = AlertController::alertControllerWithTitle(QStringLiteral("提示"), QStringLiteral("确定吗？"), style);
    alert->addAction(QStringLiteral("确定"), AlertController::ActionStyle::Default);
    alert->addAction(QStringLiteral("取消"), AlertController::ActionStyle::Cancel);
    screen->presentViewController(alert, false);
    return alert;
}

QWidget *shownOnTop(QWidget *view) {
    view->show();
    view->raise();
    return view;
}

}  // namespace

const QList<OverlayKind> &overlayKinds() {
    static const QList<OverlayKind> kinds = {
        {"an alert",
         [](Window &, ViewController *screen) { return presentedAlert(screen, AlertController::Style::Alert); }},
        {"an action sheet",
         [](Window &, ViewController *screen) { return presentedAlert(screen, AlertController::Style::ActionSheet); }},
        {"an alert of the app",
         [](Window &, ViewController *) {
             auto *alert = AlertController::alertControllerWithTitle(QString(), QStringLiteral("确认删除该条公告吗？"),
                                                                     AlertController::Style::ActionSheet);
             alert->addAction(QStringLiteral("取消"), AlertController::ActionStyle::Cancel);
             alert->addAction(QStringLiteral("确定"), AlertController::ActionStyle::Destructive);
             alert->presentOnKeyWindow();
             return alert;
         }},
        {"a list sheet",
         [](Window &, ViewController *screen) {
             return shownOnTop(new QX_SelectedView(0, 0, QStringList{QStringLiteral("全职"), QStringLiteral("兼职")}, {},
                                                   screen));
         }},
        {"a date sheet",
         [](Window &, ViewController *screen) {
             return shownOnTop(
                 new QX_SelectedView(QStringLiteral("选择时间"), QDateTime(), QX_KitDatePicker::Mode::Date, screen));
         }},
        {"the date and time picker",
         [](Window &window, ViewController *) {
             auto *picker = new QX_DateSelectedView;
             picker->showInView(&window, false);
             return picker;
         }},
        {"the loading veil",
         [](Window &, ViewController *screen) {
             auto *veil = new QX_CustomProgressView(screen);
             veil->startAnimation(screen);
             return veil;
         },
         [](QWidget *veil) { static_cast<QX_CustomProgressView *>(veil)->stopAnimation(); }, false},
        {"the picture viewer",
         [](Window &, ViewController *) {
             auto *browser = new LTPhotoBrowser;
             browser->setImages({QStringLiteral("http://img.example/a.jpg"), QStringLiteral("http://img.example/b.jpg")});
             browser->show();
             return browser;
         }},
        {"the avatar viewer",
         [](Window &window, ViewController *) {
             return shownOnTop(new QX_IconTapScrollView(window.rect(), QStringLiteral("http://img.example/a.jpg"), &window));
         }},
        {"the chat's picture viewer",
         [](Window &, ViewController *screen) {
             auto *viewer = new QX_EMImageViewController;
             screen->presentViewController(viewer, false);
             return viewer;
         }},
        {"the call screen",
         [](Window &, ViewController *) {
             auto *call = new QX_CallWaitingView;
             call->setWithWaitingType(2, QStringLiteral("林晓"), QString());
             call->showView();
             return call;
         },
         [](QWidget *call) {
             static_cast<QX_CallWaitingView *>(call)->dismissAction();
             call->deleteLater();
         },
         true, true},
        {"the share panel",
         [](Window &window, ViewController *) {
             BrevantShare::shareToFriendWithTitle(QStringLiteral("布雷万托"), QStringLiteral("校园生活"), QString(),
                                                  QStringLiteral("http://example.com"));
             return window.findChild<QWidget *>(QStringLiteral("sharePanel"));
         }},
        {"a menu",
         [](Window &window, ViewController *screen) {
             return shownOnTop(
                 new QX_MenuView(window.rect(), {QStringLiteral("我的出售"), QStringLiteral("我的求购")}, {}, screen));
         }},
        {"the event detail's menu",
         [](Window &window, ViewController *screen) {
             return shownOnTop(new QX_RunActDetailMenuView(window.rect(), {QStringLiteral("编辑"), QStringLiteral("删除")},
                                                           {}, screen));
         }},
        {"the message menu",
         [](Window &window, ViewController *) {
             return shownOnTop(new QX_EMChatCellMenuView(QRectF(window.rect()), 0, IndexPath{0, 0}, &window));
         }},
        {"the project menu",
         [](Window &window, ViewController *screen) {
             return shownOnTop(new QX_CooperateMenuButtons(window.rect(), 0, screen));
         }},
        {"the roll call hint",
         [](Window &window, ViewController *screen) {
             return shownOnTop(new QX_RunActCheckCountView(window.rect(), screen));
         }},
    };
    return kinds;
}
