/*
 * Hosts the member grid and carries out what its taps ask for. The grid reports through the
 * delegate methods: a tap on a member opens the person screen, a removal goes to the server, and
 * the add tile brings up a sheet with two ways to invite. The controller and the grid hold
 * separate member lists, so a confirmed removal is applied to both, and a notification then tells
 * the circle's page to reload.
 */
#include "circles/QX_EMGoupMemberCollectionController.h"

#include "core/AppDelegate.h"
#include "im/QX_EMSettingServers.h"
#include "messages/QX_EMFriendController.h"
#include "messages/QX_UserBookController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertController.h"
#include "uikit/QX_KitScreen.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace {
// The static inside the function is made on first use, so a factory can be installed at any point
// of start-up. Each controller reads this same one.
QX_EMGoupMemberCollectionController::SearchByNumberFactory &memberGridSearchByNumberFactory() {
    static QX_EMGoupMemberCollectionController::SearchByNumberFactory factory;
    return factory;
}
}  // namespace

void QX_EMGoupMemberCollectionController::setSearchByNumberFactory(SearchByNumberFactory factory) {
    memberGridSearchByNumberFactory() = std::move(factory);
}

QX_EMGoupMemberCollectionController::QX_EMGoupMemberCollectionController(QWidget *parent)
    : QX_BaseViewController(parent) {}

QX_EMGoupMemberCollectionController::~QX_EMGoupMemberCollectionController() = default;

QX_EMSettingServers *QX_EMGoupMemberCollectionController::dataServers() {
    if (!dataServers_) {
        dataServers_ = std::make_unique<QX_EMSettingServers>();
    }
    return dataServers_.get();
}

// Without an app delegate the id is an empty string instead of a crash.
QString QX_EMGoupMemberCollectionController::me() const {
    return appDelegate() ? appDelegate()->idUser : QString();
}

void QX_EMGoupMemberCollectionController::configureNavigation() {
    titleLab->setText(name_);
    buttonDone->hide();
}

// The grid copies the members and the owner settings when it is made, so the setters have to be
// called before this; a later setDataSource does not reach it.
void QX_EMGoupMemberCollectionController::layoutSubviews() {
    collectionView_ = new QX_EMGoupMemberCollectionView(
        contentRect(), dataSource_, editings_, groupManagerId_, this);
    collectionView_->setObjectName(QStringLiteral("memberCollectionView"));
    collectionView_->reloadData();
    collectionView_->setDelegate(this);
    collectionView_->show();
}

void QX_EMGoupMemberCollectionController::_didSelectItemAtIndexPath(const IndexPath &path,
                                                                   const QX_EMGroupMemberEntity &member) {
    Q_UNUSED(path)
    QX_EMFriendController::openCircleMember(*this, member, groupId_);
}

void QX_EMGoupMemberCollectionController::_deleteMemberWithCollectionView(CollectionView *view, const IndexPath &path,
                                                                         const QX_EMGroupMemberEntity &member,
                                                                         RemovalDone done) {
    Q_UNUSED(view)
    Q_UNUSED(path)
    const QString url = QX_EMSettingServers::exitcirleRemoveMemberUrl(ipChatAddress, groupId_, me(), member.userId);
    startLoading();
    QPointer<QX_EMGoupMemberCollectionController> self(this);
    // Copied because member is a reference that need not outlive this call, while the answer comes
    // later.
    const QString userId = member.userId;
    dataServers()->deleteGroupListMemberWithUrl(
        url, {},
        [self, userId, done] {
            // When the controller is gone, so is the grid, its child: nobody is left waiting for
            // done.
            if (!self) {
                return;
            }
            self->stopLoading();
            // Lets the grid drop the member from its own list and accept the next removal.
            done(true);
            // The member that was tapped, wherever it stands in the list by now.
            for (qsizetype i = 0; i < self->dataSource_.size(); ++i) {
                // The row may have moved since the tap, so the id decides. This list must follow
                // the grid's because the invite screens receive it as the current members.
                if (self->dataSource_.at(i).userId == userId) {
                    self->dataSource_.removeAt(i);
                    break;
                }
            }
            // The circle's page observes this name and loads the circle and its members again.
            NotificationCenter::defaultCenter().post(QStringLiteral("refreshGroupSet"));
        },
        [self, done](const QString &) {
            if (!self) {
                return;
            }
            self->stopLoading();
            // Has to be called on failure too, or the grid would go on refusing further removals.
            done(false);
            self->showNoticeView(QStringLiteral("数据请求失败！"));
        });
}

void QX_EMGoupMemberCollectionController::_addGroupMember() {
    auto *sheet = AlertController::alertControllerWithTitle(QString(), QString(), AlertController::Style::ActionSheet);
    QPointer<QX_EMGoupMemberCollectionController> self(this);
    sheet->addAction(QStringLiteral("邀请通讯录好友加入圈子"), AlertController::ActionStyle::Default, [self] {
        if (!self) {
            return;
        }
        auto *book = new QX_UserBookController(QX_UserBookController::InviteIntoCircle);
        book->setGroupId(self->groupId_);
        book->setCurrentGMArray(self->dataSource_);
        book->setIsGroupAsk(true);
        self->pushController(book);
    });
    sheet->addAction(QStringLiteral("邀请其他人加入圈子"), AlertController::ActionStyle::Default, [self] {
        if (!self) {
            return;
        }
        if (const SearchByNumberFactory &factory = memberGridSearchByNumberFactory()) {
            // The factory may also return null, and then no screen is pushed.
            if (QX_BaseViewController *search = factory(self->groupId_, self->dataSource_)) {
                self->pushController(search);
            }
        }
    });
    sheet->addAction(QStringLiteral("取消"), AlertController::ActionStyle::Cancel);
    presentViewController(sheet, true);
}
