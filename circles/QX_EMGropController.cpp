/*
 * Runs the page of one circle: it loads the circle and turns taps into edits, other screens and
 * server requests. dataRequest asks for the circle; circleLoaded corrects viewType_, stores
 * groupEntity_ and fills the view; dataRequestMemberList then fetches the members and ends the
 * loading indicator. viewType_ decides the query, the title and what the message button opens,
 * while groupEntity_ supplies values for later requests. A moved switch or a new icon leads back
 * to dataRequest once the server accepts it. layoutSubviews has to run before dataRequest, which
 * uses the page state made there.
 */
#include "circles/QX_EMGropController.h"

#include "chat/QX_EMChatMessageController.h"
#include "circles/QX_EMGoupMemberCollectionController.h"
#include "circles/QX_EMGroupSetMessageView.h"
#include "circles/QX_GroupMemberListController.h"
#include "core/AppDelegate.h"
#include "im/QX_EMSettingServers.h"
#include "messages/QX_ChangeInfoController.h"
#include "messages/QX_EMBSwitchView.h"
#include "messages/QX_EMFriendController.h"
#include "messages/QX_EMReportController.h"
#include "messages/QX_EMVerificationMessageController.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/TextNumber.h"
#include "platform/media/Camera.h"
#include "platform/media/PhotoAlbum.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"
#include "uikit/QX_IconTapScrollView.h"
#include "uikit/QX_LoadStateView.h"
#include "uikit/QX_ObjectJudge.h"
#include "uikit/UIImage_Common.h"

#include <QBuffer>
#include <QLabel>
#include <QPushButton>

namespace {
const QString kGroupRequestFailed = QStringLiteral("数据请求失败！");
const QString kCircleNotKept = QStringLiteral("圈子资料未能保存到本机");
// How long the notice about a deleted or left circle stays readable before the page goes back.
constexpr int kGroupReturnMs = 1000;

// A flag the circle record lacks goes to the server as "0".
QString groupFlagOrZero(const QString &flag) {
    return QX_ObjectJudge::isExistWithString(flag) ? flag : QStringLiteral("0");
}

// Takes the quality as a fraction and hands Qt a whole percentage, so 0.5 becomes 50; results
// outside 0 to 100 are clamped.
QByteArray groupJpeg(const QImage &image, double quality) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", qBound(0, qRound(quality * 100), 100));
    return data;
}
}  // namespace

QX_EMGropController::QX_EMGropController(int viewType, QWidget *parent)
    : QX_BaseViewController(parent), viewType_(viewType) {}

QX_EMGropController::~QX_EMGropController() {
    // The observer from viewWillAppear captures this, so it must be gone before the object is.
    NotificationCenter::defaultCenter().removeObserver(this);
}

// Made on first use and then kept, so the page's requests go through one object.
QX_EMSettingServers *QX_EMGropController::dataServers() {
    if (!dataServers_) {
        dataServers_ = std::make_unique<QX_EMSettingServers>();
    }
    return dataServers_.get();
}

QString QX_EMGropController::me() const {
    return appDelegate() ? appDelegate()->idUser : QString();
}

bool QX_EMGropController::isOwner() const {
    // Before the circle has loaded the owner id is empty, and without a signed-in user me() is
    // empty too; the first test keeps those two from matching as an owner.
    return !groupEntity_.oldUserId.isEmpty() && groupEntity_.oldUserId == me();
}

// Works out from the server's record which type the page should have, using only its arguments;
// circleLoaded stores the result. The owner of an ordinary circle opened as 2 gets 0, and somebody
// else who opened it as 0 gets 1. changed tells the caller that the view was built for another
// type.
QX_EMGropController::Correction QX_EMGropController::correctedViewType(int viewType, const QX_EMGroupEntity &record,
                                                                      const QString &me) {
    Correction result{viewType, false};
    // Type 4 has its own query, is not written to the phone and offers verification instead of the
    // chat, so neither ownership nor the kind of circle alters it.
    if (viewType == 4) {
        return result;
    }
    const bool owner = !record.oldUserId.isEmpty() && record.oldUserId == me;
    const bool event = record.groupTypeString() == QLatin1String("3");
    // A reference into result, so each assignment below is part of the answer and the later rules
    // see what the earlier ones left.
    int &type = result.viewType;
    if (owner && event) {
        if (type == 3) {
            type = 2;
            result.changed = true;
        }
    } else if (owner) {
        // Remembers that the 1 was made from a 3 just now. Without it the last branch would turn
        // that same 1 into 0 in the same pass.
        bool fromThree = false;
        if (type == 3) {
            type = 1;
            result.changed = true;
            fromThree = true;
        }
        if (type == 2) {
            type = 0;
            result.changed = true;
        } else if (type == 1 && !fromThree) {
            type = 0;
            result.changed = true;
        }
    } else if (event) {
        // The reverse of the owner's case above: for an event, 2 belongs to the owner and 3 to
        // everybody else.
        if (type == 2) {
            type = 3;
            result.changed = true;
        }
    } else if (type == 0) {
        type = 1;
        result.changed = true;
    }
    // Applied last, to the type the rules above settled on. A member who is not the owner and
    // opened an ordinary circle as 3 passes them unchanged and gets 1 here.
    if (!record.groupType.isEmpty() && record.groupType == QLatin1String("1")) {
        if (type == 3) {
            type = 1;
            result.changed = true;
        } else if (type == 2) {
            type = 0;
            result.changed = true;
        }
    }
    return result;
}

// Up to 1000 KB, which is 1,024,000 bytes, the quality stays 1.0. Above that it falls in
// proportion to the size: 2,048,000 bytes give 0.5 and 4,096,000 give 0.25. Zero or negative sizes
// also give 1.0, which keeps the division away from them.
double QX_EMGropController::iconJpegQualityForSize(qsizetype bytes) {
    if (bytes <= 0 || double(bytes) / 1024.0 <= 1000.0) {
        return 1.0;
    }
    return 1024000.0 / double(bytes);
}

// Encodes once at full quality to learn the size and a second time only when that was too large.
// The second result is not measured, so 1000 KB is an aim and not a strict limit.
QByteArray QX_EMGropController::iconJpegData(const QImage &image) {
    const QByteArray first = groupJpeg(image, 1.0);
    const double quality = iconJpegQualityForSize(first.size());
    return quality < 1.0 ? groupJpeg(image, quality) : first;
}

// ---- loading --------------------------------------------------------------------------------------

void QX_EMGropController::configureNavigation() {
    switch (viewType_) {
    case 1:
        // The title of type 1 is the circle's name, which is set when the members arrive.
        titleLab->setText(QString());
        break;
    case 4:
        titleLab->setText(QStringLiteral("详细资料"));
        break;
    default:
        titleLab->setText(QStringLiteral("圈子设置"));
        break;
    }
    buttonDone->hide();
}

// Builds the view from a record that is still empty, so that there is a page before the first
// answer. The page state has to exist before dataRequest, which uses it without a check.
void QX_EMGropController::layoutSubviews() {
    buildGroupView();
    circleState_ = makePageState();
}

// Replaces the whole view, because the type is given to it only on construction. Pointers to the
// old view or its children are dead afterwards, and the new view starts from groupEntity_, which
// must therefore be up to date.
void QX_EMGropController::buildGroupView() {
    delete groupView_;
    groupView_ = new QX_EMGropView(contentRect(), viewType_, groupEntity_, this);
    groupView_->setDelegate(this);
    groupView_->show();
}

void QX_EMGropController::viewWillAppear(bool animated) {
    Q_UNUSED(animated)
    if (TabBarController *tabs = tabBarController()) {
        tabs->setTabBarHidden(true);
    }
    // The page can appear many times, for example on coming back from the member grid. Without
    // this flag each appearance would add an observer, and one notification would then start
    // several requests.
    if (!observing_) {
        observing_ = true;
        NotificationCenter::defaultCenter().addObserver(this, QStringLiteral("refreshGroupSet"),
                                                        [this](const Notification &) { dataRequest(); });
    }
}

// On success the loading indicator stays on, because circleLoaded goes straight on to the member
// list and that request turns it off. On failure there is no second request, so it is turned off
// here.
void QX_EMGropController::dataRequest() {
    const QString url = viewType_ == 4 ? QX_EMSettingServers::queryothercircleUrl(ipChatAddress, me(), groupId_)
                                       : QX_EMSettingServers::groupinfoUrl(ipChatAddress, me(), groupId_);
    startLoading();
    circleState_->showLoadingUnlessContent();
    dataServers()->requestEMGroupControllerWithUrl(
        url, [this](const QList<QX_EMGroupEntity> &records) { circleLoaded(records.value(0)); },
        [this](const QString &) {
            stopLoading();
            // A switch moved just before: the phone never got the circle with it.
            switchNotKept();
            // Not a circle page of empty rows: while no circle shows, the page says it failed, and a
            // tap asks again.
            circleState_->showFailedUnlessContent([this] { dataRequest(); });
            showNoticeView(kGroupRequestFailed);
        });
}

// The order matters: correct the type, store the record, write it to the phone, rebuild the view
// if needed, fill it, and only then settle a switch that was moved. Type 4 skips the write and
// counts as kept.
void QX_EMGropController::circleLoaded(const QX_EMGroupEntity &record) {
    const Correction correction = correctedViewType(viewType_, record, me());
    viewType_ = correction.viewType;
    // Has to come before buildGroupView, which passes it to the new view, and before
    // switchNotKept, which may put one of its flags back.
    groupEntity_ = record;
    // The screen shows what the server said; the circle list, the chat's title and its settings
    // read the kept row, which a full disk leaves as it was: the notice says so.
    const bool kept = viewType_ == 4 || dataServers()->updateGroupId(record.groupId, record);
    if (!kept) {
        showNoticeView(kCircleNotKept);
    }
    // The member grid of type 1 is sized from the member count, which the first build lacked.
    if (correction.changed || viewType_ == 1) {
        buildGroupView();
    }
    // Comes after the possible rebuild, or the record would go into a view that is about to be
    // deleted.
    groupView_->setEMGroupSubViewMessageWith(record);
    if (kept) {
        // The phone now has the change, so nothing is left to take back if a later reload fails.
        switchChange_.reset();
    } else {
        // Must follow the filling of the view, so that the switch put back here is the one in the
        // current view.
        switchNotKept();
    }
    circleState_->showContent();
    dataRequestMemberList();
    NotificationCenter::defaultCenter().post(QStringLiteral("refreshNavgationAction"));
}

void QX_EMGropController::dataRequestMemberList(std::function<void()> then) {
    dataServers()->requestEMGroupMemberListDataSourceWithUrl(
        QX_EMSettingServers::groupmemberlistUrl(ipChatAddress, me(), groupId_),
        [this, then = std::move(then)](const QList<QX_EMGroupMemberEntity> &members) {
            stopLoading();
            // The list is replaced as a whole, so a reload after a removal also drops the removed
            // member from what the grid is given next.
            memberArray_ = members;
            // Set before then runs: pushMemberGrid passes itself as then and would otherwise send
            // the request again and again.
            membersCame_ = true;
            if (viewType_ == 1) {
                groupView_->setEMGroupSubViewMessageWithArray(members);
                titleLab->setText(groupEntity_.groupName);
            }
            // Runs only on success. After a failure the grid does not open, and the next tap on
            // the row asks again.
            if (then) {
                then();
            }
        },
        [this](const QString &) {
            stopLoading();
            showNoticeView(kGroupRequestFailed);
        });
}

void QX_EMGropController::backClick() {
    NavigationController *nav = navigationController();
    if (!nav) {
        return;
    }
    // A page reached from the creation of the circle goes back to the root, past the screens that
    // led here.
    if (ifCreatVCPush_) {
        nav->popToRootViewController(true);
    } else {
        nav->popViewController(true);
    }
}

// ---- rows -----------------------------------------------------------------------------------------

void QX_EMGropController::pushEdit(int mode, const QString &text, const QString &title, int editType) {
    // The four arguments are all that differs between the edit screens for the name, the
    // introduction and the circle card; the circle's id is the same for each.
    auto *edit = new QX_ChangeInfoController(mode);
    edit->setTextFieldText(text);
    edit->setTitleName(title);
    edit->setGroupId(groupId_);
    edit->setEditType(editType);
    pushController(edit);
}

void QX_EMGropController::_editingGroupNameAction() {
    pushEdit(QX_ChangeInfoController::CircleName, groupEntity_.groupName, QStringLiteral("圈子名称"),
             QX_ChangeInfoController::EditCircleName);
}

void QX_EMGropController::_editingGroupIntroductionAction() {
    const QString text = groupEntity_.circleIntroduce.isEmpty() ? QString(QLatin1String("")) : groupEntity_.circleIntroduce;
    pushEdit(QX_ChangeInfoController::CircleIntroduction, text, QStringLiteral("圈子简介"),
             QX_ChangeInfoController::EditCircleIntroduction);
}

void QX_EMGropController::_editingGroupCardAction() {
    pushEdit(QX_ChangeInfoController::CircleCard, groupEntity_.groupRemarkNameString(), QStringLiteral("我的圈子名片"),
             QX_ChangeInfoController::EditCircleCard);
}

void QX_EMGropController::_editingGroupMembeAction() {
    pushMemberGrid();
}

void QX_EMGropController::allMemberAction() {
    pushMemberGrid();
}

void QX_EMGropController::pushMemberGrid() {
    if (!membersCame_) {
        // The members did not come: they are asked for again, and the grid opens with them, never
        // as a circle without members.
        startLoading();
        dataRequestMemberList([this] { pushMemberGrid(); });
        return;
    }
    auto *grid = new QX_EMGoupMemberCollectionController;
    grid->setName(groupEntity_.groupName);
    grid->setDataSource(memberArray_);
    grid->setGroupId(groupId_);
    // Ownership is worked out from the loaded record at this moment, and it decides whether the
    // grid shows its add and delete tiles.
    grid->setEditings(isOwner());
    grid->setGroupManagerId(groupEntity_.oldUserId);
    pushController(grid);
}

void QX_EMGropController::_editingGroupManagerAction() {
    auto *list = new QX_GroupMemberListController(groupEntity_.groupTypeString() == QLatin1String("3") ? 1 : 0, true,
                                                  false);
    list->setGroupId(groupId_);
    list->setTitleName(QStringLiteral("转让圈主"));
    list->setIsEventType(groupEntity_.other0);
    list->setPopRootFlage(runningVCPush_);
    pushController(list);
}

void QX_EMGropController::_groupReportActionWith(QX_EMBSwitchView *row) {
    Q_UNUSED(row)
    auto *report = new QX_EMReportController(1, groupId_);
    pushController(report);
}

void QX_EMGropController::didSelectItemAtIndexPath(const IndexPath &path, const QX_EMGroupMemberEntity &member) {
    Q_UNUSED(path)
    QX_EMFriendController::openCircleMember(*this, member, groupId_);
}

void QX_EMGropController::_iconImgBtnActionWithIconURLString(const QString &url) {
    // The zoomed picture is a child of the key window, not of this page, so it can cover the bars
    // around the page as well. Without a key window there is nothing to put it on.
    Window *window = Application::shared().keyWindow();
    if (!window) {
        return;
    }
    auto *zoom = new QX_IconTapScrollView(QRect(QPoint(0, 0), screenSize()), url, window);
    zoom->show();
    zoom->raise();
}

// ---- pin and silence ------------------------------------------------------------------------------

void QX_EMGropController::_groupChatStickActionWith(QX_EMBSwitch *switchs) {
    setGroupChatStickAndgroupNewsDoNotDisturb(switchs, true);
}

void QX_EMGropController::_groupNewsDoNotDisturbActionWith(QX_EMBSwitch *switchs) {
    setGroupChatStickAndgroupNewsDoNotDisturb(switchs, false);
}

// Serves both switches, with stickSwitch telling which one moved. The server takes both flags in
// one request, so the other one is sent along as the record has it. Pinning a circle whose record
// has no silence flag sends 1 for the pin and 0 for silence.
void QX_EMGropController::setGroupChatStickAndgroupNewsDoNotDisturb(QX_EMBSwitch *switchs, bool stickSwitch) {
    const bool on = switchs->isOn();
    const QString value = on ? QStringLiteral("1") : QStringLiteral("0");
    const QString chartTop = stickSwitch ? value : groupFlagOrZero(groupEntity_.stick);
    const QString chartMsgDisturb = stickSwitch ? groupFlagOrZero(groupEntity_.disturb) : value;
    // A reload may rebuild the view before the answer arrives and destroy the switch with it; the
    // guard is null then.
    QPointer<QX_EMBSwitch> guard(switchs);
    startLoading();
    dataServers()->topAndDisturbGroupNewsWithUrl(
        QX_EMSettingServers::postUrl(ipChatAddress, QStringLiteral("updategroupinfo.json?")),
        QX_EMSettingServers::updategroupinfoForm(me(), groupId_, chartTop, chartMsgDisturb),
        [this, stickSwitch, on](const QString &) {
            stopLoading();
            // Kept once the circle's reload is in the phone's row.
            switchChange_ = SwitchChange{stickSwitch, on};
            // The change has to be noted before this call, because the reload's answer either
            // confirms it or takes it back.
            dataRequest();
        },
        [this, guard, on](const QString &) {
            stopLoading();
            showNoticeView(kGroupRequestFailed);
            if (guard) {
                // The user's tap has already moved the switch, so a refusal turns it back to where
                // it was.
                guard->setOn(!on);
            }
        });
}

void QX_EMGropController::switchNotKept() {
    // Takes the change and clears it in one step, so one change is put back at most once. Without
    // a pending change, as in an ordinary reload, nothing happens.
    const std::optional<SwitchChange> change = std::exchange(switchChange_, std::nullopt);
    if (!change) {
        return;
    }
    // The phone goes on as before the change (the conversation list, the chat's settings read
    // the kept row): so does the switch, and what this screen sends with the other switch.
    const QString before = change->on ? QStringLiteral("0") : QStringLiteral("1");
    (change->stick ? groupEntity_.stick : groupEntity_.disturb) = before;
    // Finds the row in the current view, since circleLoaded may have rebuilt it after the tap. Tag
    // 100 is the pin's row and 101 the silence row. For a pin that was just turned on, the record
    // goes back to 0 and the switch to off; without such a row only the record changes.
    if (QX_EMGroupSetMessageView *switches = groupView_ ? groupView_->setMessageView() : nullptr) {
        if (QX_EMBSwitchView *row = switches->rowWithTag(change->stick ? 100 : 101)) {
            row->switchs()->setOn(!change->on);
        }
    }
}

// ---- buttons --------------------------------------------------------------------------------------

void QX_EMGropController::_sendFriendMessageActions() {
    // Type 4 asks to join through the verification screen; types 0 to 3 open the chat.
    if (viewType_ == 4) {
        auto *verification = new QX_EMVerificationMessageController(1);
        verification->setGroupId(groupId_);
        pushController(verification);
        return;
    }
    if (viewType_ < 0 || viewType_ > 3) {
        return;
    }
    auto *chat = new QX_EMChatMessageController(1, groupEntity_.groupName);
    chat->groupId = groupId_;
    chat->groupViewType = quint64(qMax(0, viewType_));
    chat->IMGroupId = groupEntity_.easemobGroupId;
    // Back returns here, wherever the circle's screen was reached from.
    chat->chatOtherPart = true;
    pushController(chat);
}

void QX_EMGropController::_deleteFriendActions() {
    // Either sign is enough to dissolve instead of leave: the record's idType of 1, or the
    // signed-in user being the owner.
    const bool dissolve = TextNumber::integerValue(groupEntity_.idType) == 1 || isOwner();
    // Only someone who dissolves the circle can take the event with it; a member who leaves gets
    // the plain question even when other0 is 1.
    const bool eventDissolve = dissolve && groupEntity_.other0 == QLatin1String("1");
    QString message = QStringLiteral("确定退出圈子？");
    if (eventDissolve) {
        message = QStringLiteral("确定解散圈子并删除奔跑中事件？");
    } else if (dissolve) {
        message = QStringLiteral("确定解散圈子？");
    }
    auto *sheet = AlertController::alertControllerWithTitle(QString(), message, AlertController::Style::ActionSheet);
    QPointer<QX_EMGropController> self(this);
    sheet->addAction(QStringLiteral("确定"), AlertController::ActionStyle::Destructive, [self, dissolve, eventDissolve] {
        if (self) {
            // Type 0 dissolves the circle for everybody and type 1 only takes the user out of it.
            // Both values are fixed when the sheet opens, so the action matches the question
            // shown.
            self->deleteGroup(dissolve ? 0 : 1, eventDissolve);
        }
    });
    sheet->addAction(QStringLiteral("取消"), AlertController::ActionStyle::Cancel);
    presentViewController(sheet, true);
}

// The type picks the address here and is also passed on with the request. Dissolving needs the
// chat service's group id as well, leaving does not.
void QX_EMGropController::deleteGroup(int deleteType, bool eventDissolve) {
    const QString url = deleteType == 0
                            ? QX_EMSettingServers::delcircleUrl(ipChatAddress, groupId_, me(), groupEntity_.easemobGroupId)
                            : QX_EMSettingServers::exitcirleLeaveUrl(ipChatAddress, groupId_, me());
    startLoading();
    dataServers()->deleteGroupWithUrl(
        url, deleteType,
        [this, eventDissolve](const QString &text) {
            stopLoading();
            // A circle the phone could not let go of stays in the circle list, as kept, until the
            // next circle list; the notice says so.
            showNoticeView(takenText(text, dataServers()->deleteGroupFromDBWithGroupId(groupId_)));
            NotificationCenter::defaultCenter().post(QStringLiteral("markmessageasread"));
            // Coming from the chat, one step back would land in the chat of a circle that is gone,
            // so the page goes to the root. A dissolved event does the same unless nomalVCPush_ is
            // set.
            returnAfterDelete(ifChatVCPush_ || (eventDissolve && !nomalVCPush_));
        },
        [this](const QString &text) {
            stopLoading();
            showNoticeView(text);
            // A failed request also closes the page after the delay, but by one screen only.
            returnAfterDelete(false);
        });
}

void QX_EMGropController::returnAfterDelete(bool toRoot) {
    // Passing this as the last argument ties the delayed call to the page, which the lambda uses
    // when it runs.
    Dispatch::after(
        kGroupReturnMs,
        [this, toRoot] {
            // Looked up when the delay is over and not before, since the page may have left its
            // navigation controller by then.
            NavigationController *nav = navigationController();
            if (!nav) {
                return;
            }
            if (toRoot) {
                nav->popToRootViewController(true);
            } else {
                nav->popViewController(true);
            }
        },
        this);
}

// ---- new icon -------------------------------------------------------------------------------------

void QX_EMGropController::_editingGroupIconAction() {
    // Both sources end in pictureChosen. The sheet, the picker and the camera answer at some later
    // time, so each callback checks through self that the page still exists.
    auto *sheet = AlertController::alertControllerWithTitle(QString(), QString(), AlertController::Style::ActionSheet);
    QPointer<QX_EMGropController> self(this);
    sheet->addAction(QStringLiteral("相册选取"), AlertController::ActionStyle::Default, [self] {
        if (!self) {
            return;
        }
        // Asks for a single picture. An empty answer changes nothing, and a refusal is shown with
        // the album's own message.
        PhotoAlbum::pickImages(
            self, 1,
            [self](const QList<MediaImage> &images) {
                if (self && !images.isEmpty()) {
                    self->pictureChosen(images.first());
                }
            },
            {},
            [self](PhotoAlbum::Refusal refusal) {
                if (self) {
                    self->showNoticeView(PhotoAlbum::messageFor(refusal));
                }
            });
    });
    sheet->addAction(QStringLiteral("拍照"), AlertController::ActionStyle::Default, [self] {
        if (!self) {
            return;
        }
        // Checked before the camera is opened, so a device without one gets a notice instead.
        if (!Camera::isSourceAvailable()) {
            self->showNoticeView(QStringLiteral("不支持拍照"));
            return;
        }
        Camera::takePicture(
            self,
            [self](const MediaImage &shot) {
                if (!self) {
                    return;
                }
                // The shot is kept in the album too; that save does not hold up the icon, which
                // is uploaded once.
                QPointer<QX_EMGropController> owner = self;
                PhotoAlbum::saveImage(UIImage_Common::fixOrientation(shot), [owner](const QString &error) {
                    if (owner && !error.isEmpty()) {
                        owner->showNoticeView(QStringLiteral("相机存储照片失败"));
                    }
                });
                // Passes on the shot as it was taken, because pictureChosen corrects the
                // orientation itself.
                self->pictureChosen(shot);
            },
            {});
    });
    sheet->addAction(QStringLiteral("取消"), AlertController::ActionStyle::Cancel);
    presentViewController(sheet, true);
}

void QX_EMGropController::pictureChosen(const MediaImage &picture) {
    const QImage upright = UIImage_Common::fixOrientation(picture);
    // A picture that could not be read ends here, before it can blank the icon or be uploaded.
    if (upright.isNull()) {
        return;
    }
    // Shows the new icon at once, without waiting for the upload.
    groupView_->setIconImageViewWithImage(QPixmap::fromImage(upright));
    uploadIcon(upright);
}

// Encodes the picture once and uses the same bytes for the copy on the phone and for the upload.
void QX_EMGropController::uploadIcon(const QImage &upright) {
    const QByteArray data = iconJpegData(upright);
    const QString fileName = Clock::now().toString(QStringLiteral("yyyyMMddHHmmss")) + QStringLiteral(".jpg");
    // The copy kept on the phone is not what the upload sends: a copy that cannot be written
    // (a full disk) is only missing.
    AtomicFile::save(Container::documentsFile(fileName), data);
    startLoading();
    dataServers()->setGroupIconImageWithURLString(
        ipChatAddress + QStringLiteral("updategroupimage.json"), QX_EMSettingServers::updategroupimageForm(me(), groupId_),
        data, QStringLiteral("file"), fileName, QStringLiteral("jpg"),
        [this] {
            stopLoading();
            // Fetches the circle again, so that the record on the page and on the phone is the one
            // that follows the new icon.
            dataRequest();
        },
        [this](const QString &) {
            stopLoading();
            showNoticeView(kGroupRequestFailed);
        });
}
