/*
 * Shows the confirmed and pending members of one group and sends the owner's changes to the
 * server. Event, group, role and the groups to move to have to be set before the screen is built;
 * the list view is then created and dataRequest loads both lists into it. The list view hands the
 * owner's choices back through the delegate methods as account ids. An accepted change ends in
 * afterChange, which loads both lists again instead of editing them here. Replies may come after
 * the screen has closed, so their handlers hold it through a QPointer.
 */
#include "schedule/detail/QX_RunClassStuListController.h"

#include "core/AppDelegate.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Images.h"
#include "schedule/detail/QX_RunAddStuController.h"
#include "schedule/detail/QX_RunMemberCenterServers.h"
#include "uikit/QX_SelectedView.h"
#include "uikit/UITableView_EmptyData.h"

#include <QPushButton>
#include <QLabel>

QPushButton *runMemberAddButton(QWidget *navView) {
    auto *button = new QPushButton(navView);
    button->setObjectName(QStringLiteral("jiahao"));
    button->setFlat(true);
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    button->setIcon(QIcon(Images::named(QStringLiteral("jiahao"))));
    button->setIconSize(QSize(25, 25));
    // Placed once, from the bar's width at this moment: in a bar 375 wide the button starts at 340
    // and ends 10 short of the right edge. The bar needs its width before this is called.
    button->setGeometry(navView->width() - 35, 30, 25, 25);
    return button;
}

QX_RunClassStuListController::QX_RunClassStuListController(QWidget *parent) : QX_BaseViewController(parent) {}

QX_RunClassStuListController::~QX_RunClassStuListController() {
    // The observer was registered under `this`, so it has to be taken back under the same pointer
    // before the screen is gone.
    NotificationCenter::defaultCenter().removeObserver(this);
}

QString QX_RunClassStuListController::me() const {
    return appDelegate() ? appDelegate()->idUser : QString();
}

QX_RunMemberCenterServers *QX_RunClassStuListController::memberServers() {
    if (!memberServers_) {
        memberServers_ = std::make_unique<QX_RunMemberCenterServers>();
    }
    return memberServers_.get();
}

QX_SelectedView *QX_RunClassStuListController::presentMovePicker(
    QX_BaseViewController *screen, const QRect &area, const QList<QX_RunClassEntity> &groups,
    std::function<void(const QX_RunClassEntity &group)> chosen) {
    if (groups.isEmpty()) {
        screen->showNoticeView(QStringLiteral("请创建更多班组"));
        return nullptr;
    }
    QStringList names;
    for (const QX_RunClassEntity &group : groups) {
        names.append(group.groupName);
    }
    // names.first() needs a list with something in it, which the early return above ensures.
    auto *sheet = new QX_SelectedView(0, 0, names, {names.first()});
    sheet->setParent(screen);
    sheet->setGeometry(area);
    // Both rectangles are in the sheet's own coordinates, hence the zeros instead of the area's
    // position: the panel takes the bottom kPanelHeight, the second rectangle all that is above
    // it.
    sheet->setBackGroundViewFrame(
        QRect(0, area.height() - QX_SelectedView::kPanelHeight, area.width(), QX_SelectedView::kPanelHeight),
        QRect(0, 0, area.width(), area.height() - QX_SelectedView::kPanelHeight));
    sheet->setViewTitleWithTitleString(QStringLiteral("移动学生班组"), QStringLiteral("确认"));
    QPointer<QX_SelectedView> guard(sheet);
    // `groups` is captured by value, so the chosen row still points into the list the names were
    // built from, even if the caller's list has changed while the sheet was open.
    sheet->getResultStringWithBlock([guard, groups, chosen](const QString &) {
        if (!guard) {
            return;
        }
        // The row, not the name: a name borne by two groups must not move the members twice.
        const int row = guard->chosenRowOfList(0);
        // The row is read before this call because the sheet is being dismissed here. A row
        // outside the list closes the sheet and moves nobody.
        guard->removeAction();
        if (row >= 0 && row < groups.size() && chosen) {
            chosen(groups.at(row));
        }
    });
    sheet->raise();
    sheet->show();
    return sheet;
}

// Reads the group name and role, so both setters have to run first. The roles 0, 2 and 5 get the
// add button; for others the right of the bar stays empty.
void QX_RunClassStuListController::configureNavigation() {
    titleLab->setText(groupName_);
    buttonDone->hide();
    if (activityType_ == 0 || activityType_ == 2 || activityType_ == 5) {
        QPushButton *add = runMemberAddButton(navView);
        connect(add, &QPushButton::clicked, this, &QX_RunClassStuListController::addStuClick);
    }
}

void QX_RunClassStuListController::layoutSubviews() {
    // Has to exist before a reply arrives: the handlers below use the list view without checking
    // it.
    classStuListView_ = new QX_RunMemberClassStuListView(contentRect(), this);
    classStuListView_->setDelegate(this);
}

void QX_RunClassStuListController::dataRequest() {
    dataRequestClassStuData();
    dataRequestUnConfirmedStuData();
    QPointer<QX_RunClassStuListController> self(this);
    // The notification loads the confirmed members alone; the pending ones stay as they were last
    // loaded.
    NotificationCenter::defaultCenter().addObserver(this, QStringLiteral("refreshClassStu"), [self](const auto &) {
        if (self) {
            self->dataRequestClassStuData();
        }
    });
}

void QX_RunClassStuListController::dataRequestClassStuData() {
    startLoading();
    QPointer<QX_RunClassStuListController> self(this);
    memberServers()->requestStudentListWithUrl(
        QX_RunMemberCenterServers::findByMemberListUrl(ipRunAddress, me(), eventId_, groupId_),
        [self](const QList<QX_RunMemberStuEntity> &members) {
            if (self) {
                self->stopLoading();
                // The failed mark of an earlier try is cleared before the members are set, so a
                // group that has none reads as empty and not as failed.
                UITableView_EmptyData::setLoadFailed(self->classStuListView_->tableView(), false);
                self->classStuListView_->setClassStuArr(members);
            }
        },
        [self](const QString &text) {
            if (self) {
                self->listFailed(text);
            }
        });
}

void QX_RunClassStuListController::listFailed(const QString &text) {
    stopLoading();
    // The members shown stay; a list without any says it failed, and a tap asks again.
    QPointer<QX_RunClassStuListController> self(this);
    // Both requests end here on failure and do not say which of them it was, so the retry asks for
    // both lists.
    UITableView_EmptyData::setLoadFailed(classStuListView_->tableView(), true, [self] {
        if (self) {
            self->dataRequestClassStuData();
            self->dataRequestUnConfirmedStuData();
        }
    });
    showNoticeView(text);
}

void QX_RunClassStuListController::dataRequestUnConfirmedStuData() {
    startLoading();
    QPointer<QX_RunClassStuListController> self(this);
    memberServers()->requestUnConfirmedStudentListWithUrl(
        QX_RunMemberCenterServers::queryconfirmpersonspageUrl(ipRunAddress, me(), eventId_, groupId_),
        [self](const QList<QX_RunMemberStuEntity> &members) {
            if (self) {
                self->stopLoading();
                self->classStuListView_->setUnConfirmedStuArr(members);
            }
        },
        [self](const QString &text) {
            if (self) {
                self->listFailed(text);
            }
        });
}

// The ids just handled may have left the lists, so the selections are dropped before loading. Both
// lists are asked for again, since confirming somebody concerns the pending and the confirmed
// members alike.
void QX_RunClassStuListController::afterChange() {
    stopLoading();
    classStuListView_->clearSelections();
    dataRequestClassStuData();
    dataRequestUnConfirmedStuData();
}

void QX_RunClassStuListController::confirmStuClick(const QString &accountIds) {
    // Confirming is the same insertion as moving, with the group already shown as the target:
    // confirming account 7 in group 12 posts groupId 12 and accountIds 7.
    moveStuClickWithGroupId(accountIds, groupId_);
}

// `groupId` is the target. The form does not name the group the members leave. The server's text
// on success is ignored, as the reloaded lists show the result.
void QX_RunClassStuListController::moveStuClickWithGroupId(const QString &accountIds, const QString &groupId) {
    startLoading();
    QPointer<QX_RunClassStuListController> self(this);
    memberServers()->addStuToClass(
        QX_RunMemberCenterServers::postUrl(ipRunAddress, QStringLiteral("insertMemberByGroupInfo.json")),
        QX_RunMemberCenterServers::insertMemberByGroupInfoForm(me(), eventId_, groupId, accountIds),
        [self](const QString &) {
            if (self) {
                self->afterChange();
            }
        },
        [self](const QString &text) {
            // Nobody moved: the server's refusal or the failure says so.
            if (self) {
                self->stopLoading();
                self->showNoticeView(text);
            }
        });
}

void QX_RunClassStuListController::deleteStuClick(const QString &accountIds) {
    startLoading();
    QPointer<QX_RunClassStuListController> self(this);
    // The service's deleteClass serves here to remove members: the URL decides what is deleted,
    // and it names the accounts along with the group. Its failure comes without a text, so the
    // words are chosen below.
    memberServers()->deleteClass(
        QX_RunMemberCenterServers::upadteMemberListUrl(ipRunAddress, me(), eventId_, groupId_, accountIds),
        [self] {
            if (self) {
                self->afterChange();
            }
        },
        [self] {
            // Nobody left the group: the screen says the deletion failed.
            if (self) {
                self->stopLoading();
                self->showNoticeView(QStringLiteral("删除失败"));
            }
        });
}

void QX_RunClassStuListController::moveStuClick(const QString &accountIds) {
    QPointer<QX_RunClassStuListController> self(this);
    // The choice comes later, so the account ids travel with the handler by value. The sheet
    // covers the list view's area. Without groups to choose from, movePicker_ becomes null.
    movePicker_ = presentMovePicker(this, classStuListView_->geometry(), classArray_,
                                    [self, accountIds](const QX_RunClassEntity &group) {
                                        if (self) {
                                            self->moveStuClickWithGroupId(accountIds, group.groupId);
                                        }
                                    });
}

void QX_RunClassStuListController::addStuClick() {
    auto *search = new QX_RunAddStuController;
    search->setEventId(eventId_);
    search->setGroupId(groupId_);
    pushController(search);
}

void QX_RunClassStuListController::errMind(const QString &text) {
    showNoticeView(text);
}

QX_SelectedView *QX_RunClassStuListController::movePicker() const {
    // Reads null once the sheet has been destroyed. The body stands here because the header merely
    // declares QX_SelectedView, and QPointer needs the full type to hand out the pointer.
    return movePicker_;
}
