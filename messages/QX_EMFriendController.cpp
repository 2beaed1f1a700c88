/*
 * Runs the page of one other user: it looks the person up on the server, corrects the relation it
 * was opened with, and sends the changes made on it. The opener's view type picks the first
 * layout, and loadedPerson replaces it when the reply says otherwise. Rows and buttons report
 * through the QX_EMFriendViewDelegate methods, which work on friendId_, viewTypes_ and the last
 * record in userEntity_. Settings and deletions go to the server first and into the local store
 * after its answer, and notices then tell other screens. friendId_ must be set before the page
 * loads, since its requests are built from it.
 */
#include "messages/QX_EMFriendController.h"

#include "chat/QX_EMChatMessageController.h"
#include "core/AppDelegate.h"
#include "core/net/QX_UrlQuery.h"
#include "im/QX_EMGroupMemberEntity.h"
#include "im/QX_EMSettingServers.h"
#include "im/QX_FriendFlagNotice.h"
#include "im/QX_MessageFormat.h"
#include "messages/QX_ChangeInfoController.h"
#include "messages/QX_EMReportController.h"
#include "messages/QX_MessageServers.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/TextNumber.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"
#include "uikit/QX_IconTapScrollView.h"
#include "uikit/QX_LoadStateView.h"
#include "uikit/QX_ObjectJudge.h"
#include "uikit/TextDirection.h"

#include <QLabel>
#include <QPushButton>

namespace {
const QString kFriendRequestFailed = QStringLiteral("数据请求失败！");
const QString kFriendSettingDone = QStringLiteral("设置成功");
const QString kFriendSettingsTitle = QStringLiteral("好友设置");
const QString kFriendDetailsTitle = QStringLiteral("详细资料");
// Milliseconds between the notice of a finished add or deletion and the pop of the page, so that
// the notice can be read first.
constexpr int kFriendReturnMs = 1000;

bool friendPresent(const QString &text) {
    return QX_ObjectJudge::isExistWithString(text);
}

// A flag the record lacks goes to the server as "0".
QString friendFlagOrZero(const QString &flag) {
    return friendPresent(flag) ? flag : QStringLiteral("0");
}
}  // namespace

QX_EMFriendController::QX_EMFriendController(int viewTypes, QWidget *parent)
    : QX_BaseViewController(parent), viewTypes_(viewTypes) {}

QX_EMFriendController::~QX_EMFriendController() {
    // The observer added in layoutSubviews captures this, so it has to go with the page; a later
    // refreshFriendVC would otherwise call into a destroyed object.
    NotificationCenter::defaultCenter().removeObserver(this);
}

QX_EMSettingServers *QX_EMFriendController::dataSeverse() {
    // Built on first use and owned by the page, so the pointer handed out must not be kept longer
    // than the page lives.
    if (!dataSeverse_) {
        dataSeverse_ = std::make_unique<QX_EMSettingServers>();
    }
    return dataSeverse_.get();
}

QString QX_EMFriendController::me() const {
    // Gives an empty id when there is no app delegate.
    return appDelegate() ? appDelegate()->idUser : QString();
}

// Flips the relation but keeps the place the person was seen in: a friend turns 1 into 0 and 3
// into 2, a non-friend turns 0 into 1 and 2 into 3. Opened as 3 with isFriends "1", the page
// becomes 2; opened as 0 with isFriends "0" and blacklist "0", it becomes 1.
int QX_EMFriendController::correctedViewType(int viewType, const QX_UserBookEntity &record) {
    QString flag = record.isFriends;
    if (!friendPresent(flag)) {
        // Without the flag, a blacklist of "1" gives "0" here and so leads past the friend branch
        // to type 4. With blacklist "0" the person counts as a friend, and a page opened as 1
        // becomes 0.
        flag = record.blacklist == QLatin1String("1") ? QStringLiteral("0") : QStringLiteral("1");
    }
    // The friend flag is tested before the black list, so a record with both at "1" that was
    // opened as 0 stays 0.
    if (flag == QLatin1String("1")) {
        if (viewType == 1) {
            return 0;
        }
        return viewType == 3 ? 2 : viewType;
    }
    if (friendPresent(record.blacklist) && viewType != 4 && record.blacklist == QLatin1String("1")) {
        return 4;
    }
    if (viewType == 0) {
        return 1;
    }
    return viewType == 2 ? 3 : viewType;
}

QX_EMFriendController *QX_EMFriendController::circleMemberScreen(const QX_EMGroupMemberEntity &member,
                                                                 const QString &groupId) {
    const bool friendFlag = member.isFriends == QLatin1String("1");
    // This is just the opening guess; loadedPerson corrects it from the server's record, for
    // example from 3 to 2 when isFriends there is "1".
    const int type = member.groupType == QLatin1String("3") ? (friendFlag ? 2 : 3) : (friendFlag ? 0 : 1);
    auto *person = new QX_EMFriendController(type);
    // These are set before the page is handed on, as personUrl needs friendId_ for the first
    // look-up, the doubt form needs groupId_, and loadedPerson copies the doubt count into the
    // record.
    person->setFriendId(member.userId);
    person->setGroupId(groupId);
    person->setQuestionNumber(member.doubtCnt);
    return person;
}

void QX_EMFriendController::openCircleMember(QX_BaseViewController &from, const QX_EMGroupMemberEntity &member,
                                             const QString &groupId) {
    const AppDelegate *session = from.appDelegate();
    // Without a session the comparison is with an empty id, so a member with a real id still
    // opens.
    if (member.userId == (session ? session->idUser : QString())) {
        from.showNoticeView(QStringLiteral("自己不能看自己！"));
        return;
    }
    from.pushController(circleMemberScreen(member, groupId));
}

// ---- loading --------------------------------------------------------------------------------------

void QX_EMFriendController::configureNavigation() {
    titleLab->setText(viewTypes_ == 0 || viewTypes_ == 2 ? kFriendSettingsTitle : kFriendDetailsTitle);
    buttonDone->hide();
}

void QX_EMFriendController::layoutSubviews() {
    // The view and the load state are built before the observer is added: dataRequest uses
    // personState_ at once, and its reply writes into friendView_.
    rebuildFriendView();
    personState_ = makePageState();
    NotificationCenter::defaultCenter().addObserver(this, QStringLiteral("refreshFriendVC"),
                                                    [this](const Notification &) { dataRequest(); });
}

// The view takes its type at construction, so a changed type needs a new view. On the first call
// friendView_ is null and the delete does nothing. Deleting a widget deletes its children too, so
// a row or switch pointer must not be held across a rebuild without a guard.
void QX_EMFriendController::rebuildFriendView() {
    delete friendView_;
    friendView_ = new QX_EMFriendView(contentRect(), viewTypes_, this);
    friendView_->setDelegate(this);
    // Qt keeps a child hidden when it is added to a parent already on screen, so the view rebuilt
    // after a reply would stay invisible without this.
    friendView_->show();
}

void QX_EMFriendController::viewWillAppear(bool animated) {
    Q_UNUSED(animated)
    if (TabBarController *tabs = tabBarController()) {
        tabs->setTabBarHidden(true);
    }
}

void QX_EMFriendController::viewDidDisappear(bool animated) {
    Q_UNUSED(animated)
    NotificationCenter::defaultCenter().post(QStringLiteral("refreshMessageAction"));
}

// Chooses between two look-ups: the details of a known friend, or a search by the member number
// derived from the id. The choice rests on getIsFriendFlageWithFriendId and not on viewTypes_, so
// a page opened as 1 can still ask for friend details.
QString QX_EMFriendController::personUrl() {
    if (dataSeverse()->getIsFriendFlageWithFriendId(friendId_)) {
        return QX_EMSettingServers::queryfrienddetailsUrl(ipChatAddress, me(), friendId_);
    }
    // A friend id that is no decimal id makes no URL: the request fails instead.
    if (!QX_UrlQuery::isDecimalId(friendId_)) {
        return QString();
    }
    const QString memberNumber = QX_MessageFormat::accountForUserId(friendId_);
    // A search answers with a list that need not hold the person, which is why both callers pass
    // the reply through askedPerson.
    return QX_EMSettingServers::searchfriendsByMemberNumberUrl(ipChatAddress, me(), memberNumber, 100);
}

void QX_EMFriendController::dataRequest() {
    startLoading();
    // On a reload the person already on show stays visible; the loading sign belongs to the first
    // load.
    personState_->showLoadingUnlessContent();
    dataSeverse()->requestEMFriendControllerWithUrl(
        personUrl(),
        [this](const QList<QX_UserBookEntity> &records) {
            stopLoading();
            const std::optional<QX_UserBookEntity> person = askedPerson(records);
            if (!person) {
                personNotLoaded();
                return;
            }
            // The view is filled before showContent reveals it, so the page does not appear with
            // empty rows.
            loadedPerson(*person);
            personState_->showContent();
        },
        [this](const QString &) {
            stopLoading();
            personNotLoaded();
        });
}

std::optional<QX_UserBookEntity> QX_EMFriendController::askedPerson(const QList<QX_UserBookEntity> &records) const {
    // Both ids go through idOf before they are compared, so the raw strings are not what has to
    // match.
    const QString asked = QX_MessageFormat::idOf(friendId_);
    for (const QX_UserBookEntity &record : records) {
        // An empty asked id matches nobody. Without this test it would equal a record that has no
        // id either, and that record would be shown as the person.
        if (!asked.isEmpty() && QX_MessageFormat::idOf(record.userId) == asked) {
            return record;
        }
    }
    return std::nullopt;
}

void QX_EMFriendController::personNotLoaded() {
    // Not a person with empty labels and switches in no known state (a look-up that found no one
    // would read as a friend's settings): while nobody shows, the page says it failed, and a tap
    // asks again.
    personState_->showFailedUnlessContent([this] { dataRequest(); });
    // Also needed when older content stays up, because the page itself then gives no sign that the
    // reload failed.
    showNoticeView(kFriendRequestFailed);
}

// Takes over the record, settles the type, then fills the view, in that order: the type decides
// which rows exist to be filled.
void QX_EMFriendController::loadedPerson(const QX_UserBookEntity &record) {
    userEntity_ = record;
    const int corrected = correctedViewType(viewTypes_, record);
    if (corrected != viewTypes_) {
        viewTypes_ = corrected;
        // Has to come before the view is filled below, since it throws the old view away and
        // starts an empty one.
        rebuildFriendView();
        if (viewTypes_ == 0) {
            titleLab->setText(kFriendSettingsTitle);
        }
    }
    // The reply has just overwritten the whole record, so the doubt count given by the opener is
    // put back on each load before the view reads it.
    userEntity_.queryNum = questionNumber_;
    friendView_->setEMFriendSubViewMessageWith(userEntity_);
    // The view's copy becomes the page's record, and the setting forms and the chat's name and
    // icon are taken from it.
    userEntity_ = friendView_->userModels();
    if (viewTypes_ == 1 || viewTypes_ == 3) {
        titleLab->setText(kFriendDetailsTitle);
        // Someone looked at once is known locally as a non-friend.
        dataSeverse()->addFriendEntityToDBWithFriendEntity(userEntity_);
    }
}

// ---- settings -------------------------------------------------------------------------------------

void QX_EMFriendController::_shieldSwitchsAction(QX_EMBSwitch *switchs) {
    // The switch has already moved when this runs, so isOn is the wanted state and !on the one to
    // return to.
    const bool on = switchs->isOn();
    // The switch can be gone when the reply comes, for instance after a refresh that rebuilt the
    // view; the guard then reads null and the switch is left alone.
    QPointer<QX_EMBSwitch> guard(switchs);
    startLoading();
    dataSeverse()->upLoadIsShieldListToDBWithUrl(
        QX_EMSettingServers::postUrl(ipChatAddress, QStringLiteral("stangerseting.json?")),
        QX_EMSettingServers::stangersetingForm(me(), friendId_, on ? 1 : 0),
        [this, guard, on](const QVariant &) {
            stopLoading();
            // No word when it is kept; a phone that could not keep it hides (or shows) the
            // person's messages as before until the next shield list, says so now, and its switch
            // shows what the phone does.
            if (!dataSeverse()->setIsShieldStatueWithStatue(on ? QStringLiteral("1") : QStringLiteral("0"), friendId_,
                                                            userEntity_)) {
                showNoticeView(takenText(kFriendSettingDone, false));
                if (guard) {
                    guard->setOn(!on);
                }
            }
        },
        [this, guard, on](const QString &) {
            stopLoading();
            showNoticeView(kFriendRequestFailed);
            if (guard) {
                guard->setOn(!on);
            }
        });
}

void QX_EMFriendController::_chatStickActionWith(QX_EMBSwitch *switchs) {
    saveFriendSetting(switchs, 0);
}

void QX_EMFriendController::_newsDoNotDisturbActionWith(QX_EMBSwitch *switchs) {
    saveFriendSetting(switchs, 1);
}

void QX_EMFriendController::_blackActionWith(QX_EMBSwitch *switchs) {
    saveFriendSetting(switchs, 2);
}

// Sends one changed flag. The friendsset form carries pin, do-not-disturb and black list together,
// so the two that did not change are sent again from userEntity_. Turning do-not-disturb on for a
// pinned person who is not black-listed sends "1", "1", "0".
void QX_EMFriendController::saveFriendSetting(QX_EMBSwitch *switchs, int editType) {
    const bool on = switchs->isOn();
    const QString value = on ? QStringLiteral("1") : QStringLiteral("0");
    const QString stick = friendFlagOrZero(userEntity_.stick);
    const QString disturb = friendFlagOrZero(userEntity_.disturb);
    const QString black = friendFlagOrZero(userEntity_.blacklist);
    QString url;
    QX_NetworkHandle::Parameters form;
    switch (editType) {
    case 0:
        url = QX_EMSettingServers::postUrl(ipChatAddress, QStringLiteral("friendsset.json?"));
        form = QX_EMSettingServers::friendssetForm(me(), friendId_, value, disturb, black);
        break;
    case 1:
        url = QX_EMSettingServers::postUrl(ipChatAddress, QStringLiteral("friendsset.json?"));
        form = QX_EMSettingServers::friendssetForm(me(), friendId_, stick, value, black);
        break;
    default:
        // The two directions use different addresses: black-listing sends all three flags with the
        // last fixed at "1", while lifting it sends just the two ids.
        if (on) {
            url = QX_EMSettingServers::postUrl(ipChatAddress, QStringLiteral("friendssetversion6.json?"));
            form = QX_EMSettingServers::friendssetForm(me(), friendId_, stick, disturb, QStringLiteral("1"));
        } else {
            url = QX_EMSettingServers::postUrl(ipChatAddress, QStringLiteral("blackfriendversion6.json?"));
            form = QX_EMSettingServers::blackfriendversion6OffForm(me(), friendId_);
        }
        break;
    }
    QPointer<QX_EMBSwitch> guard(switchs);
    startLoading();
    dataSeverse()->topAndDisturbAndBlackFriendShipWithUrl(
        url, form, editType, value,
        [this, guard, on](int type, const QString &changeText) {
            stopLoading();
            NotificationCenter &center = NotificationCenter::defaultCenter();
            bool kept = false;
            // The type handed to the callback picks the store update here and the matching field
            // of userEntity_ below; both must follow the same order of 0, 1 and else.
            if (type == 0) {
                kept = dataSeverse()->updateFriendIdWithStickString(friendId_, changeText);
            } else if (type == 1) {
                kept = dataSeverse()->updateFriendIdWithDisturbListString(friendId_, changeText);
            } else {
                kept = dataSeverse()->updateFriendIdWithblackListString(friendId_, changeText);
            }
            // The server took the change; a phone that could not keep it (a full disk) goes on
            // with the old setting until the next address data: it says so now, and the switch
            // goes back to what the phone does (the record this screen sends next with it too).
            if (kept) {
                // The record moves on after a stored change because the next save reads its other
                // two flags from here. Once a pin is kept, stick is "1" and goes along when
                // do-not-disturb is switched; a stale "0" would undo the pin.
                QString &setting = type == 0 ? userEntity_.stick : type == 1 ? userEntity_.disturb : userEntity_.blacklist;
                setting = changeText;
                // Posted after the store was updated, so a screen that reloads on it finds the new
                // value.
                center.post(QStringLiteral("refreshAddressList"));
                if (type == 2) {
                    center.post(QStringLiteral("refreshBlackListVC"));
                }
            } else if (guard) {
                guard->setOn(!on);
            }
            showNoticeView(takenText(kFriendSettingDone, kept));
        },
        [this, guard, on](const QString &) {
            stopLoading();
            showNoticeView(kFriendRequestFailed);
            if (guard) {
                // The server did not confirm the change, so the switch returns to its earlier
                // position; userEntity_ was not touched and needs no undoing.
                guard->setOn(!on);
            }
        });
}

// Sends nothing itself: the edit page gets the name now on show and the friend id, and carries the
// change from there.
void QX_EMFriendController::_changeNameButtonAction(QX_EMBSwitchView *row) {
    Q_UNUSED(row)
    auto *edit = new QX_ChangeInfoController(QX_ChangeInfoController::FriendRemark);
    edit->setTextFieldText(friendView_->getFriendNickName());
    edit->setFriendId(friendId_);
    edit->setTitleName(QStringLiteral("备注"));
    edit->setEditType(QX_ChangeInfoController::EditFriendRemark);
    edit->setIfBlackPost(false);
    pushController(edit);
}

void QX_EMFriendController::_reportActionWith(QX_EMBSwitchView *row) {
    Q_UNUSED(row)
    auto *report = new QX_EMReportController(0, friendId_);
    pushController(report);
}

// This row and the one behind _questionActionWith lead to the same question, so a change in
// questionFriend affects both.
void QX_EMFriendController::_questionButtonAction(QX_EMBSwitchView *row) {
    Q_UNUSED(row)
    questionFriend();
}

void QX_EMFriendController::_questionActionWith(QX_EMBSwitchView *row) {
    Q_UNUSED(row)
    questionFriend();
}

void QX_EMFriendController::questionFriend() {
    // The count is read from the view when the question opens and kept until the reply. Success
    // shows count + 1 without a new look-up, so a shown 4 becomes 5.
    const qint64 count = TextNumber::integerValue(friendView_->getFriendQuestionNumber());
    auto *alert = AlertController::alertControllerWithTitle(
        QStringLiteral("您确定质疑%1吗？").arg(TextDirection::isolated(userEntity_.userChatNameString())), QString());
    alert->addAction(QStringLiteral("取消"), AlertController::ActionStyle::Cancel);
    // The alert and the request can both outlive the page. The guard is therefore tested when the
    // button is pressed and again in each reply.
    QPointer<QX_EMFriendController> self(this);
    // A doubt is public and cannot be taken back: never Enter's.
    alert->addAction(QStringLiteral("确定"), AlertController::ActionStyle::Destructive, [self, count] {
        if (!self) {
            return;
        }
        self->startLoading();
        self->dataSeverse()->questionFriendShipWithUrl(
            QX_EMSettingServers::postUrl(self->ipChatAddress, QStringLiteral("doubt.json?")),
            QX_EMSettingServers::doubtForm(self->me(), self->groupId_, self->friendId_),
            [self, count] {
                if (!self) {
                    return;
                }
                self->stopLoading();
                self->friendView_->setquestNumWithNumber(count + 1);
                if (self->refreshGroupMemberList_) {
                    self->refreshGroupMemberList_(QVariant());
                }
            },
            [self](const QString &) {
                if (!self) {
                    return;
                }
                self->stopLoading();
                self->showNoticeView(kFriendRequestFailed);
            });
    });
    presentViewController(alert, true);
}

void QX_EMFriendController::_iconImgBtnActionWithIconURLString(const QString &url) {
    Window *window = Application::shared().keyWindow();
    if (!window) {
        return;
    }
    // The window is the parent, not the page, so the picture can cover the whole screen including
    // the bars; the window then owns the zoom view, and raise puts it above its siblings.
    auto *zoom = new QX_IconTapScrollView(QRect(QPoint(0, 0), screenSize()), url, window);
    zoom->show();
    zoom->raise();
}

// ---- the two buttons ------------------------------------------------------------------------------

void QX_EMFriendController::_sendFriendMessageAction() {
    auto *chat = new QX_EMChatMessageController(0, userEntity_.userChatNameString());
    // The fields are filled before the push, so the chat has the person when it comes up.
    chat->friendId = friendId_;
    // The target is unsigned, so a negative type is held at 0; a plain cast would turn -1 into a
    // huge number.
    chat->friendViewType = quint64(qMax(0, viewTypes_));
    chat->friendIcon = userEntity_.userImageString();
    // Back returns here, wherever the person's screen was reached from.
    chat->chatOtherPart = true;
    pushController(chat);
}

// One button serves both relations. addFriendStep returns at once unless the type is 1 or 3, and
// the question about deletion opens for 0, 2 and 4, so a press leads to one of the two.
void QX_EMFriendController::_deleteFriendAction() {
    addFriendStep();
    if (viewTypes_ == 0 || viewTypes_ == 2 || viewTypes_ == 4) {
        offerDeletion();
    }
}

void QX_EMFriendController::addFriendStep() {
    if (viewTypes_ != 1 && viewTypes_ != 3) {
        return;
    }
    startLoading();
    // Asks again instead of using the loaded record, so the choice below rests on the person's
    // current isVerify.
    dataSeverse()->requestEMFriendControllerWithUrl(
        personUrl(),
        [this](const QList<QX_UserBookEntity> &records) {
            stopLoading();
            const std::optional<QX_UserBookEntity> person = askedPerson(records);
            if (!person) {
                showNoticeView(kFriendRequestFailed);
                return;
            }
            userEntity_ = *person;
            // "0" adds the person straight away, and "1" opens the edit page for a message to go
            // with the request. Other values start neither.
            if (userEntity_.isVerify == QLatin1String("0")) {
                addFriendWithoutVerification();
            } else if (userEntity_.isVerify == QLatin1String("1")) {
                auto *edit = new QX_ChangeInfoController(QX_ChangeInfoController::FriendRequest);
                edit->setFriendId(friendId_);
                edit->setTextFieldText(QString(QLatin1String("")));
                edit->setTitleName(QStringLiteral("验证消息"));
                pushController(edit);
            }
        },
        [this](const QString &) {
            stopLoading();
            showNoticeView(kFriendRequestFailed);
        });
}

void QX_EMFriendController::addFriendWithoutVerification() {
    startLoading();
    dataSeverse()->addFriendOrGroupShipNotRequiredMessageWithUrl(
        QX_EMSettingServers::postUrl(ipChatAddress, QStringLiteral("sendcheckmsg.json?")),
        QX_EMSettingServers::sendcheckmsgForm(me(), friendId_, QString(QLatin1String(""))), 0,
        [this](const QString &text) {
            stopLoading();
            // The change is made on a copy, so userEntity_ keeps the old relation when the store
            // refuses the record.
            QX_UserBookEntity added = userEntity_;
            added.isFriends = QStringLiteral("1");
            added.isShield = QStringLiteral("0");
            const bool kept = dataSeverse()->addFriendEntityToDBWithFriendEntity(added);
            // What the phone could not keep is not shown as a friendship elsewhere either: the
            // address book and the other screens go on showing what the user book holds.
            if (kept) {
                if (refreshAddressBook_) {
                    refreshAddressBook_(userEntity_);
                }
                userEntity_ = added;
                QX_FriendFlagNotice::post(userEntity_.userId, QStringLiteral("1"));
            }
            showNoticeView(takenText(text, kept));
            Dispatch::after(
                kFriendReturnMs,
                [this] {
                    // The page may have left its stack during the delay, and then there is nothing
                    // to pop.
                    if (NavigationController *nav = navigationController()) {
                        nav->popViewController(true);
                    }
                },
                this);
        },
        [this](const QString &text) {
            stopLoading();
            // Shows the text handed to the callback, where the other requests on this page show
            // the general failure message.
            showNoticeView(text);
        });
}

// Only asks: nothing is sent or removed until the destructive action calls deleteFriend.
void QX_EMFriendController::offerDeletion() {
    auto *sheet = AlertController::alertControllerWithTitle(
        QStringLiteral("将好友“%1”删除，同时删除与对方的聊天记录").arg(TextDirection::isolated(friendView_->getFriendName())), QString(),
        AlertController::Style::ActionSheet);
    QPointer<QX_EMFriendController> self(this);
    sheet->addAction(QStringLiteral("确认删除"), AlertController::ActionStyle::Destructive, [self] {
        if (self) {
            self->deleteFriend();
        }
    });
    sheet->addAction(QStringLiteral("取消"), AlertController::ActionStyle::Cancel);
    presentViewController(sheet, true);
}

// Once the server answers, two local steps count: the chat is deleted and the friend has left the
// user book. The chat call stands left of the &&, so it runs even when leftTheBook is false. If
// either step fails, kept is false, the address book callback is skipped and the notice is told
// so.
void QX_EMFriendController::deleteFriend() {
    startLoading();
    dataSeverse()->deleteFriendShipWithUrl(
        QX_EMSettingServers::frienddeleversion6Url(ipChatAddress, me(), friendId_), friendId_,
        [this](bool leftTheBook) {
            stopLoading();
            // The question promised it: the chat with the person goes with the friendship.
            const bool kept = QX_MessageServers::deleteSingleChatWithUserId(friendId_) && leftTheBook;
            // A friend the phone could not let go of (a full disk) stays in 通讯录 as the user
            // book keeps them, until the next address data; the notice says so.
            if (kept && refreshAddressBook_) {
                refreshAddressBook_(userEntity_);
            }
            NotificationCenter &center = NotificationCenter::defaultCenter();
            // These go out whatever kept says, because one of the two local steps may have worked
            // without the other.
            center.post(QStringLiteral("refreshAddressList"));
            center.post(QStringLiteral("refreshBlackListVC"));
            center.post(QStringLiteral("markmessageasread"));
            // This depends on the user book alone: a chat that could not be deleted does not hold
            // back the news that the friendship ended.
            if (leftTheBook) {
                QX_FriendFlagNotice::post(userEntity_.userId, QStringLiteral("0"));
            }
            showNoticeView(takenText(QStringLiteral("删除好友成功！"), kept));
            Dispatch::after(
                kFriendReturnMs,
                [this] {
                    NavigationController *nav = navigationController();
                    if (!nav) {
                        return;
                    }
                    // Opened from a chat, one step back would land in the conversation that was
                    // just deleted, so the whole stack is left instead.
                    if (ifChatVCPush_) {
                        nav->popToRootViewController(true);
                    } else {
                        nav->popViewController(true);
                    }
                },
                this);
        },
        [this](const QString &) {
            stopLoading();
            showNoticeView(kFriendRequestFailed);
        });
}
