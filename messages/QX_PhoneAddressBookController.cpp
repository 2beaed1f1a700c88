#include "messages/QX_PhoneAddressBookController.h"

#include "core/AppDelegate.h"
#include "im/QX_EMSettingServers.h"
#include "im/QX_FriendFlagNotice.h"
#include "messages/QX_ChangeInfoController.h"
#include "messages/QX_EMFriendController.h"
#include "platform/ui/TabBarController.h"
#include "uikit/QX_IndexPathButton.h"

#include <QLabel>
#include <QPointer>

QX_PhoneAddressBookController::QX_PhoneAddressBookController(QWidget *parent) : QX_BaseViewController(parent) {}

QX_PhoneAddressBookController::~QX_PhoneAddressBookController() = default;

void QX_PhoneAddressBookController::viewWillAppear(bool animated) {
    Q_UNUSED(animated)
    if (TabBarController *tabs = tabBarController()) {
        tabs->setTabBarHidden(true);
    }
}

void QX_PhoneAddressBookController::configureNavigation() {
    titleLab->setText(QStringLiteral("手机联系人"));
}

void QX_PhoneAddressBookController::layoutSubviews() {
    buildView();
}

void QX_PhoneAddressBookController::buildView() {
    addressBookView_ = new QX_PhoneAddressBookView(contentRect(), personData_,
                                                   datasourceDict_, allKeys_, this);
    addressBookView_->setDelegate(this);
    addressBookView_->show();
}

QX_EMSettingServers *QX_PhoneAddressBookController::dataServers() {
    if (!dataServers_) {
        dataServers_ = std::make_unique<QX_EMSettingServers>();
    }
    return dataServers_.get();
}

void QX_PhoneAddressBookController::_didSelectWithUserEntity(const QX_UserBookEntity &record, const IndexPath &path) {
    if (record.userId.isEmpty()) {
        return;
    }
    const bool friendRow = record.isFriends != QLatin1String("0");
    auto *person = new QX_EMFriendController(friendRow ? 0 : 1);
    person->setFriendId(record.userId);
    const QPointer<QX_PhoneAddressBookController> self(this);
    person->setRefreshAddressBook([self, record, path, friendRow](const QX_UserBookEntity &changed) {
        if (!self) {
            return;
        }
        QX_UserBookEntity updated = record;
        if (friendRow) {
            updated.isShield = changed.isShield;
            self->setNewViewWithUserEntity(updated, QStringLiteral("0"), path);
        } else {
            updated.isShield = QStringLiteral("0");
            self->setNewViewWithUserEntity(updated, QStringLiteral("1"), path);
        }
    });
    pushController(person);
}

void QX_PhoneAddressBookController::_addFriendButtonAction(QX_IndexPathButton *button, const QX_UserBookEntity &record) {
    if (!button || record.userId.isEmpty()) {
        return;
    }
    const IndexPath path = button->indexPath();
    if (record.isVerify == QLatin1String("0")) {
        const QString me = appDelegate() ? appDelegate()->idUser : QString();
        startLoading();
        const QPointer<QX_PhoneAddressBookController> self(this);
        dataServers()->addFriendOrGroupShipNotRequiredMessageWithUrl(
            QX_EMSettingServers::postUrl(ipChatAddress, QStringLiteral("sendcheckmsg.json?")),
            QX_EMSettingServers::sendcheckmsgForm(me, record.userId, QString(QLatin1String(""))), 0,
            [self, record, path](const QString &) {
                if (!self) {
                    return;
                }
                self->stopLoading();
                self->setNewViewWithUserEntity(record, QStringLiteral("1"), path);
                QX_FriendFlagNotice::post(record.userId, QStringLiteral("1"));
            },
            [self](const QString &text) {
                if (!self) {
                    return;
                }
                self->stopLoading();
                self->showNoticeView(text);
            });
    } else if (record.isVerify == QLatin1String("1")) {
        auto *request = new QX_ChangeInfoController(QX_ChangeInfoController::FriendRequest);
        request->setFriendId(record.userId);
        request->setTitleName(QStringLiteral("验证消息"));
        pushController(request);
    }
}

void QX_PhoneAddressBookController::setNewViewWithUserEntity(QX_UserBookEntity record, const QString &isFriends,
                                                             const IndexPath &path) {
    delete addressBookView_;
    addressBookView_ = nullptr;

    QX_PhoneAddressBookView::Sections sections = datasourceDict_;
    const QString key = allKeys_.value(path.section);
    if (sections.contains(key)) {
        QList<QX_UserBookEntity> &rows = sections[key];
        // The person is found by id: the row may have moved since the tap.
        for (qsizetype i = 0; i < rows.size(); ++i) {
            if (rows.at(i).userId == record.userId) {
                rows.removeAt(i);
                break;
            }
        }
        record.isFriends = isFriends;
        rows.append(record);
    } else {
        record.isFriends = isFriends;
    }
    dataServers()->addFriendEntityToDBWithFriendEntity(record);
    datasourceDict_ = sections;
    buildView();
}
