/*
 * Loads a circle's members from the server and lets the editing flag decide what a tap does: offer
 * to hand the circle over, or open the member's screen. The group id has to be set before
 * dataRequest runs, and the title before configureNavigation. Both server calls show the loading
 * state until their reply comes, and their callbacks hold the screen through a QPointer because it
 * may be closed by then. A successful transfer posts refreshGroupSet and leaves the screen after a
 * short delay.
 */
#include "circles/QX_GroupMemberListController.h"

#include "core/AppDelegate.h"
#include "im/QX_EMSettingServers.h"
#include "messages/QX_EMFriendController.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/NavigationController.h"
#include "uikit/QX_KitScreen.h"
#include "uikit/TextDirection.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace {
const QString kMemberListFailed = QStringLiteral("数据请求失败！");
// Leaves the success notice on screen for one second before the screen is popped.
constexpr int kMemberListReturnMs = 1000;
}  // namespace

QX_GroupMemberListController::QX_GroupMemberListController(int viewType, bool shouldEditing, bool shouldDelete,
                                                           QWidget *parent)
    : QX_BaseViewController(parent), viewType_(viewType), shouldEditing_(shouldEditing), shouldDelete_(shouldDelete) {}

// Defined here because the header only forward-declares QX_EMSettingServers, which unique_ptr must
// see in full to delete.
QX_GroupMemberListController::~QX_GroupMemberListController() = default;

QX_EMSettingServers *QX_GroupMemberListController::dataServers() {
    if (!dataServers_) {
        dataServers_ = std::make_unique<QX_EMSettingServers>();
    }
    return dataServers_.get();
}

QString QX_GroupMemberListController::me() const {
    // Gives an empty id when there is no app delegate, so callers need no null check of their own.
    return appDelegate() ? appDelegate()->idUser : QString();
}

void QX_GroupMemberListController::configureNavigation() {
    titleLab->setText(titleName_);
    buttonDone->hide();
}

void QX_GroupMemberListController::layoutSubviews() {
    listView_ = new QX_EMGroupMemberListView(contentRect(),
                                             viewType_, shouldEditing_, shouldDelete_, this);
    listView_->setDelegate(this);
    listView_->show();
}

void QX_GroupMemberListController::dataRequest() {
    startLoading();
    // The reply can arrive after the user has left, so both callbacks test this pointer before
    // they touch the screen.
    QPointer<QX_GroupMemberListController> self(this);
    dataServers()->requestEMGroupMemberListDataSourceWithUrl(
        QX_EMSettingServers::groupmemberlistUrl(ipChatAddress, me(), groupId_),
        [self](const QList<QX_EMGroupMemberEntity> &members) {
            if (!self) {
                return;
            }
            self->stopLoading();
            // Replaces the former members as a whole. The failure callback leaves listArray_
            // alone, so a failed reload keeps the last list that was received.
            self->listArray_ = members;
            self->listLoadEnded(self->listView_->listView(), false);
            self->listView_->setMessageWithDataArray(self->listArray_);
        },
        [self](const QString &) {
            if (!self) {
                return;
            }
            self->stopLoading();
            // Not a circle without members: the list says it failed, and a tap asks again.
            self->listLoadEnded(self->listView_->listView(), true);
            self->showNoticeView(kMemberListFailed);
        });
}

QString QX_GroupMemberListController::transferQuestion(const QString &memberName) const {
    if (isEventType_ == QLatin1String("1")) {
        // The name is isolated so that one written right to left does not reorder the sentence
        // around it.
        return QStringLiteral("您确定将圈子及该事件的管理权一并转让给%1吗？").arg(TextDirection::isolated(memberName));
    }
    return QStringLiteral("您确定将圈子的管理权转让给%1吗？").arg(TextDirection::isolated(memberName));
}

void QX_GroupMemberListController::tableViewSelectRowAtIndexPath(const IndexPath &path,
                                                                 const QX_EMGroupMemberEntity &member) {
    Q_UNUSED(path)
    const bool own = member.userId == me();
    // The editing branch returns on every path, so the person screen is opened only from a
    // read-only list. The user's own row is refused in both modes, each with its own notice.
    if (shouldEditing_) {
        if (own) {
            showNoticeView(QStringLiteral("自己不能转让圈主给自己！"));
            return;
        }
        auto *sheet = AlertController::alertControllerWithTitle(transferQuestion(member.nameString()), QString(),
                                                                AlertController::Style::ActionSheet);
        QPointer<QX_GroupMemberListController> self(this);
        // Handing the circle over cannot be undone by the one who hands it: never Enter's.
        sheet->addAction(QStringLiteral("确认"), AlertController::ActionStyle::Destructive, [self, member] {
            if (self) {
                self->transferTo(member);
            }
        });
        sheet->addAction(QStringLiteral("取消"), AlertController::ActionStyle::Cancel);
        presentViewController(sheet, true);
        return;
    }
    if (own) {
        showNoticeView(QStringLiteral("自己不能看自己！"));
        return;
    }
    openPerson(member);
}

void QX_GroupMemberListController::transferTo(const QX_EMGroupMemberEntity &member) {
    startLoading();
    QPointer<QX_GroupMemberListController> self(this);
    dataServers()->changeGroupManagerWithUrl(
        QX_EMSettingServers::postUrl(ipChatAddress, QStringLiteral("transfergroup.json?")),
        QX_EMSettingServers::transfergroupForm(member.userId, me(), groupId_),
        [self] {
            if (!self) {
                return;
            }
            self->stopLoading();
            self->showNoticeView(QStringLiteral("转让圈主成功！"));
            // Posted as soon as the transfer succeeds, so observers hear of it without waiting for
            // the screen to close.
            NotificationCenter::defaultCenter().post(QStringLiteral("refreshGroupSet"));
            // Read now, so the delayed step uses the destination that was set when the transfer
            // succeeded.
            const bool toRoot = self->popRootFlage_;
            QX_GroupMemberListController *screen = self.data();
            Dispatch::after(
                kMemberListReturnMs,
                [screen, toRoot] {
                    // Looked up after the delay rather than before it, because the user may have
                    // left the navigation stack in the meantime.
                    NavigationController *nav = screen->navigationController();
                    if (!nav) {
                        return;
                    }
                    // Going to the root works from any depth. Going back one screen is done only
                    // while this screen is on top, or it would close a screen opened above it
                    // during the delay.
                    if (toRoot) {
                        nav->popToRootViewController(true);
                    } else if (nav->topViewController() == screen) {
                        nav->popViewController(true);
                    }
                },
                screen);
        },
        [self](const QString &) {
            if (!self) {
                return;
            }
            // After a failure the screen stays open and nothing is posted, so the user can tap the
            // member and try again.
            self->stopLoading();
            self->showNoticeView(kMemberListFailed);
        });
}

void QX_GroupMemberListController::openPerson(const QX_EMGroupMemberEntity &member) {
    QX_EMFriendController *person = QX_EMFriendController::circleMemberScreen(member, groupId_);
    QPointer<QX_GroupMemberListController> self(this);
    // Set before the push. The callback ignores its argument and loads the whole member list
    // again, so a change made on the person screen shows up here.
    person->setRefreshGroupMemberList([self](const QVariant &) {
        if (self) {
            self->dataRequest();
        }
    });
    pushController(person);
}
