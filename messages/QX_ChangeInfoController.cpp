/*
 * Sends one edited text to the server, by one of three routes that addTypes_ selects: a friend
 * request, the creation of a circle, or the saving of a field. configureNavigation and
 * layoutSubviews read the properties, so these must be set before the screen is shown.
 * buttonAction disables the done button, checks the text and starts the request; failure enables
 * the button again, while success opens the new circle or leaves the screen after a delay.
 * addTypes_ decides the checks, the length and the ids sent, editType_ the server's field and the
 * notifications, so the opener must set a matching pair.
 */
#include "messages/QX_ChangeInfoController.h"

#include "circles/QX_EMGropController.h"
#include "core/AppDelegate.h"
#include "im/QX_EMGroupDB.h"
#include "im/QX_EMSettingServers.h"
#include "im/QX_PersonNames.h"
#include "messages/QX_ChangeInfoView.h"
#include "messages/QX_ChatChangeInfoServers.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "uikit/QX_FormScrollView.h"
#include "uikit/QX_KitScreen.h"
#include "uikit/QX_ObjectJudge.h"
#include "uikit/QX_PopRemind.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
const QString kChangeInfoRequestFailed = QStringLiteral("数据请求失败！");
const QString kChangeInfoNameMissing = QStringLiteral("圈子名称不能为空");
constexpr int kChangeInfoReturnMs = 1000;
}  // namespace

QX_ChangeInfoController::QX_ChangeInfoController(int addTypes, QWidget *parent)
    : QX_BaseViewController(parent), addTypes_(addTypes) {}

QX_ChangeInfoController::~QX_ChangeInfoController() = default;

// Applied by buttonAction to the text being sent, separately from the field's typing limit. A
// start text of 17 units left untouched goes out whole as an introduction but cut to 15 as a
// circle name.
int QX_ChangeInfoController::sendLengthForMode(int mode) {
    switch (mode) {
    case CreateCircle:
    case CircleName:
    case CircleCard:
    case FriendRemark:
        return 15;
    case CircleIntroduction:
        return 20;
    default:
        return -1;
    }
}

// Empty when there is no session, so callers get no error and build their request with an empty
// id.
QString QX_ChangeInfoController::userId() const {
    AppDelegate *session = appDelegate();
    return session ? session->idUser : QString();
}

void QX_ChangeInfoController::configureNavigation() {
    titleLab->setText(titleName_);
    buttonDone->setText(QStringLiteral("完成"));
    connect(buttonDone, &QPushButton::clicked, this, &QX_ChangeInfoController::buttonAction);
    // Every mode except circle creation swaps the back button for the cancel button.
    if (addTypes_ != CreateCircle) {
        backBgBtn->hide();
        cancelBtn->show();
    }
}

void QX_ChangeInfoController::layoutSubviews() {
    // textFieldText_ fills the field here and is later what backClick compares with, so it has to
    // stay the original text while the screen is open.
    changeInfoView_ = new QX_ChangeInfoView(contentRect(), textFieldText_,
                                            addTypes_, editType_, this);
    QX_FormScrollView::wrap(changeInfoView_);
    changeInfoServers_ = std::make_unique<QX_ChatChangeInfoServers>();
}

void QX_ChangeInfoController::viewWillAppear(bool animated) {
    Q_UNUSED(animated)
    setDoneEnabled(true);
    if (TabBarController *tabs = tabBarController()) {
        tabs->setTabBarHidden(true);
    }
}

void QX_ChangeInfoController::setDoneEnabled(bool enabled) {
    if (buttonDone) {
        buttonDone->setEnabled(enabled);
    }
}

void QX_ChangeInfoController::backClick() {
    if (addTypes_ == CreateCircle) {
        QX_BaseViewController::backClick();
        return;
    }
    // Compares contents, not keystrokes: a text edited and then typed back to the original counts
    // as unchanged, and so does a screen whose view was not built yet.
    const bool changed = changeInfoView_ && changeInfoView_->changeInfoTextField()->text() != textFieldText_;
    QX_PopRemind::popRemindWithIsEditing(changed, this);
}

void QX_ChangeInfoController::buttonAction() {
    QLineEdit *field = changeInfoView_->changeInfoTextField();
    field->clearFocus();
    // From here each path that ends without a request must enable the button itself; once a
    // request is sent, its failure callback does so.
    setDoneEnabled(false);
    const QString text = field->text();

    if (addTypes_ == CreateCircle && text.isEmpty()) {
        showNoticeView(kChangeInfoNameMissing);
        setDoneEnabled(true);
        return;
    }
    // A circle cannot be renamed to nothing.
    if (addTypes_ == CircleName && !QX_ObjectJudge::isExistWithString(text)) {
        showNoticeView(kChangeInfoNameMissing);
        setDoneEnabled(true);
        return;
    }
    // Handled before the cut below, so the verification text is sent in full.
    if (addTypes_ == FriendRequest) {
        if (!dateServers_) {
            dateServers_ = std::make_unique<QX_EMSettingServers>();
        }
        // Someone who is already a friend gets a notice and no request is sent.
        if (dateServers_->judgeFriendShipWithFriendId(friendId_)) {
            showNoticeView(QStringLiteral("他/她已经是你的好友"));
            setDoneEnabled(true);
            return;
        }
        addFriendOrGroupShipWithUrl(QX_EMSettingServers::sendcheckmsgUrl(ipChatAddress, userId(), friendId_, text));
        return;
    }

    // For an unknown mode the length is -1, which cutText answers with the whole text; the switch
    // then sends nothing and only enables the button.
    const QString cut = QX_ChangeInfoView::cutText(text, sendLengthForMode(addTypes_));
    switch (addTypes_) {
    case CreateCircle:
        createGroupWithName(cut);
        break;
    case FriendRemark:
        // The two branches share one URL builder: a remark passes the friend id with an empty
        // circle id, a circle edit the circle id with an empty friend id.
        setMessageWithURLString(
            QX_ChatChangeInfoServers::editfriendsUrl(ipChatAddress, userId(), QString(), friendId_, cut, editType_),
            cut);
        break;
    case CircleName:
    case CircleIntroduction:
    case CircleCard:
        setMessageWithURLString(
            QX_ChatChangeInfoServers::editfriendsUrl(ipChatAddress, userId(), groupId_, QString(), cut, editType_),
            cut);
        break;
    default:
        setDoneEnabled(true);
        break;
    }
}

// Uses dateServers_ without a check; buttonAction creates it before calling.
void QX_ChangeInfoController::addFriendOrGroupShipWithUrl(const QString &url) {
    startLoading();
    QPointer<QX_ChangeInfoController> self(this);
    dateServers_->addFriendOrGroupShipRequiredMessageWithUrl(
        url, 0,
        [self](const QString &text) {
            if (!self) {
                return;
            }
            self->stopLoading();
            self->showNoticeView(text);
            // The button stays disabled during the delay, so the same request cannot be sent twice
            // while the notice is showing.
            self->goBackLater();
        },
        [self](const QString &text) {
            if (!self) {
                return;
            }
            self->stopLoading();
            self->showNoticeView(text);
            self->setDoneEnabled(true);
        });
}

void QX_ChangeInfoController::createGroupWithName(const QString &name) {
    startLoading();
    changeInfoServers_->dataRequestWithUrl(
        QX_ChatChangeInfoServers::creategroupUrl(ipChatAddress), QX_ChatChangeInfoServers::creategroupForm(userId(), name),
        [this](const QList<QX_EMGroupEntity> &records) {
            stopLoading();
            auto *detail = new QX_EMGropController(0);
            detail->setIfCreatVCPush(true);
            detail->setIfChatVCPush(false);
            // value(0) takes the first record, or a default one with its default id if the answer
            // holds none.
            detail->setGroupId(records.value(0).groupId);
            pushController(detail);
        },
        [this](const QString &text) {
            stopLoading();
            showNoticeView(text);
            setDoneEnabled(true);
        });
}

void QX_ChangeInfoController::setMessageWithURLString(const QString &url, const QString &changeText) {
    // The remark kept in the user book is the text the server was sent.
    changeInfoServers_->exchangeMessageWithURLStringForGroupURL(
        url, changeText,
        [this](int, bool, bool kept) {
            // A remark the user book could not keep: the friend's screens go on showing the old
            // one, as kept, until the next address data; the notice says so.
            showNoticeView(takenText(QStringLiteral("修改成功"), kept));
            // Runs before the notifications below, so the names are already marked as changed when
            // the circle's screens are told to refresh.
            if (editType_ == EditCircleCard) {
                // The user's card in the circle changed: its member list is read again.
                QX_PersonNames::shared()->membersChanged(
                    QX_EMGroupDB::defaultEMGroupDB()->getOnegroupListModelWithGroupId(groupId_).easemobGroupId);
            }
            postEditNotifications();
            goBackLater();
        },
        [this] {
            showNoticeView(kChangeInfoRequestFailed);
            setDoneEnabled(true);
        },
        editType_, ifBlackPost_, friendId_);
}

// The remark branch depends on editType_, the last post on addTypes_. Edit type 2 in mode 6 with
// ifBlackPost_ set posts five times: refreshFriendVC, refreshAddressList, refreshFriendVC,
// refreshBlackListVC, refreshNavgationAction. A circle edit in modes 3 to 5 posts just
// refreshGroupSet.
void QX_ChangeInfoController::postEditNotifications() {
    NotificationCenter &center = NotificationCenter::defaultCenter();
    if (editType_ == EditFriendRemark) {
        center.post(QStringLiteral("refreshFriendVC"));
        center.post(QStringLiteral("refreshAddressList"));
        if (ifBlackPost_) {
            center.post(QStringLiteral("refreshFriendVC"));
            center.post(QStringLiteral("refreshBlackListVC"));
        }
    } else {
        center.post(QStringLiteral("refreshGroupSet"));
    }
    if (addTypes_ == FriendRemark) {
        center.post(QStringLiteral("refreshNavgationAction"));
    }
}

// Shared by the friend request and the field edits. The screen is popped kChangeInfoReturnMs after
// the success notice, and nothing happens if it is no longer in a navigation controller by then.
void QX_ChangeInfoController::goBackLater() {
    Dispatch::after(
        kChangeInfoReturnMs,
        [this] {
            if (NavigationController *nav = navigationController()) {
                nav->popViewController(true);
            }
        },
        this);
}
