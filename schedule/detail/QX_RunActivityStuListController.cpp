#include "schedule/detail/QX_RunActivityStuListController.h"

#include "circles/QX_GroupListController.h"
#include "core/AppDelegate.h"
#include "messages/QX_UserBookController.h"
#include "platform/foundation/NotificationCenter.h"
#include "schedule/detail/QX_RunClassStuListController.h"
#include "schedule/detail/QX_RunMemberCenterServers.h"
#include "uikit/QX_SelectedView.h"
#include "uikit/UITableView_EmptyData.h"

#include <QPushButton>
#include <QLabel>

QX_RunActivityStuListController::QX_RunActivityStuListController(QWidget *parent) : QX_BaseViewController(parent) {}

QX_RunActivityStuListController::~QX_RunActivityStuListController() {
    NotificationCenter::defaultCenter().removeObserver(this);
}

QString QX_RunActivityStuListController::me() const {
    return appDelegate() ? appDelegate()->idUser : QString();
}

QX_RunMemberCenterServers *QX_RunActivityStuListController::memberServers() {
    if (!memberServers_) {
        memberServers_ = std::make_unique<QX_RunMemberCenterServers>();
    }
    return memberServers_.get();
}

void QX_RunActivityStuListController::configureNavigation() {
    titleLab->setText(groupName_);
    buttonDone->hide();
    if (activityType_ == 5) {
        QPushButton *add = runMemberAddButton(navView);
        connect(add, &QPushButton::clicked, this, &QX_RunActivityStuListController::addStuClick);
    }
}

void QX_RunActivityStuListController::layoutSubviews() {
    stuListView_ = new QX_RunActivityStuListView(contentRect(),
                                                 activityType_ == 5 ? 1 : 2, this);
    stuListView_->setDelegate(this);
}

void QX_RunActivityStuListController::dataRequest() {
    requestMembers();
    QPointer<QX_RunActivityStuListController> self(this);
    NotificationCenter::defaultCenter().addObserver(this, QStringLiteral("refreshActivityStuList"),
                                                    [self](const auto &) {
                                                        if (self) {
                                                            self->requestMembers();
                                                        }
                                                    });
}

void QX_RunActivityStuListController::requestMembers() {
    startLoading();
    QPointer<QX_RunActivityStuListController> self(this);
    memberServers()->requestStudentListWithUrl(
        QX_RunMemberCenterServers::findByMemberListUrl(ipRunAddress, me(), eventId_, groupId_),
        [self](const QList<QX_RunMemberStuEntity> &members) {
            if (self) {
                self->stopLoading();
                UITableView_EmptyData::setLoadFailed(self->stuListView_->tableView(), false);
                self->stuListView_->setStuArr(members);
                self->currentArray_ = members;
            }
        },
        [self](const QString &text) {
            if (self) {
                self->stopLoading();
                // The members shown stay; a list without any says it failed, a tap asks again.
                UITableView_EmptyData::setLoadFailed(self->stuListView_->tableView(), true, [self] {
                    if (self) {
                        self->requestMembers();
                    }
                });
                self->showNoticeView(text);
            }
        });
}

void QX_RunActivityStuListController::deleteStuClick(const QString &accountIds) {
    startLoading();
    QPointer<QX_RunActivityStuListController> self(this);
    memberServers()->deleteClass(
        QX_RunMemberCenterServers::upadteMemberListUrl(ipRunAddress, me(), eventId_, groupId_, accountIds),
        [self] {
            if (self) {
                self->stopLoading();
                self->requestMembers();
            }
        },
        [self] {
            // Nobody left: the screen says the deletion failed.
            if (self) {
                self->stopLoading();
                self->showNoticeView(QStringLiteral("删除失败"));
            }
        });
}

void QX_RunActivityStuListController::moveStuClick(const QString &accountIds) {
    QPointer<QX_RunActivityStuListController> self(this);
    movePicker_ = QX_RunClassStuListController::presentMovePicker(
        this, stuListView_->geometry(), classArray_, [self, accountIds](const QX_RunClassEntity &group) {
            if (self) {
                self->moveStuClicksWithGroupIds(accountIds, group.groupId);
            }
        });
}

void QX_RunActivityStuListController::moveStuClicksWithGroupIds(const QString &accountIds, const QString &groupId) {
    startLoading();
    QPointer<QX_RunActivityStuListController> self(this);
    memberServers()->addStuToClass(
        QX_RunMemberCenterServers::postUrl(ipRunAddress, QStringLiteral("insertMemberByGroupInfo.json")),
        QX_RunMemberCenterServers::insertMemberByGroupInfoForm(me(), eventId_, groupId, accountIds),
        [self](const QString &) {
            if (!self) {
                return;
            }
            self->stopLoading();
            NotificationCenter::defaultCenter().post(QStringLiteral("refreshClassStu"));
            NotificationCenter::defaultCenter().post(QStringLiteral("refreshActivityStuList"));
        },
        [self](const QString &text) {
            if (self) {
                self->stopLoading();
                self->showNoticeView(text);
            }
        });
}

void QX_RunActivityStuListController::addStuClick() {
    auto *book = new QX_UserBookController(QX_UserBookController::AddToEventGroup);
    book->setGroupId(groupId_);
    book->setEventId(eventId_);
    book->setCurrentCMArray(currentArray_);
    pushController(book);
}

void QX_RunActivityStuListController::errMind(const QString &text) {
    showNoticeView(text);
}

QX_SelectedView *QX_RunActivityStuListController::movePicker() const {
    return movePicker_;
}
