/*
 * Runs the friend list and its picking modes: the mode given at construction decides whether the
 * done button shows, what a row tap does and where the result goes. layoutSubviews builds the view
 * and subscribes to notifications, dataRequest fills it from the local book, and the view reports
 * searches and taps through the delegate overrides. In the multi-pick modes the picks stay in the
 * view until buttonAction reads them as one string. The member lists and the share flag are read
 * once, when the view is built, so set them before that.
 */
#include "messages/QX_UserBookController.h"

#include "circles/QX_GroupListController.h"
#include "core/AppDelegate.h"
#include "im/QX_AddressListServers.h"
#include "messages/QX_EMFriendController.h"
#include "messages/QX_EMVerificationMessageController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "schedule/detail/QX_RunMemberCenterServers.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
const QString kUserBookKeyboardDidShow = QStringLiteral("UIKeyboardDidShowNotification");
const QString kUserBookKeyboardWillHide = QStringLiteral("UIKeyboardWillHideNotification");
const QString kUserBookKeyboardFrameEnd = QStringLiteral("UIKeyboardFrameEndUserInfoKey");

// The store's LIKE: ASCII letters match whatever their case, every other character exactly.
QString userBookAsciiLower(const QString &text) {
    // QString::toLower() would also fold letters such as "É", which this match must leave alone,
    // so only A to Z are shifted.
    QString out = text;
    for (QChar &c : out) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) {
            c = QChar(c.unicode() + ('a' - 'A'));
        }
    }
    return out;
}
}  // namespace

QX_UserBookController::QX_UserBookController(int vcTypes, QWidget *parent)
    : QX_BaseViewController(parent), vcTypes_(vcTypes) {}

QX_UserBookController::~QX_UserBookController() {
    // The observers added in layoutSubviews capture a plain `this`; without the removal a later
    // post would call into a destroyed screen.
    NotificationCenter::defaultCenter().removeObserver(this);
}

QX_AddressListServers *QX_UserBookController::addressServers() {
    // Made at first use and kept for the life of the screen, which stays the owner of the pointer
    // returned.
    if (!addressServers_) {
        addressServers_ = std::make_unique<QX_AddressListServers>();
    }
    return addressServers_.get();
}

// Event members are known by accountId and circle members by userId; in both cases the view
// compares the result with the userId of a friend's record.
QSet<QString> QX_UserBookController::oldMemberIds() const {
    QSet<QString> ids;
    if (vcTypes_ == AddToEventGroup) {
        for (const QX_RunMemberStuEntity &member : currentCMArray_) {
            ids.insert(member.accountId);
        }
    } else {
        for (const QX_EMGroupMemberEntity &member : currentGMArray_) {
            ids.insert(member.userId);
        }
    }
    // An empty id left in the set would turn every record without a user id into a current member.
    ids.remove(QString());
    return ids;
}

QX_FriendList QX_UserBookController::searchResults(const QString &text) {
    QX_AddressListServers service;
    QX_FriendList found = service.loadDataWithSearchString(text);
    // With no text there is nothing to filter by, so the service's list goes back unchanged.
    if (text.isEmpty()) {
        return found;
    }
    // The address book finds people by their remark or real name only.
    const QString needle = userBookAsciiLower(text);
    // Walking `keys` keeps the letters in the service's order, and the rows keep their order under
    // each letter.
    QX_FriendList kept;
    for (const QString &letter : found.keys) {
        QList<QX_UserBookEntity> rows;
        for (const QX_UserBookEntity &row : found.groups.value(letter)) {
            if (userBookAsciiLower(row.remarkName).contains(needle) ||
                userBookAsciiLower(row.realName).contains(needle)) {
                rows.append(row);
            }
        }
        // A letter whose rows were all filtered out is dropped from both keys and groups, so the
        // table gets no empty section.
        if (!rows.isEmpty()) {
            kept.keys.append(letter);
            kept.groups.insert(letter, rows);
        }
    }
    return kept;
}

void QX_UserBookController::configureNavigation() {
    titleLab->setText(QStringLiteral("通讯录"));
    buttonDone->setText(QStringLiteral("完成"));
    // The other modes act on a single row tap and have nothing to confirm.
    buttonDone->setVisible(vcTypes_ == InviteIntoCircle || vcTypes_ == AddToEventGroup);
    connect(buttonDone, &QPushButton::clicked, this, &QX_UserBookController::buttonAction);
}

void QX_UserBookController::layoutSubviews() {
    userBookView_ = new QX_UserBookView(contentRect(), vcTypes_, isShareRes_,
                                        oldMemberIds(), this);
    userBookView_->setDelegate(this);
    userBookView_->show();

    NotificationCenter &center = NotificationCenter::defaultCenter();
    center.addObserver(this, kUserBookKeyboardDidShow, [this](const Notification &notification) {
        userBookView_->keyboardWasShowns(notification.userInfo.value(kUserBookKeyboardFrameEnd).toRect().height());
    });
    center.addObserver(this, kUserBookKeyboardWillHide,
                       [this](const Notification &) { userBookView_->keyboardWillBeHiddens(); });
    // A reload while the screen is open keeps the picks, because the view ticks them again from
    // its own id list.
    center.addObserver(this, QStringLiteral("refreshAddressList"), [this](const Notification &) { dataRequest(); });
}

void QX_UserBookController::dataRequest() {
    // Replaces whatever the table shows, search results included, with the whole friend list.
    userBookView_->setUserBookMessageWithDataArray(addressServers()->loadDataWithUserBookDBWithFriendFlage(false));
}

void QX_UserBookController::viewWillAppear(bool animated) {
    Q_UNUSED(animated)
    dataRequest();
    if (TabBarController *tabs = tabBarController()) {
        tabs->setTabBarHidden(true);
    }
}

// The search text is emptied without a signal, so the table keeps its filtered rows for now; the
// dataRequest in viewWillAppear brings the full list back on return.
void QX_UserBookController::viewWillDisappear(bool animated) {
    Q_UNUSED(animated)
    userBookView_->clearSearch();
}

// ---- the view's events ----------------------------------------------------------------------------

void QX_UserBookController::_searchBar(QLineEdit *searchBar, const QString &text) {
    // Runs on each change of the text; when the user empties the field, searchResults returns the
    // unfiltered list.
    Q_UNUSED(searchBar)
    userBookView_->setUserBookMessageWithDataArray(searchResults(text));
}

void QX_UserBookController::_tableView(TableView *tableView, const IndexPath &path, const QX_UserBookEntity &record) {
    Q_UNUSED(tableView)
    Q_UNUSED(path)
    auto *person = new QX_EMFriendController(0);
    person->setFriendId(record.userId);
    pushController(person);
}

void QX_UserBookController::_sendNomalMessageTableView(TableView *tableView, const IndexPath &path,
                                                       const QX_UserBookEntity &record) {
    Q_UNUSED(tableView)
    Q_UNUSED(path)
    auto *sheet = AlertController::alertControllerWithTitle(QString(), QString(), AlertController::Style::ActionSheet);
    // The action runs later, when the user taps it: the QPointer is null if the screen has gone by
    // then, and the record is captured by value because the reference may no longer be valid.
    QPointer<QX_UserBookController> self(this);
    sheet->addAction(QStringLiteral("发送"), AlertController::ActionStyle::Default, [self, record] {
        if (self && self->userBlock_) {
            self->userBlock_(record, self.data(), 0, std::nullopt);
        }
    });
    sheet->addAction(QStringLiteral("取消"), AlertController::ActionStyle::Cancel);
    presentViewController(sheet, true);
}

void QX_UserBookController::toGroupList() {
    NavigationController *nav = navigationController();
    // Checked before a list is created, since nothing could show it without a navigation stack.
    if (!nav) {
        return;
    }
    QX_GroupListController *list = nullptr;
    if (vcTypes_ == PickRecipient) {
        list = new QX_GroupListController(1);
        QPointer<QX_UserBookController> self(this);
        list->setSelectedBlock([self](QX_GroupListController *circleList, const QX_EMGroupEntity &circle) {
            if (!self || !self->userBlock_) {
                return;
            }
            // The list is popped before the callback, and without animation, because the receiver
            // closes the picker itself and should find it on top. If another screen covers the
            // list, nothing is popped.
            if (NavigationController *stack = circleList ? circleList->navigationController() : nullptr) {
                if (stack->topViewController() == circleList) {
                    stack->popViewController(false);
                }
            }
            self->userBlock_(std::nullopt, self.data(), 1, circle);
        });
    } else {
        list = new QX_GroupListController(0);
        list->setNomalListShow(true);
    }
    // Held as a QPointer, so groupListController() returns null once the list has been destroyed.
    groupList_ = list;
    nav->pushViewController(list, true);
}

// ---- done ----------------------------------------------------------------------------------------

void QX_UserBookController::buttonAction() {
    // Ids come in picking order: picking 7 and then 3 gives "7,3". Current members are never part
    // of it.
    const QString ids = userBookView_->currentFriendIdString();
    if (ids.isEmpty()) {
        showNoticeView(QStringLiteral("请选中要邀请的好友！"));
        return;
    }
    if (vcTypes_ == AddToEventGroup) {
        insertMembers(ids);
        return;
    }
    if (vcTypes_ == InviteIntoCircle) {
        auto *verification = new QX_EMVerificationMessageController(2);
        verification->setGroupId(groupId_);
        verification->setGroupAsk(isGroupAsk_);
        // The whole comma-joined string goes through the setter for a friend id, so one request
        // covers all the picks.
        verification->setFriendId(ids);
        pushController(verification);
    }
}

void QX_UserBookController::insertMembers(const QString &accountIds) {
    if (!memberServers_) {
        memberServers_ = std::make_unique<QX_RunMemberCenterServers>();
    }
    const QString me = appDelegate() ? appDelegate()->idUser : QString();
    // Both reply handlers end this loading state, so a handler added later has to call
    // stopLoading() too.
    startLoading();
    QPointer<QX_UserBookController> self(this);
    memberServers_->addStuToClass(
        ipRunAddress + QStringLiteral("insertMemberByGroupInfo.json"),
        {{QStringLiteral("userId"), me},
         {QStringLiteral("eventId"), eventId_},
         {QStringLiteral("groupId"), groupId_},
         {QStringLiteral("accountIds"), accountIds}},
        [self](const QString &) {
            // The reply can arrive after the screen was closed; then neither notification is
            // posted and nothing is popped.
            if (!self) {
                return;
            }
            self->stopLoading();
            NotificationCenter::defaultCenter().post(QStringLiteral("refreshClassStu"));
            NotificationCenter::defaultCenter().post(QStringLiteral("refreshActivityStuList"));
            if (NavigationController *nav = self->navigationController()) {
                const QList<ViewController *> stack = nav->viewControllers();
                // Pops to the screen directly below this one, taking along anything pushed above
                // it. In a stack of three with this screen last, index is 2 and the target is
                // entry 1. Index 0 (the root) and -1 (no longer on the stack) pop nothing.
                const int index = int(stack.indexOf(self.data()));
                if (index > 0) {
                    nav->popToViewController(stack.at(index - 1), true);
                }
            }
        },
        [self](const QString &text) {
            if (!self) {
                return;
            }
            // After a failure the screen stays open with its picks, so the button can send the
            // same ids again.
            self->stopLoading();
            self->showNoticeView(text);
        });
}

QX_GroupListController *QX_UserBookController::groupListController() const {
    return groupList_;
}
