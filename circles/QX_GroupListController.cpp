/*
 * Runs the circle list screen: it loads circles, feeds them to the list view and decides where a
 * tapped row leads. Full reloads go through dataRequest, whether started by the screen appearing,
 * the group manager's refresh block or the refreshGroupList notification, while typed text runs a
 * keyword query instead. All of these use listView_ unchecked, so layoutSubviews must have run
 * first. The list view chooses between the two tap callbacks by type, so neither callback tests
 * the type again.
 */
#include "circles/QX_GroupListController.h"

#include "circles/QX_EMGropController.h"
#include "core/AppDelegate.h"
#include "im/QX_EMGroupServers.h"
#include "im/QX_GroupManger.h"
#include "messages/QX_ChangeInfoController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/TabBarController.h"
#include "uikit/QX_KitScreen.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRect>

namespace {
const QString kGroupListKeyboardDidShow = QStringLiteral("UIKeyboardDidShowNotification");
const QString kGroupListKeyboardWillHide = QStringLiteral("UIKeyboardWillHideNotification");
const QString kGroupListKeyboardFrameEnd = QStringLiteral("UIKeyboardFrameEndUserInfoKey");
}  // namespace

QX_GroupListController::QX_GroupListController(int type, QWidget *parent)
    : QX_BaseViewController(parent), vcTypes_(type) {}

// Defined here because the header only forward-declares QX_EMGroupServers, and unique_ptr needs
// the complete type to delete it.
QX_GroupListController::~QX_GroupListController() = default;

QX_EMGroupServers *QX_GroupListController::dataSeverse() {
    if (!dataSeverse_) {
        dataSeverse_ = std::make_unique<QX_EMGroupServers>();
    }
    return dataSeverse_.get();
}

int QX_GroupListController::groupViewTypeFor(const QX_EMGroupEntity &circle, const QString &me) {
    // An empty user id is never the owner; without this test it would match a circle whose
    // oldUserId is empty too.
    const bool owner = !me.isEmpty() && circle.oldUserId == me;
    // For a circle of type "3" with oldUserId "7", user "7" gets 2 and user "8" gets 3. With
    // another type the same users get 0 and 1.
    if (circle.groupTypeString() == QLatin1String("3")) {
        return owner ? 2 : 3;
    }
    return owner ? 0 : 1;
}

void QX_GroupListController::configureNavigation() {
    titleLab->setText(QStringLiteral("圈子"));
    const int width = QX_KitScreen::width();
    buttonDone->setText(QString());
    // The 25-wide button starts 40 from the right edge, leaving a margin of 15: on a width of 375
    // it spans 335 to 360.
    buttonDone->setGeometry(width - 40, 30, 25, 25);
    buttonDone->setIcon(QIcon(QX_KitScreen::imageNamed(QStringLiteral("EMCreatGroupPic"))));
    buttonDone->setIconSize(QSize(25, 25));
    buttonDone->setEnabled(true);
    buttonDone->show();
    connect(buttonDone, &QPushButton::clicked, this, &QX_GroupListController::menuClicked);
}

void QX_GroupListController::layoutSubviews() {
    listView_ = new QX_GroupListview(contentRect(), vcTypes_, this);
    listView_->setDelegate(this);
    listView_->show();
    // Comes last because the observers' handlers use listView_.
    addNotificationAction();
}

void QX_GroupListController::addNotificationAction() {
    NotificationCenter &center = NotificationCenter::defaultCenter();
    center.addObserver(this, kGroupListKeyboardDidShow, [this](const Notification &notification) {
        listView_->keyboardWasShowns(notification.userInfo.value(kGroupListKeyboardFrameEnd).toRect().height());
    });
    center.addObserver(this, kGroupListKeyboardWillHide,
                       [this](const Notification &) { listView_->keyboardWillBeHiddens(); });
    center.addObserver(this, QStringLiteral("refreshGroupList"), [this](const Notification &) { dataRequest(); });
}

void QX_GroupListController::dataRequest() {
    listView_->setSubViewMessageWithDataArray(dataSeverse()->loadAllGroupData());
}

void QX_GroupListController::viewWillAppear(bool animated) {
    Q_UNUSED(animated)
    QPointer<QX_GroupListController> self(this);
    // The shared manager can still hold this block after the screen is gone, so the block captures
    // a QPointer and does nothing once that is null.
    QX_GroupManger::defaultGroupManger()->setRefreshBlock([self] {
        if (self) {
            self->dataRequest();
        }
    });
    dataRequest();
    if (TabBarController *tabs = tabBarController()) {
        tabs->setTabBarHidden(true);
    }
}

// Clearing the search does not trigger a query, so the table keeps its narrowed rows until
// viewWillAppear loads the full list again.
void QX_GroupListController::viewWillDisappear(bool animated) {
    Q_UNUSED(animated)
    listView_->clearSearch();
}

void QX_GroupListController::_searchBar(QLineEdit *searchBar, const QString &text) {
    Q_UNUSED(searchBar)
    listView_->setSubViewMessageWithDataArray(dataSeverse()->loadGroupDataWithKeyString(text));
}

void QX_GroupListController::grouptableView(QX_EMTableView *tableView, const IndexPath &path,
                                            const QX_EMGroupEntity &circle) {
    Q_UNUSED(tableView)
    Q_UNUSED(path)
    const QString me = appDelegate() ? appDelegate()->idUser : QString();
    auto *detail = new QX_EMGropController(groupViewTypeFor(circle, me));
    detail->setGroupId(circle.groupId);
    detail->setIfChatVCPush(false);
    // These two flags are set only for the plain list, and before the push, like the other
    // settings of the circle screen.
    if (nomalListShow_) {
        detail->setRunningVCPush(false);
        detail->setNomalVCPush(true);
    }
    pushController(detail);
}

void QX_GroupListController::sendGroupCardtableView(QX_EMTableView *tableView, const IndexPath &path,
                                                    const QX_EMGroupEntity &circle) {
    Q_UNUSED(tableView)
    Q_UNUSED(path)
    auto *sheet = AlertController::alertControllerWithTitle(QString(), QString(), AlertController::Style::ActionSheet);
    QPointer<QX_GroupListController> self(this);
    // The circle is captured by value because the sheet is answered later, when the reference
    // passed in may no longer be valid. The block is tested too, since calling an empty
    // std::function throws.
    sheet->addAction(QStringLiteral("发送"), AlertController::ActionStyle::Default, [self, circle] {
        if (self && self->selectedBlock_) {
            self->selectedBlock_(self.data(), circle);
        }
    });
    sheet->addAction(QStringLiteral("取消"), AlertController::ActionStyle::Cancel);
    presentViewController(sheet, true);
}

void QX_GroupListController::menuClicked() {
    auto *create = new QX_ChangeInfoController(QX_ChangeInfoController::CreateCircle);
    create->setTitleName(QStringLiteral("创建圈子"));
    pushController(create);
}
