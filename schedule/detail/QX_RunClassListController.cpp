#include "schedule/detail/QX_RunClassListController.h"

#include "circles/QX_GroupMemberListController.h"
#include "core/AppDelegate.h"
#include "im/QX_EMSettingServers.h"
#include "messages/QX_EMFriendController.h"
#include "messages/QX_MessageServers.h"
#include "platform/ui/Images.h"
#include "schedule/detail/QX_CreateClassController.h"
#include "schedule/detail/QX_RunActivityStuListController.h"
#include "schedule/detail/QX_RunClassStuListController.h"
#include "schedule/detail/QX_RunEventGone.h"
#include "schedule/detail/QX_RunMemberCenterServers.h"

#include <QPushButton>
#include <QLabel>

namespace {
const QString kClassListChatFailed = QStringLiteral("数据请求失败！");
const QString kClassListNoChat = QStringLiteral("群组不支持群聊");
}  // namespace

QX_RunClassListController::QX_RunClassListController(QWidget *parent) : QX_BaseViewController(parent) {}

QX_RunClassListController::~QX_RunClassListController() = default;

QString QX_RunClassListController::groupWordForRole(unsigned activityType) {
    switch (activityType) {
    case 2:
    case 3:
        return QStringLiteral("班组");
    case 0:
    case 1:
    case 5:
    case 6:
        return QStringLiteral("成员组");
    default:
        return {};
    }
}

bool QX_RunClassListController::isOwnerRole(unsigned activityType) {
    return activityType == 0 || activityType == 2 || activityType == 5;
}

QString QX_RunClassListController::me() const {
    return appDelegate() ? appDelegate()->idUser : QString();
}

QX_RunMemberCenterServers *QX_RunClassListController::memberServers() {
    if (!memberServers_) {
        memberServers_ = std::make_unique<QX_RunMemberCenterServers>();
    }
    return memberServers_.get();
}

QX_EMSettingServers *QX_RunClassListController::dataServers() {
    if (!dataServers_) {
        dataServers_ = std::make_unique<QX_EMSettingServers>();
    }
    return dataServers_.get();
}

void QX_RunClassListController::configureNavigation() {
    titleLab->setText(groupWordForRole(activityType_));
    buttonDone->hide();
    if (isOwnerRole(activityType_)) {
        addButton_ = new QPushButton(navView);
        addButton_->setObjectName(QStringLiteral("jiahao"));
        addButton_->setFlat(true);
        addButton_->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
        addButton_->setIcon(QIcon(Images::named(QStringLiteral("jiahao"))));
        addButton_->setIconSize(QSize(25, 25));
        addButton_->setGeometry(navView->width() - 35, 30, 25, 25);
        connect(addButton_, &QPushButton::clicked, this, &QX_RunClassListController::addClassClick);
    }
}

void QX_RunClassListController::layoutSubviews() {
    classListView_ = new QX_RunMemberClassListView(contentRect(), activityType_, this);
    classListView_->setDeletage(this);
}

void QX_RunClassListController::viewWillAppear(bool animated) {
    QX_BaseViewController::viewWillAppear(animated);
    requestClassList();
    requestChatMembers();
}

// ---- requests ------------------------------------------------------------------------------------

void QX_RunClassListController::requestClassList() {
    startLoading();
    ++groupsUnderWay_;
    QPointer<QX_RunClassListController> self(this);
    memberServers()->requestMineRootDataWithUrl(
        QX_RunMemberCenterServers::findByGroupListUrl(ipRunAddress, me(), timeEntity_.eventId),
        [self](const QList<QX_RunClassEntity> &groups) {
            if (!self) {
                return;
            }
            self->groupsAnswered(false);
            self->stopLoading();
            self->classArray_ = groups;
            self->listLoadEnded(self->classListView_->classListTableView(), false);
            self->classListView_->setClassArr(groups);
        },
        [self](const QString &text) {
            if (!self) {
                return;
            }
            self->stopLoading();
            const bool gone = QX_RunEventGone::closeIfGone(self, self->timeEntity_.eventId, text);
            self->groupsAnswered(gone);
            if (gone) {
                return;
            }
            // The groups shown stay; a list without any says it failed (below the chat buttons),
            // and a tap asks for both lists again.
            self->listLoadEnded(self->classListView_->classListTableView(), true, [self] {
                self->requestClassList();
                self->requestChatMembers();
            });
            self->showNoticeView(text);
        });
}

bool QX_RunClassListController::hasCircle() const {
    return !ifSystmeCouse_ && !timeEntity_.circleId.trimmed().isEmpty();
}

void QX_RunClassListController::requestChatMembers() {
    if (!hasCircle()) {
        // A system course has no circle: there is nobody to ask for, and its header shows the
        // chat buttons without members (a tap on them says there is no group chat).
        classListView_->setStuArr({});
        return;
    }
    startLoading();
    QPointer<QX_RunClassListController> self(this);
    dataServers()->requestEMGroupMemberListDataSourceWithUrl(
        QX_EMSettingServers::groupmemberlistUrl(ipChatAddress, me(), timeEntity_.circleId),
        [self](const QList<QX_EMGroupMemberEntity> &members) {
            if (!self) {
                return;
            }
            self->stopLoading();
            self->classListView_->setStuArr(members);
        },
        [self](const QString &) {
            if (!self) {
                return;
            }
            self->stopLoading();
            // An event found gone says so, not that its circle's members did not come: the word
            // waits for the groups' answer under way, and goes once the event is known gone.
            if (self->groupsUnderWay_ > 0) {
                self->chatFailureHeld_ = true;
            } else if (!QX_RunEventGone::isClosing(self, self->timeEntity_.eventId)) {
                self->showNoticeView(kClassListChatFailed);
            }
        });
}

void QX_RunClassListController::groupsAnswered(bool eventGone) {
    groupsUnderWay_ = qMax(0, groupsUnderWay_ - 1);
    if (groupsUnderWay_ > 0 || !chatFailureHeld_) {
        return;
    }
    chatFailureHeld_ = false;
    if (!eventGone && !QX_RunEventGone::isClosing(this, timeEntity_.eventId)) {
        showNoticeView(kClassListChatFailed);
    }
}

// ---- actions -------------------------------------------------------------------------------------

void QX_RunClassListController::addClassClick() {
    auto *form = new QX_CreateClassController;
    form->setTimeEntity(timeEntity_);
    form->setActivityType(activityType_);
    pushController(form);
}

void QX_RunClassListController::didSelect(const QX_RunClassEntity &group) {
    QList<QX_RunClassEntity> others;
    for (const QX_RunClassEntity &each : classArray_) {
        if (!(each == group)) {
            others.append(each);
        }
    }
    if (activityType_ == 0 || activityType_ == 2) {
        auto *members = new QX_RunClassStuListController;
        members->setEventId(timeEntity_.eventId);
        members->setGroupId(group.groupId);
        members->setGroupName(group.groupName);
        members->setActivityType(activityType_);
        members->setClassArray(others);
        pushController(members);
        return;
    }
    auto *members = new QX_RunActivityStuListController;
    members->setEventId(timeEntity_.eventId);
    members->setGroupId(group.groupId);
    members->setGroupName(group.groupName);
    members->setActivityType(activityType_);
    members->setClassArray(others);
    pushController(members);
}

void QX_RunClassListController::deleteClassWithTableView(TableView *tableView, const IndexPath &path,
                                                         const QList<QX_RunClassEntity> &classArray) {
    if (!isOwnerRole(activityType_) || path.row <= 0 || path.row >= classArray.size()) {
        return;
    }
    const QX_RunClassEntity group = classArray.at(path.row);
    startLoading();
    QPointer<QX_RunClassListController> self(this);
    QPointer<TableView> table(tableView);
    memberServers()->deleteClass(
        QX_RunMemberCenterServers::deleteGroupInfoUrl(ipRunAddress, me(), group.groupId),
        [self, table, group] {
            if (!self) {
                return;
            }
            self->stopLoading();
            QList<QX_RunClassEntity> &shown = self->classListView_->classArr();
            const int row = shown.indexOf(group);
            if (row >= 0) {
                shown.removeAt(row);
                if (table) {
                    table->deleteRows({IndexPath{0, row}});
                }
            }
            self->classArray_.removeOne(group);
            self->requestChatMembers();
        },
        [self] {
            if (!self) {
                return;
            }
            self->stopLoading();
            self->showNoticeView(QStringLiteral("删除失败！"));
        });
}

void QX_RunClassListController::editClassWithGroupId(const QString &groupId, const QString &className) {
    if (groupId.isEmpty()) {
        return;
    }
    auto *form = new QX_CreateClassController;
    form->setActivityType(activityType_);
    form->setGroupId(groupId);
    form->setClassName(className);
    pushController(form);
}

void QX_RunClassListController::circleChatClick() {
    if (!hasCircle()) {
        showNoticeView(kClassListNoChat);
        return;
    }
    QX_ChatOpening opening;
    opening.chatType = 1;
    opening.title = timeEntity_.eventName;
    opening.groupId = timeEntity_.circleId;
    opening.IMGroupId = timeEntity_.easemobGroupId;
    opening.groupViewType = timeEntity_.accountId == me() ? 2 : 3;
    opening.runingPartPop = true;
    opening.chatOtherPart = true;
    if (ViewController *chat = QX_MessageServers::chatScreenForOpening(opening)) {
        pushController(chat);
    }
}

void QX_RunClassListController::circleMemberClick() {
    if (!hasCircle()) {
        showNoticeView(kClassListNoChat);
        return;
    }
    auto *list = new QX_GroupMemberListController(1, false, false);
    list->setGroupId(timeEntity_.circleId);
    list->setTitleName(timeEntity_.eventName);
    pushController(list);
}

void QX_RunClassListController::stuClick(QPushButton *avatar) {
    const int index = avatar ? avatar->property("tag").toInt() - 100 : -1;
    const QList<QX_EMGroupMemberEntity> &members = classListView_->stuArr();
    if (index < 0 || index >= members.size()) {
        return;
    }
    const QX_EMGroupMemberEntity member = members.at(index);
    if (member.userId == me()) {
        showNoticeView(QStringLiteral("自己不能查看自己"));
        return;
    }
    auto *person = new QX_EMFriendController(2);
    person->setFriendId(member.userId);
    person->setGroupId(timeEntity_.circleId);
    person->setQuestionNumber(member.doubtCnt);
    QPointer<QX_RunClassListController> self(this);
    person->setRefreshGroupMemberList([self](const QVariant &) {
        if (self) {
            self->requestChatMembers();
        }
    });
    pushController(person);
}
