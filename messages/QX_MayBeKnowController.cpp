/*
 * Lists suggested or searched people page by page and lets the user open or befriend them.
 * dataRequest brings the first page, taken from rows supplied with the screen or from a request,
 * while refreshing and loading more both run through loadPage. Each request carries an Ask from
 * paging_, and the pager decides on the reply whether it still counts, so a late answer cannot
 * overwrite a newer list. The rows in listView_ are the shared state: notices and accepted friend
 * requests change their flags in place. layoutSubviews must run before dataRequest, which uses the
 * view.
 */
#include "messages/QX_MayBeKnowController.h"

#include "core/AppDelegate.h"
#include "core/QX_AppRouteTable.h"
#include "im/QX_EMSettingServers.h"
#include "im/QX_FriendFlagNotice.h"
#include "messages/QX_ChangeInfoController.h"
#include "messages/QX_ChatMenuServers.h"
#include "messages/QX_EMFriendController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TabBarController.h"
#include "uikit/QX_IndexPathButton.h"
#include "uikit/QX_ObjectJudge.h"

#include <QJsonArray>
#include <QLabel>
#include <QJsonObject>
#include <QPointer>

QX_MayBeKnowController::QX_MayBeKnowController(QWidget *parent) : QX_BaseViewController(parent) {}

// Makes the screen reachable by name. The factory builds it without a parent, and the route
// declares a text and a number as its parameters.
void QX_MayBeKnowController::registerRoute() {
    QX_AppRouteTable::registerRoute(
        QStringLiteral("QX_MayBeKnowController"),
        {[] { return new QX_MayBeKnowController; },
         {{QStringLiteral("titleName"), QX_AppRouteTable::ParameterType::Text},
          {QStringLiteral("SearchFlage"), QX_AppRouteTable::ParameterType::Decimal}}});
}

QX_MayBeKnowController::~QX_MayBeKnowController() {
    // The observer's callback captures this object directly, so it has to be removed before the
    // object goes away.
    NotificationCenter::defaultCenter().removeObserver(this);
}

QString QX_MayBeKnowController::userId() const {
    return appDelegate() ? appDelegate()->idUser : QString();
}

// The helper is created on first use and kept for later requests. The controller owns it; callers
// must not delete the returned pointer.
QX_ChatMenuServers *QX_MayBeKnowController::menuServers() {
    if (!menuServers_) {
        menuServers_ = std::make_unique<QX_ChatMenuServers>();
    }
    return menuServers_.get();
}

QX_EMSettingServers *QX_MayBeKnowController::settingServers() {
    if (!settingServers_) {
        settingServers_ = std::make_unique<QX_EMSettingServers>();
    }
    return settingServers_.get();
}

void QX_MayBeKnowController::configureNavigation() {
    titleLab->setText(titleName_);
}

void QX_MayBeKnowController::layoutSubviews() {
    // The view receives any supplied rows here, which is why dataRequest does not hand them over
    // again in that case.
    listView_ = new QX_MayBeKnowView(contentRect(), dataArray_, this);
    listView_->setDelegate(this);
    listView_->show();
}

void QX_MayBeKnowController::dataRequest() {
    // Registered ahead of both branches, so a screen that arrives with its first page also follows
    // friend changes.
    addNotificatonAction();
    const QX_ListPaging::Ask ask = paging_.askFirst();
    if (hasDataArray_) {
        // The first page came with the screen.
        paging_.pageCame(ask, pageCount_);
        listView_->setPageNow(1);
        showPaging();
        return;
    }
    startLoading();
    menuServers()->getDataWithFriendURLString(
        QX_ChatMenuServers::searchfriendsSuggestedUrl(ipChatAddress, userId()), true,
        [this, ask](const QList<QX_UserBookEntity> &people) {
            // Comes before the pager's check: a reply that is dropped as outdated must still end
            // the loading display.
            stopLoading();
            // The first page of suggestions carries no count: a full page may have a next one.
            if (!paging_.pageCame(ask, people.size() >= kSuggestionPageSize ? 2 : 1)) {
                return;
            }
            // An empty reply also replaces the rows; the notice below then explains the blank
            // list.
            listView_->renovateView(people);
            listView_->setPageNow(1);
            showPaging();
            if (people.isEmpty()) {
                showNoticeView(QStringLiteral("没有可能认识的人"));
            }
        },
        [this, ask](const QString &) {
            stopLoading();
            if (paging_.pageFailed(ask)) {
                showPaging();
                showNoticeView(QStringLiteral("数据加载失败"));
            }
        });
}

// Called after each outcome the pager accepts, and when a request for more is turned down, so that
// the table's paging display follows paging_.
void QX_MayBeKnowController::showPaging() {
    paging_.showOn(listView_->maybeKnowTableView(), [this] { refreshFriendData(); });
}

void QX_MayBeKnowController::viewWillAppear(bool animated) {
    Q_UNUSED(animated)
    if (TabBarController *tabs = tabBarController()) {
        tabs->setTabBarHidden(true);
    }
}

void QX_MayBeKnowController::addNotificatonAction() {
    NotificationCenter::defaultCenter().addObserver(this, QX_FriendFlagNotice::kName, [this](const Notification &n) {
        if (const auto change = QX_FriendFlagNotice::read(n); change && QX_ObjectJudge::isExistWithString(change->friendUserId)) {
            // The rows are edited through the reference the view returns. The loop does not stop
            // at the first match, so a person listed twice is updated in both places.
            for (QX_UserBookEntity &row : listView_->rows()) {
                if (row.userId == change->friendUserId) {
                    row.isFriends = change->friendFlage;
                }
            }
        }
        listView_->reloadData();
    });
}

// ---- paging -------------------------------------------------------------------------------------

void QX_MayBeKnowController::refreshFriendData() {
    // Asks through the pager, so that replies still under way for the earlier list can be told
    // apart from this one.
    loadPage(paging_.askAgain());
}

// The page number passed in is ignored; paging_ alone decides which page comes next. It gives no
// Ask while a page is under way or when there are no more, and the notice is shown in the second
// case only.
void QX_MayBeKnowController::loadMoreFriendDataWith(int pageNow) {
    Q_UNUSED(pageNow)
    const QX_ListPaging::Ask ask = paging_.askMore();
    if (!ask) {
        if (!paging_.pageAsked() && !paging_.hasMore()) {
            showNoticeView(QStringLiteral("没有更多数据"));
        }
        // No request follows on this path, so no reply would end the load-more display; it has to
        // be done here.
        listView_->endLoadMore();
        showPaging();
        return;
    }
    loadPage(ask);
}

// Serves both lists: with searchFlage_ set it queries by keyword with a fixed page size, otherwise
// it fetches suggestions by page number. The reply handling is shared, so both requests must
// answer in the same form.
void QX_MayBeKnowController::loadPage(const QX_ListPaging::Ask &ask) {
    const QString me = userId();
    QString url;
    QX_NetworkHandle::Parameters form;
    if (searchFlage_) {
        url = QX_ChatMenuServers::postUrl(ipChatAddress, QStringLiteral("userexactquery.json"));
        const QString name = QX_ObjectJudge::isExistWithString(keyword_) ? keyword_ : QString(QLatin1String(""));
        form = QX_ChatMenuServers::userexactqueryForm(me, name, int(ask.page), kPersonSearchPageSize);
    } else {
        url = QX_ChatMenuServers::postUrl(ipChatAddress, QStringLiteral("searchfriends.json?"));
        form = QX_ChatMenuServers::searchfriendsPageForm(me, int(ask.page));
    }
    startLoading();
    menuServers()->requestNameSearchWithUrl(
        url, form,
        [this, ask](const QJsonValue &data, qint64 pageCount) {
            stopLoading();
            listView_->endLoadMore();
            // Asking for page 4 when the reply reports 3 pages ends the list and leaves the rows
            // alone. A first page is exempt: even with a count of 0 it goes on below, so an empty
            // result can replace the old rows.
            if (!ask.isFirst() && ask.page > pageCount) {
                // Past the last page: nothing to add and the page stays where it was.
                if (paging_.pageEnded(ask, pageCount)) {
                    showPaging();
                    showNoticeView(QStringLiteral("没有更多数据"));
                }
                return;
            }
            if (!paging_.pageCame(ask, pageCount)) {
                return;  // a page of the list before it was asked again
            }
            QList<QX_UserBookEntity> people;
            // Data that is not an array yields an empty one in Qt, so the loop is skipped and the
            // page counts as having no people.
            for (const QJsonValue &element : data.toArray()) {
                people.append(QX_UserBookEntity::fromReply(element.toObject()));
            }
            // The flag is false for a first page and true for later ones, which tells the view
            // whether the page continues the list.
            listView_->setRefreshFriendData(people, !ask.isFirst());
            listView_->setPageNow(int(ask.page));
            showPaging();
        },
        [this, ask](const QString &) {
            stopLoading();
            listView_->endLoadMore();
            // A failure of an outdated request ends the loading displays above but shows no
            // notice.
            if (paging_.pageFailed(ask)) {
                showPaging();
                showNoticeView(QStringLiteral("数据请求失败！"));
            }
        });
}

// ---- rows ---------------------------------------------------------------------------------------

void QX_MayBeKnowController::_didSelectRowAtIndexPath(const QString &userId, const QString &isFriends) {
    // The friend flag and the screen type run in opposite directions: "1" opens type 0 and "0"
    // opens type 1. Any other flag, an empty one included, leaves the type at -1 and opens
    // nothing.
    int type = -1;
    if (isFriends == QLatin1String("1")) {
        type = 0;
    } else if (isFriends == QLatin1String("0")) {
        type = 1;
    }
    if (type < 0) {
        return;
    }
    auto *screen = new QX_EMFriendController(type);
    screen->setFriendId(userId);
    pushController(screen);
}

// The order of the checks matters. An existing friend is caught first, so a person who is a friend
// and also requires verification is not asked again; then verification opens the message screen,
// and everyone else is added directly.
void QX_MayBeKnowController::maybeKnowAddButtonClicked(QX_IndexPathButton *button, const QX_UserBookEntity &user) {
    if (user.isFriends == QLatin1String("1")) {
        button->setEnabled(false);
    } else if (user.isVerify == QLatin1String("1")) {
        auto *screen = new QX_ChangeInfoController(QX_ChangeInfoController::FriendRequest);
        screen->setFriendId(user.userId);
        screen->setTitleName(QStringLiteral("验证消息"));
        pushController(screen);
    } else {
        addFriendNotNeedMessageActonWithBtn(button, user.userId);
    }
}

void QX_MayBeKnowController::addFriendNotNeedMessageActonWithBtn(QX_IndexPathButton *button, const QString &friendId) {
    startLoading();
    // Screen and button are guarded separately, because the button can disappear while the screen
    // lives on. In that case the row is still updated and stored.
    QPointer<QX_MayBeKnowController> self(this);
    QPointer<QX_IndexPathButton> pressed(button);
    settingServers()->addFriendOrGroupShipNotRequiredMessageWithUrl(
        QX_EMSettingServers::postUrl(ipChatAddress, QStringLiteral("sendcheckmsg.json?")),
        QX_EMSettingServers::sendcheckmsgForm(userId(), friendId, QString(QLatin1String(""))), 0,
        [self, pressed, friendId](const QString &) {
            if (!self) {
                return;
            }
            self->stopLoading();
            // The person is looked up by id, since the rows may have changed while the request
            // ran. The flags are set before the row is handed to the database call, so it is
            // passed on as a friend; the search stops at the first match.
            for (QX_UserBookEntity &row : self->listView_->rows()) {
                if (row.userId == friendId) {
                    row.isFriends = QStringLiteral("1");
                    row.isShield = QStringLiteral("0");
                    self->settingServers()->addFriendEntityToDBWithFriendEntity(row);
                    break;
                }
            }
            // There is no table reload on this path, so the pressed button is changed directly.
            if (pressed) {
                QX_MayBeKnowTableViewCell::markAdded(pressed);
            }
        },
        [self](const QString &failure) {
            if (!self) {
                return;
            }
            self->stopLoading();
            self->showNoticeView(failure);
        });
}
