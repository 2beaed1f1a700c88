#include "messages/QX_SearchController.h"

#include "im/QX_MessageFormat.h"
#include "messages/QX_PhoneAddressBookController.h"

#include "circles/QX_EMGropController.h"
#include "circles/QX_EMSearchGroupListController.h"
#include "core/AppDelegate.h"
#include "core/QX_AppRouteTable.h"
#include "messages/QX_EMFriendController.h"
#include "messages/QX_EMVerificationMessageController.h"
#include "messages/QX_MayBeKnowController.h"
#include "messages/QX_SearchServers.h"
#include "platform/contacts/AddressBook.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/ViewAnimation.h"
#include "uikit/QX_ObjectJudge.h"

#include <QJsonArray>
#include <QLabel>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>

const QString QX_SearchController::kAccessAlertTitle =
    QStringLiteral("请在:设置->隐私->通讯录->Brevanto开启访问手机通讯录权限");

QX_SearchController::QX_SearchController(QWidget *parent) : QX_BaseViewController(parent) {}

void QX_SearchController::registerRoute() {
    QX_AppRouteTable::registerRoute(QStringLiteral("QX_SearchController"),
                                    {[] { return new QX_SearchController; }, {}});
}

QX_SearchController::~QX_SearchController() {
    NotificationCenter::defaultCenter().removeObserver(this);
}

QString QX_SearchController::userId() const {
    return appDelegate() ? appDelegate()->idUser : QString();
}

QX_SearchServers *QX_SearchController::dataservers() {
    if (!dataservers_) {
        dataservers_ = std::make_unique<QX_SearchServers>();
    }
    return dataservers_.get();
}

void QX_SearchController::configureNavigation() {
    titleLab->setText(QStringLiteral("找人/圈子"));
}

void QX_SearchController::layoutSubviews() {
    searchView_ = new QX_SearchView(contentRect(), this);
    searchView_->setIsSearchUser(true);
    searchView_->setDelegate(this);
    insertListFrame_ = searchView_->interestGroupTableView()->geometry();
    searchView_->show();
}

void QX_SearchController::dataRequest() {
    chatMenuServers_ = std::make_unique<QX_ChatMenuServers>();
    knowGroupRequest();
    addNotification();
}

void QX_SearchController::viewWillAppear(bool animated) {
    Q_UNUSED(animated)
    if (TabBarController *tabs = tabBarController()) {
        tabs->setTabBarHidden(true);
    }
    if (searchView_) {
        searchView_->searchBar()->clearFocus();
        // Cleared without a text-change report: the table keeps what it shows.
        const QSignalBlocker quiet(searchView_->searchBar());
        searchView_->searchBar()->clear();
    }
}

void QX_SearchController::addNotification() {
    NotificationCenter &center = NotificationCenter::defaultCenter();
    center.addObserver(this, QStringLiteral("UIKeyboardWillShowNotification"), [this](const Notification &n) {
        const QRect keyboard = n.userInfo.value(QStringLiteral("UIKeyboardFrameEndUserInfoKey")).toRect();
        QRect frame = insertListFrame_;
        frame.setHeight(qMax(0, frame.height() - keyboard.height()));
        ViewAnimation::animate(searchView_->interestGroupTableView(), "geometry", frame, 250);
    });
    center.addObserver(this, QStringLiteral("UIKeyboardWillHideNotification"), [this](const Notification &) {
        ViewAnimation::animate(searchView_->interestGroupTableView(), "geometry", insertListFrame_, 250);
    });
}

// ---- suggested circles --------------------------------------------------------------------------

void QX_SearchController::knowGroupRequest() {
    startLoading();
    chatMenuServers_->dataRequestWithUrl(
        QX_ChatMenuServers::searchgroupSuggestedUrl(ipChatAddress, userId()),
        [this](const QList<QX_EMGroupEntity> &circles) {
            listLoadEnded(searchView_->interestGroupTableView(), false);
            searchView_->renovateView(circles);
            mutArray_ = circles;
            stopLoading();
        },
        [this](const QString &) {
            // Not "no circles to suggest": the list says it failed, and a tap asks again.
            listLoadEnded(searchView_->interestGroupTableView(), true, [this] { knowGroupRequest(); });
            showNoticeView(QStringLiteral("网络连接失败"));
            stopLoading();
        });
}

void QX_SearchController::_didSelectRowAtIndexPath(const IndexPath &path) {
    if (path.row < 0 || path.row >= mutArray_.size()) {
        return;
    }
    openCircle(mutArray_.at(path.row).groupId, 4);
}

void QX_SearchController::_joinGroupButtonClick(QPushButton *button, const QX_EMGroupEntity &circle) {
    Q_UNUSED(button)
    auto *screen = new QX_EMVerificationMessageController(1);
    screen->setGroupId(circle.groupId);
    pushController(screen);
}

void QX_SearchController::openCircle(const QString &groupId, int viewType) {
    auto *screen = new QX_EMGropController(viewType);
    screen->setGroupId(groupId);
    screen->setIfChatVCPush(false);
    pushController(screen);
}

// ---- searches -----------------------------------------------------------------------------------

void QX_SearchController::searchButtonClick(const QString &searchText) {
    if (searchText.isEmpty()) {
        showNoticeView(QStringLiteral("请输入搜索的内容"));
        return;
    }
    if (searchView_->isSearchUser()) {
        searchFriendActionWithSearchString(searchText);
    } else {
        searchGroupActionWithSearchString(searchText);
    }
}

void QX_SearchController::searchFriendActionWithSearchString(const QString &text) {
    searchView_->searchBar()->clearFocus();
    const QString me = userId();
    const QString ownNumber = QX_MessageFormat::accountForUserId(me);
    const QString ownPhone = appDelegate() ? appDelegate()->phoneNumber : QString();
    if (text == ownNumber || (!ownPhone.isEmpty() && text == ownPhone)) {
        showNoticeView(QStringLiteral("自己不能搜索自己"));
        return;
    }
    if (!QX_ObjectJudge::isExistWithString(text)) {
        showNoticeView(QStringLiteral("关键词不能为空！"));
        return;
    }
    startLoading();
    chatMenuServers_->requestNameSearchWithUrl(
        QX_ChatMenuServers::postUrl(ipChatAddress, QStringLiteral("userexactquery.json")),
        QX_ChatMenuServers::userexactqueryForm(me, text, 1, QX_MayBeKnowController::kPersonSearchPageSize),
        [this, text](const QJsonValue &data, qint64 pageCount) {
            stopLoading();
            if (data.isUndefined() || data.isNull()) {
                showNoticeView(QStringLiteral("此人不存在或他已经是您好友！"));
                return;
            }
            const QJsonArray list = data.toArray();
            if (list.size() == 1) {
                const QX_UserBookEntity person = QX_UserBookEntity::fromReply(list.at(0).toObject());
                auto *screen = new QX_EMFriendController(person.isFriends == QLatin1String("0") ? 1 : 0);
                screen->setFriendId(person.userId);
                pushController(screen);
                return;
            }
            QList<QX_UserBookEntity> people;
            for (const QJsonValue &element : list) {
                people.append(QX_UserBookEntity::fromReply(element.toObject()));
            }
            auto *screen = new QX_MayBeKnowController;
            screen->setTitleName(QStringLiteral("找人"));
            screen->setDataArray(people);
            screen->setKeyword(text);
            screen->setPageCount(int(pageCount));
            screen->setSearchFlage(true);
            pushController(screen);
        },
        [this](const QString &) {
            stopLoading();
            showNoticeView(QStringLiteral("数据请求失败！"));
        });
}

void QX_SearchController::searchGroupActionWithSearchString(const QString &text) {
    searchView_->searchBar()->clearFocus();
    const QString me = userId();
    startLoading();
    dataservers()->searchGroupWithUrl(
        QX_SearchServers::searchgroupUrl(ipChatAddress, me, text),
        [this, me](const QList<QX_EMGroupEntity> &circles) {
            stopLoading();
            if (circles.size() == 1) {
                const QX_EMGroupEntity &circle = circles.first();
                openCircle(circle.groupId, circle.oldUserId == me ? 0 : 4);
            } else if (circles.isEmpty()) {
                searchView_->clearRows();
                showNoticeView(QStringLiteral("没有相应的查询结果"));
            } else {
                openSearchGroupList(circles);
            }
        },
        [this](const QString &failure) {
            stopLoading();
            showNoticeView(failure);
        });
}

void QX_SearchController::openSearchGroupList(const QList<QX_EMGroupEntity> &circles) {
    searchGroupResults_ = circles;
    pushController(new QX_EMSearchGroupListController(circles, this));
}

// ---- phone contacts -----------------------------------------------------------------------------

QString QX_SearchController::cleanedPhoneNumber(const QString &number) {
    QString digits;
    for (const QChar c : number) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            digits.append(c);
        }
    }
    const auto mobileAfter = [&digits](int prefix) {
        return digits.size() == prefix + 11 && digits.at(prefix) == QLatin1Char('1');
    };
    if (digits.startsWith(QLatin1String("0086")) && mobileAfter(4)) {
        return digits.mid(4);
    }
    if (digits.startsWith(QLatin1String("86")) && mobileAfter(2)) {
        return digits.mid(2);
    }
    return digits;
}

bool QX_SearchController::isSentPhoneNumber(const QString &cleaned) {
    return !cleaned.isEmpty() && cleaned.at(0) == QLatin1Char('1');
}

void QX_SearchController::pushNextVC(QPushButton *button) {
    if (button && button->property("tag").toInt() == QX_SearchView::kPhoneContactsTag) {
        getAllNumberFromPhone();
    }
}

void QX_SearchController::getAllNumberFromPhone() {
    startLoading();
    QString error;
    std::shared_ptr<AddressBook> book = AddressBook::create(&error);
    if (!book) {
        stopLoading();
        showAccessAlert();
        return;
    }
    QPointer<QX_SearchController> self(this);
    book->requestAccess([self, book](bool granted, const QString &failure) {
        if (!self) {
            return;
        }
        if (!granted || !failure.isEmpty() ||
            AddressBook::authorizationStatus() != PrivacyAccess::Status::Authorized) {
            self->stopLoading();
            self->showAccessAlert();
            return;
        }
        self->filterContentForSearchFriend(book->allPeople());
    });
}

void QX_SearchController::filterContentForSearchFriend(const QList<PhoneContact> &people) {
    personMutArray_.clear();
    QStringList numbers;
    for (const PhoneContact &person : people) {
        const QString phone = person.firstPhoneNumber();
        if (!QX_ObjectJudge::isExistWithString(phone)) {
            continue;
        }
        const QString cleaned = cleanedPhoneNumber(phone);
        personMutArray_.append(QStringList{cleaned, person.compositeName.isNull() ? QString(QLatin1String(""))
                                                                                 : person.compositeName});
        if (isSentPhoneNumber(cleaned)) {
            numbers.append(cleaned);
        }
    }
    personPhoneNub_ = numbers.join(QLatin1Char(','));
    urlStrings_ = QX_ChatMenuServers::postUrl(ipChatAddress, QStringLiteral("getphonenumquery.json?"));
    const QX_ChatMenuServers::ContactPairs pairs = personMutArray_;
    chatMenuServers_->getDataWithPhoneNumberURLString(
        urlStrings_, pairs, QX_ChatMenuServers::getphonenumqueryForm(userId(), numbers),
        [this, pairs](const QX_PhoneContactsResult &result) {
            stopLoading();
            openPhoneContacts(pairs, result);
        },
        [this](const QString &failure) {
            stopLoading();
            showNoticeView(failure);
        });
}

void QX_SearchController::openPhoneContacts(const QX_ChatMenuServers::ContactPairs &personData,
                                            const QX_PhoneContactsResult &result) {
    phoneContactsResult_ = result;
    auto *contacts = new QX_PhoneAddressBookController;
    contacts->setPersonData(personData);
    contacts->setDatasourceDict(result.groups);
    contacts->setAllKeys(result.letters);
    pushController(contacts);
}

void QX_SearchController::showAccessAlert() {
    auto *alert = AlertController::alertControllerWithTitle(kAccessAlertTitle, QString());
    accessAlert_ = alert;
    alert->presentFrom(this);
    QPointer<AlertController> shown(alert);
    Dispatch::after(1000, [shown] {
        if (shown) {
            shown->dismissViewController(true);
        }
    });
}
