/*
 * Searches people by number, collects the ticked ones over several searches and hands their ids to
 * the verification screen. The view reports the search press and each tick to this controller; the
 * controller sends the request and gives the rows back together with the ids already picked, so
 * their ticks can be restored. selectedArray_ joins these steps: ticks fill it, unticks shrink it,
 * and the done button reads it. The members must be set before layoutSubviews, because the view
 * takes them over when it is built.
 */
#include "messages/QX_EMSearchByNumberController.h"

#include "core/AppDelegate.h"
#include "im/QX_EMSettingServers.h"
#include "messages/QX_EMVerificationMessageController.h"
#include "platform/foundation/Dispatch.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

QX_EMSearchByNumberController::QX_EMSearchByNumberController(QWidget *parent) : QX_BaseViewController(parent) {}

// Defined here, where QX_EMSettingServers is a complete type; the header only declares it, and
// unique_ptr needs the full type to delete it.
QX_EMSearchByNumberController::~QX_EMSearchByNumberController() = default;

QX_BaseViewController *QX_EMSearchByNumberController::makeForCircle(const QString &groupId,
                                                                    const QList<QX_EMGroupMemberEntity> &members) {
    auto *screen = new QX_EMSearchByNumberController;
    screen->setGroupId(groupId);
    screen->setCurrentGMArray(members);
    return screen;
}

void QX_EMSearchByNumberController::configureNavigation() {
    titleLab->setText(QStringLiteral("找人"));
    buttonDone->setText(QStringLiteral("确定"));
    // Stays hidden until a search has found someone. A later search without results does not hide
    // it again, so earlier picks can still be sent.
    buttonDone->hide();
    connect(buttonDone, &QPushButton::clicked, this, &QX_EMSearchByNumberController::doneAction);
}

void QX_EMSearchByNumberController::layoutSubviews() {
    searchView_ = new QX_EMSearchByNumberView(contentRect(), currentGMArray_, this);
    searchView_->setDelegate(this);
    searchView_->show();
    searchView_->becomeFirstResponders();
}

QStringList QX_EMSearchByNumberController::pickedIds() const {
    QStringList ids;
    for (const QX_UserBookEntity &record : selectedArray_) {
        ids.append(record.userId);
    }
    return ids;
}

void QX_EMSearchByNumberController::_searchBtnAction() {
    if (!settingServers_) {
        settingServers_ = std::make_unique<QX_EMSettingServers>();
    }
    const QString me = appDelegate() ? appDelegate()->idUser : QString();
    startLoading();
    // The reply can come after the screen is gone. The QPointer is null by then, and both
    // callbacks return before they touch a member.
    QPointer<QX_EMSearchByNumberController> self(this);
    settingServers_->requestFriendDataFromTelNubOrBrevantoIdWithUrl(
        QX_EMSettingServers::searchfriendsByNumberUrl(ipChatAddress, me, searchView_->searchText()),
        [self](const QList<QX_UserBookEntity> &records) {
            if (!self) {
                return;
            }
            self->stopLoading();
            if (records.isEmpty()) {
                // The rows of the earlier search stay.
                self->showNoticeView(QStringLiteral("搜索的结果不存在！"));
                return;
            }
            self->buttonDone->show();
            self->searchView_->setSearchByNumberViewMessageWithDataArray(records, self->pickedIds());
        },
        [self](const QString &) {
            if (!self) {
                return;
            }
            self->stopLoading();
            self->showNoticeView(QStringLiteral("数据请求失败！"));
        });
}

// The position is ignored because it belongs to the current result list, while picks outlive it.
// Records without an id are dropped, and ticking A, B and A again leaves A, B.
void QX_EMSearchByNumberController::_tableViewDidSelect(const IndexPath &path, const QX_UserBookEntity &record) {
    Q_UNUSED(path)
    if (!record.userId.isEmpty() && !pickedIds().contains(record.userId)) {
        selectedArray_.append(record);
    }
}

// Matches by user id for the same reason: a person picked in an earlier search may now stand in
// another row.
void QX_EMSearchByNumberController::_tableViewDidDeselect(const IndexPath &path, const QX_UserBookEntity &record) {
    Q_UNUSED(path)
    selectedArray_.removeIf([&record](const QX_UserBookEntity &picked) { return picked.userId == record.userId; });
}

void QX_EMSearchByNumberController::doneAction() {
    searchView_->resignFirstResponders();
    if (selectedArray_.isEmpty()) {
        showNoticeView(QStringLiteral("请选择要增加到圈子的好友"));
        // Focus returns to the search field a second after the notice. The view may be destroyed
        // in the meantime, hence the guarded pointer.
        QPointer<QX_EMSearchByNumberView> view(searchView_);
        Dispatch::after(1000, [view] {
            if (view) {
                view->becomeFirstResponders();
            }
        });
        return;
    }
    // The whole selection is checked before anything is opened. One existing member among three
    // picks stops all three, and the picks stay as they are until the user unticks that person.
    for (const QX_UserBookEntity &picked : std::as_const(selectedArray_)) {
        if (searchView_->isCurrentMember(picked.userId)) {
            showNoticeView(QStringLiteral("他/她已经加入本圈子"));
            return;
        }
    }
    // Type 2 makes the next screen build an invitation URL. Picks with the ids 7 and 9 travel as
    // "7,9".
    auto *screen = new QX_EMVerificationMessageController(2);
    screen->setFriendId(pickedIds().join(QLatin1Char(',')));
    screen->setGroupId(groupId_);
    pushController(screen);
}
