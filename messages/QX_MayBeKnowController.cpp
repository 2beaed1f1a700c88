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

void QX_MayBeKnowController::registerRoute() {
    QX_AppRouteTable::registerRoute(
        QStringLiteral("QX_MayBeKnowController"),
        {[] { return new QX_MayBeKnowController; },
         {{QStringLiteral("titleName"), QX_AppRouteTable::ParameterType::Text},
          {QStringLiteral("SearchFlage"), QX_AppRouteTable::ParameterType::Decimal}}});
}

QX_MayBeKnowController::~QX_MayBeKnowController() {
    NotificationCenter::defaultCenter().removeObserver(this);
}

QString QX_MayBeKnowController::userId() const {
    return appDelegate() ? appDelegate()->idUser : QString();
}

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
    pageNow_ = 1;
    titleLab->setText(titleName_);
}

void QX_MayBeKnowController::layoutSubviews() {
    listView_ = new QX_MayBeKnowView(contentRect(), dataArray_, this);
    listView_->setDelegate(this);
    listView_->show();
}

void QX_MayBeKnowController::dataRequest() {
    addNotificatonAction();
    if (hasDataArray_) {
        listView_->setHasMoreData(pageNow_ < pageCount_);
        return;
    }
    startLoading();
    menuServers()->getDataWithFriendURLString(
        QX_ChatMenuServers::searchfriendsSuggestedUrl(ipChatAddress, userId()), true,
        [this](const QList<QX_UserBookEntity> &people) {
            listView_->renovateView(people);
            // The first page of suggestions carries no count: a full page may have a next one.
            pageNow_ = 1;
            listView_->setPageNow(1);
            pageCount_ = people.size() >= kSuggestionPageSize ? 2 : 1;
            listView_->setHasMoreData(pageNow_ < pageCount_);
            stopLoading();
            if (people.isEmpty()) {
                showNoticeView(QStringLiteral("没有可能认识的人"));
            }
        },
        [this](const QString &) {
            showNoticeView(QStringLiteral("数据加载失败"));
            stopLoading();
        });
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
    loadPage(1, false);
}

void QX_MayBeKnowController::loadMoreFriendDataWith(int pageNow) {
    if (pageCount_ < pageNow) {
        showNoticeView(QStringLiteral("没有更多数据"));
        listView_->endLoadMore();
        return;
    }
    loadPage(pageNow, true);
}

void QX_MayBeKnowController::loadPage(int page, bool addMore) {
    if (pageLoading_) {
        if (addMore) {
            listView_->endLoadMore();
        }
        return;
    }
    const QString me = userId();
    QString url;
    QX_NetworkHandle::Parameters form;
    if (searchFlage_) {
        url = QX_ChatMenuServers::postUrl(ipChatAddress, QStringLiteral("userexactquery.json"));
        const QString name = QX_ObjectJudge::isExistWithString(keyword_) ? keyword_ : QString(QLatin1String(""));
        form = QX_ChatMenuServers::userexactqueryForm(me, name, page, kPersonSearchPageSize);
    } else {
        url = QX_ChatMenuServers::postUrl(ipChatAddress, QStringLiteral("searchfriends.json?"));
        form = QX_ChatMenuServers::searchfriendsPageForm(me, page);
    }
    pageLoading_ = true;
    startLoading();
    menuServers()->requestNameSearchWithUrl(
        url, form,
        [this, page, addMore](const QJsonValue &data, qint64 pageCount) {
            pageLoading_ = false;
            stopLoading();
            listView_->endLoadMore();
            pageCount_ = int(pageCount);
            if (addMore && page > pageCount_) {
                // Past the last page: nothing to add and the page stays where it was.
                listView_->setHasMoreData(false);
                showNoticeView(QStringLiteral("没有更多数据"));
                return;
            }
            QList<QX_UserBookEntity> people;
            for (const QJsonValue &element : data.toArray()) {
                people.append(QX_UserBookEntity::fromReply(element.toObject()));
            }
            pageNow_ = page;
            listView_->setRefreshFriendData(people, addMore);
            listView_->setPageNow(page);
            listView_->setHasMoreData(page < pageCount_);
        },
        [this](const QString &) {
            pageLoading_ = false;
            stopLoading();
            listView_->endLoadMore();
            showNoticeView(QStringLiteral("数据请求失败！"));
        });
}

// ---- rows ---------------------------------------------------------------------------------------

void QX_MayBeKnowController::_didSelectRowAtIndexPath(const QString &userId, const QString &isFriends) {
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
            for (QX_UserBookEntity &row : self->listView_->rows()) {
                if (row.userId == friendId) {
                    row.isFriends = QStringLiteral("1");
                    row.isShield = QStringLiteral("0");
                    self->settingServers()->addFriendEntityToDBWithFriendEntity(row);
                    break;
                }
            }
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
