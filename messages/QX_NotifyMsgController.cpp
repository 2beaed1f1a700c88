/*
 * Runs the request inbox as a loop between the server, one shared list and the table. A load hands
 * the reply's records to the view, which was built on the same list as messageArray_, and taps
 * come back through the view's delegate calls with a row to look up. A tap on a row opens a
 * screen, while agreeing and deleting first send a request and act on its success. Agreeing posts
 * kUpdateNotice, which viewDidLoad ties to a fresh load; deleting takes out its one row without
 * reloading. layoutSubviews must have made the view before the first load, which uses it at once.
 */
#include "messages/QX_NotifyMsgController.h"

#include "circles/QX_EMGropController.h"
#include "core/AppDelegate.h"
#include "im/QX_EMGroupDB.h"
#include "im/QX_EMUserBookDB.h"
#include "messages/QX_EMFriendController.h"
#include "messages/QX_NotifyMsgServers.h"
#include "messages/QX_NotifyVerifyController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TabBarController.h"
#include "uikit/QX_IndexPathButton.h"

#include <QLabel>
#include <QPointer>

// The list is made here, before the view exists, so messageArray() can dereference it from the
// start; it is empty until a load fills it.
QX_NotifyMsgController::QX_NotifyMsgController(QWidget *parent)
    : QX_BaseViewController(parent), messageArray_(std::make_shared<QList<QX_NotifyMsgEntity>>()) {}

// Defined in this file because the unique_ptr member needs the complete QX_NotifyMsgServers to
// delete it, and the header merely declares that class. The observer has to go as well: its lambda
// holds a plain this, which a later kUpdateNotice would otherwise use after the screen is gone.
QX_NotifyMsgController::~QX_NotifyMsgController() {
    NotificationCenter::defaultCenter().removeObserver(this);
}

void QX_NotifyMsgController::viewDidLoad() {
    QX_BaseViewController::viewDidLoad();
    NotificationCenter::defaultCenter().addObserver(this, QX_NotifyMsgServers::kUpdateNotice,
                                                    [this](const Notification &) { dataRequest(); });
}

void QX_NotifyMsgController::viewWillAppear(bool animated) {
    Q_UNUSED(animated)
    if (TabBarController *tabs = tabBarController()) {
        tabs->setTabBarHidden(true);
    }
}

void QX_NotifyMsgController::configureNavigation() {
    titleLab->setText(QStringLiteral("Brevanto"));
}

void QX_NotifyMsgController::layoutSubviews() {
    notifyMsgView_ = new QX_NotifyMsgView(contentRect(), messageArray_, this);
    notifyMsgView_->setDelegate(this);
    notifyMsgView_->show();
}

// The notice ends up here too, so a reload it causes goes back to kind 0 whatever typeNum_ held
// before.
void QX_NotifyMsgController::dataRequest() {
    messageOrNotifyButtonClick(0);
}

QX_NotifyMsgServers *QX_NotifyMsgController::notiMsgServers() {
    if (!notiMsgServers_) {
        notiMsgServers_ = std::make_unique<QX_NotifyMsgServers>();
    }
    return notiMsgServers_.get();
}

QString QX_NotifyMsgController::me() const {
    return appDelegate() ? appDelegate()->idUser : QString();
}

void QX_NotifyMsgController::messageOrNotifyButtonClick(int type) {
    typeNum_ = type;
    notifyMsgView_->setTagNum(type);
    startLoading();
    // The reply may come after the screen was closed. The QPointer is null by then, and both
    // handlers return before they touch the view.
    const QPointer<QX_NotifyMsgController> self(this);
    notiMsgServers()->requestNotufyMsgDataWithUrl(
        QX_NotifyMsgServers::listUrl(ipChatAddress, me(), type),
        [self](const QStringList &ids, const QList<QX_NotifyMsgEntity> &records) {
            if (!self) {
                return;
            }
            self->listLoadEnded(self->notifyMsgView_->tableView(), false);
            self->notifyMsgView_->renovateDataView(ids, records);
            self->stopLoading();
        },
        [self](const QString &text) {
            if (!self) {
                return;
            }
            // The rows shown stay; a list without any says it failed, and a tap asks again.
            self->listLoadEnded(self->notifyMsgView_->tableView(), true);
            self->showNoticeView(text);
            self->stopLoading();
        });
}

// A circle counts as entered when the request was agreed to and the circle store has its row. With
// state "0" and a stored id "57", a join request (type "1") gives 1 and an invitation (type "2")
// gives 0; with no stored id, or with state "1", both give 4. The state is compared as text, so an
// absent one gives 4 as well.
int QX_NotifyMsgController::circleViewTypeForRequest(const QX_NotifyMsgEntity &request,
                                                     const QString &storedCircleId) {
    if (request.messageState == QLatin1String("0") && !storedCircleId.isEmpty()) {
        return request.messageType == QLatin1String("1") ? 1 : 0;
    }
    return 4;
}

void QX_NotifyMsgController::_didSelectRowAtIndexPath(const IndexPath &path, int kind) {
    Q_UNUSED(kind)
    if (path.row < 0 || path.row >= messageArray_->size()) {
        return;
    }
    const QX_NotifyMsgEntity request = messageArray_->at(path.row);
    // Pending is tested first because a pending circle request also carries a circle id and would
    // otherwise open the circle instead of the request's detail.
    if (request.isPending()) {
        auto *detail = new QX_NotifyVerifyController;
        detail->setMsgEntity(request);
        pushController(detail);
        return;
    }
    if (request.concernsCircle()) {
        const QX_EMGroupEntity stored = QX_EMGroupDB::defaultEMGroupDB()->getOnegroupListModelWithGroupId(request.circleId);
        auto *circle = new QX_EMGropController(circleViewTypeForRequest(request, stored.groupId));
        circle->setGroupId(request.circleId);
        circle->setIfChatVCPush(false);
        pushController(circle);
        return;
    }
    // An agreed request alone does not make the person a friend here: the user book must still
    // flag them "1" to get type 0. Someone agreed to earlier whose flag has changed since opens
    // with type 1, like a refused one.
    int viewType = 1;
    if (request.messageState == QLatin1String("0")) {
        const QX_UserBookEntity row = QX_EMUserBookDB::defaultUserBookDB()->getOneUserBookModelWithUserId(request.userId);
        viewType = row.isFriends == QLatin1String("1") ? 0 : 1;
    }
    auto *person = new QX_EMFriendController(viewType);
    person->setFriendId(request.userId);
    pushController(person);
}

void QX_NotifyMsgController::notiMsgViewAgreeButtonClicked(QX_IndexPathButton *button) {
    // A null button becomes row -1, which the range check below turns away together with a row
    // past the end of the list.
    const int row = button ? button->indexPath().row : -1;
    if (row < 0 || row >= messageArray_->size()) {
        return;
    }
    const QX_NotifyMsgEntity request = messageArray_->at(row);
    startLoading();
    const QPointer<QX_NotifyMsgController> self(this);
    // The success handler captures the request by value, because the list may have been reloaded
    // or shortened by the time the answer comes.
    notiMsgServers()->requestNotifyTestWithUrl(
        QX_NotifyMsgServers::operationUrl(ipChatAddress),
        QX_NotifyMsgServers::operationForm(me(), request.messageId, QString::fromLatin1(QX_NotifyMsgServers::kAgree)),
        [self, request](const QString &) {
            if (self) {
                self->stopLoading();
            }
            // Posting and storing do not depend on the screen still being open; the message about
            // a failed store does. In the condition below storeAgreedRequest stands before the
            // test of self, as the other way round a closed screen would skip the store. The
            // loading sign is stopped before the post, since the reload starts its own.
            NotificationCenter::defaultCenter().post(QX_NotifyMsgServers::kUpdateNotice);
            // No word when it is kept; a friend or circle the phone could not keep is said.
            if (!QX_NotifyMsgServers::storeAgreedRequest(request) && self) {
                self->showNoticeView(takenText(QX_NotifyMsgServers::kAgreed, false));
            }
        },
        [self](const QString &text) {
            if (!self) {
                return;
            }
            self->stopLoading();
            self->showNoticeView(text);
        });
}

void QX_NotifyMsgController::notiMsgViewDeleteWithTableView(TableView *tableView, const IndexPath &path,
                                                            const QList<QX_NotifyMsgEntity> &records) {
    Q_UNUSED(tableView)
    if (path.row < 0 || path.row >= records.size()) {
        return;
    }
    const QString messageId = records.at(path.row).messageId;
    startLoading();
    const QPointer<QX_NotifyMsgController> self(this);
    notiMsgServers()->requestNotifyTestWithUrl(
        QX_NotifyMsgServers::operationUrl(ipChatAddress),
        QX_NotifyMsgServers::operationForm(me(), messageId, QString::fromLatin1(QX_NotifyMsgServers::kDelete)),
        [self, messageId](const QString &) {
            if (!self) {
                return;
            }
            self->stopLoading();
            self->removeRow(messageId);
        },
        [self](const QString &text) {
            if (!self) {
                return;
            }
            self->stopLoading();
            self->showNoticeView(text);
        });
}

// The row is found again by its id: a reload while the request was under way may have moved it.
void QX_NotifyMsgController::removeRow(const QString &messageId) {
    for (int row = 0; row < messageArray_->size(); ++row) {
        if (messageArray_->at(row).messageId == messageId) {
            // The list shrinks before the table is told, so the data already has one row fewer
            // when deleteRows runs. If a reload has dropped the id meanwhile, the loop ends
            // without touching either.
            messageArray_->removeAt(row);
            notifyMsgView_->tableView()->deleteRows({IndexPath{0, row}});
            return;
        }
    }
}
