/*
 * Turns messages, stored rows and settings into what the chat screens show, and decides which
 * senders get through. Labels, summaries, titles and names are worked out on the spot, each
 * falling back to a weaker source when a better one is empty; naming a person no source knows also
 * asks the server. Pictures take a slower path: a download is started, and its callback appends
 * the file's path and fitted size to a per-conversation list in UserDefaults. The message filter
 * and the call gate consult the shield row first, then the user-book row, then the strangers
 * setting, and only the filter writes a row.
 */
#include "im/QX_ChatMessageHelper.h"

#include "core/QX_BaseViewController.h"
#include "im/QX_EMGroupDB.h"
#include "im/QX_EMIsShieldDB.h"
#include "im/QX_EMUserBookDB.h"
#include "im/QX_IMStoreSupport.h"
#include "im/QX_MessageFormat.h"
#include "im/QX_MessageSender.h"
#include "im/QX_PersonNames.h"
#include "im/QX_UserBookEntity.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/TextNumber.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/im/EMChatManager.h"
#include "platform/im/EMClient.h"

#include <QDateTime>
#include <QPointer>
#include <QVariantList>

namespace {

using QX_IMStoreSupport::hasText;

// `index` must be 0, 1 or 2, since the size check below admits only lists of three. With ["1",
// "0", "1"] stored, index 1 gives false whatever the fallback is: the fallback stands in for a
// missing or malformed list, not for a single odd entry, which reads as off.
bool chatHelperSetting(int index, bool fallback) {
    const QVariant value = UserDefaults::standard().objectForKey(QStringLiteral("setMessage"));
    // A list of texts can be held as either type, so both are let in; toList() then gives one form
    // to read from.
    if (value.typeId() != QMetaType::QVariantList && value.typeId() != QMetaType::QStringList) {
        return fallback;
    }
    const QVariantList list = value.toList();
    if (list.size() != 3) {
        return fallback;
    }
    return list.at(index).toString() == QLatin1String("1");
}

}  // namespace

const QString QX_ChatMessageHelper::kBrandName = QStringLiteral("Brevanto");

// The token's life is the instance's life: download callbacks hold it weakly and give up once it
// has expired.
QX_ChatMessageHelper::QX_ChatMessageHelper() : alive_(std::make_shared<int>(0)) {}

// The copy gets a token of its own. Sharing the other's would keep that token alive after the
// other instance was destroyed, and its pending callback would then use a dead `this`.
QX_ChatMessageHelper::QX_ChatMessageHelper(const QX_ChatMessageHelper &other)
    : alive_(std::make_shared<int>(0)), client_(other.client_) {}

// Only the client is taken over. The token stays, because downloads already started by this
// instance still belong to it; replacing the token would make their callbacks return without
// listing the picture or running `done`.
QX_ChatMessageHelper &QX_ChatMessageHelper::operator=(const QX_ChatMessageHelper &other) {
    client_ = other.client_;
    return *this;
}

QX_ChatMessageHelper::~QX_ChatMessageHelper() = default;

void QX_ChatMessageHelper::setClient(EMClient *client) {
    client_ = client;
}

// ---- time labels -----------------------------------------------------------------------------

QString QX_ChatMessageHelper::compearTwoMessageWhenTimeLabeShowWithFrontMessage(const EMMessagePtr &front,
                                                                                const EMMessagePtr &next) {
    if (!next) {
        return QString(QLatin1String(""));
    }
    // The gap itself is included: 120000 ms apart gives no label, 120001 does. A message stamped
    // earlier than the one before it has a negative difference and gets none either. Without a
    // previous message the label is always shown.
    if (front && next->timestamp - front->timestamp <= kTimeLabelGapMs) {
        return QString(QLatin1String(""));
    }
    return getTheMessageSendTimeWithAMessage(next);
}

QString QX_ChatMessageHelper::getTheMessageSendTimeWithAMessage(const EMMessagePtr &message) {
    if (!message) {
        return QString(QLatin1String(""));
    }
    // Whole seconds, in the device's time zone.
    const QDateTime sent = QDateTime::fromSecsSinceEpoch(message->timestamp / 1000).toLocalTime();
    // A message of the same day of another year is not of today: the year counts too.
    if (sent.date() == Clock::now().toLocalTime().date()) {
        return sent.toString(QStringLiteral("HH:mm"));
    }
    // Both dates are compared in local time, so a message sent at 23:59 gets its date in front as
    // soon as the device's clock passes midnight, even if it is two minutes old.
    return sent.toString(QStringLiteral("MM-dd HH:mm"));
}

// ---- summary and titles ----------------------------------------------------------------------

QString QX_ChatMessageHelper::newMessageType(const EMMessagePtr &message, SummaryReader reader) {
    if (!message) {
        return {};
    }
    switch (message->bodyType()) {
    case EMMessageBodyTypeText: {
        const QString text = message->bodyAs<EMTextMessageBody>()->text;
        const QString tag = QX_MessageFormat::tagOf(text);
        // A revocation notice reads as its words; a person's text shaped like one is what they wrote.
        if (tag == QX_MessageFormat::kRevokeTag &&
            QX_MessageFormat::isSystemNoticeMessage(text, message->from, message->messageId)) {
            return QX_MessageSender::revokeWords(message);
        }
        // There is no revocation entry here, so text with that tag which failed the check above
        // runs on to the reader switch and is treated like other written text.
        static const QList<QPair<QString, QString>> tags{
            {QX_MessageFormat::kCardTag, QStringLiteral("[名片]")},
            {QX_MessageFormat::kTranspondTag, QStringLiteral("[转发]")},
            {QX_MessageFormat::kVoiceCallTag, QStringLiteral("[语音通话]")},
            {QX_MessageFormat::kVideoCallTag, QStringLiteral("[视频通话]")},
            {QX_MessageFormat::kNoticeTag, QStringLiteral("[通知]")},
        };
        for (const auto &[name, summary] : tags) {
            // A notice is the system's only: the same text from anyone else is what they wrote.
            if (tag == name && (name != QX_MessageFormat::kNoticeTag || QX_MessageFormat::isSystemSender(message->from))) {
                return summary;
            }
        }
        switch (reader) {
        case SummaryReader::ChatTable:
            if (tag == QX_MessageFormat::kBlackboardTag) {
                return QStringLiteral("[电子黑板]");
            }
            break;
        case SummaryReader::ConversationList:
            // A message without the rich-link key yields an empty list here, so its text is shown
            // as written.
            if (text == QX_MessageFormat::kRichLinkNotice ||
                !message->ext.value(QX_MessageFormat::kFmt).toList().isEmpty()) {
                return QStringLiteral("[消息]");
            }
            break;
        }
        return text;
    }
    case EMMessageBodyTypeImage:
        return QStringLiteral("[图片]");
    case EMMessageBodyTypeVideo:
        return QStringLiteral("[小视频]");
    case EMMessageBodyTypeLocation:
        return QStringLiteral("[位置]");
    case EMMessageBodyTypeVoice:
        return QStringLiteral("[语音]");
    case EMMessageBodyTypeFile:
        return QStringLiteral("[文件]");
    case EMMessageBodyTypeCmd:
        // A command has nothing to show and leaves the switch for the null text at the end.
        break;
    }
    return {};
}

QString QX_ChatMessageHelper::getFriendOrGroupShowNameWith(const QString &id, int kind) const {
    // Any kind other than 1 is taken as a person, so a circle's id passed with another kind would
    // be read as a user id.
    if (kind == 1) {
        return getCircleTitleWith(id);
    }
    return personName(id);
}

QString QX_ChatMessageHelper::getGroupShowNameWith(const QString &imGroupId) const {
    const QX_EMGroupEntity row = QX_EMGroupDB::defaultEMGroupDB()->getOnegroupListModelWithEasemobGroupId(imGroupId);
    // The row is recognised by its group id, not its name: a stored circle without a name returns
    // that empty name, and only a missing row gives the null text.
    return hasText(row.groupId) ? row.groupName : QString();
}

QString QX_ChatMessageHelper::getCircleTitleWith(const QString &imGroupId, const EMMessagePtr &newestGiven) const {
    const QX_EMGroupEntity row = QX_EMGroupDB::defaultEMGroupDB()->getOnegroupListModelWithEasemobGroupId(imGroupId);
    if (hasText(row.groupName)) {
        return row.groupName;
    }
    EMMessagePtr newest = newestGiven;
    // The conversation is looked up only when the caller gave no message and the store had no
    // name, which spares callers that draw many rows a look-up for each.
    if (!newest) {
        const EMConversationPtr conversation =
            EMClient::sharedClient()->chatManager()->getConversation(imGroupId, EMConversationTypeGroupChat, false);
        newest = conversation ? conversation->latestMessage() : EMMessagePtr();
    }
    if (newest) {
        const QVariant carried = newest->ext.value(QX_MessageFormat::kGroupName);
        // Only a real text counts. A number under this key would also convert to a string and end
        // up as the title, so the type is checked first.
        if (carried.typeId() == QMetaType::QString && hasText(carried.toString())) {
            return carried.toString();
        }
    }
    // The row can exist with an empty name, and then the circle's number still identifies it:
    // circle id 12 reads as 1000000012. Without a row the IM group id is all there is.
    if (hasText(row.groupId)) {
        return QX_MessageFormat::circleNumberForCircleId(row.groupId);
    }
    return imGroupId;
}

QVariantMap QX_ChatMessageHelper::getMessageExtent(const EMMessagePtr &message) {
    // A missing message, a missing attribute and one that is not text all reach the parser as a
    // null string, so callers need no check of their own.
    const QVariant attribute = message ? message->ext.value(QX_MessageFormat::kAttribute) : QVariant();
    return QX_MessageFormat::parseAttribute(attribute.typeId() == QMetaType::QString ? attribute.toString()
                                                                                     : QString());
}

// ---- picture list ----------------------------------------------------------------------------

QString QX_ChatMessageHelper::imageListKey(const EMMessagePtr &message, int chatKind) {
    if (!message) {
        return {};
    }
    if (chatKind == 1) {
        return message->to + QStringLiteral("images");
    }
    // The key names the other side of the chat, whichever way the message went. For current user
    // 7, a message from 7 to 9 and one from 9 to 7 both give "9images", so sent and received
    // pictures share one list.
    const QString sender = QX_MessageFormat::userIdForAccount(message->from);
    const QString peer =
        sender == QX_IMStoreSupport::currentUserId() ? QX_MessageFormat::userIdForAccount(message->to) : sender;
    return peer + QStringLiteral("images");
}

QSizeF QX_ChatMessageHelper::imageDisplaySize(const QSize &picture, const QSize &screen) {
    const double w = picture.width();
    const double h = picture.height();
    const double W = screen.width();
    const double H = screen.height();
    // The branches settle the size before the one-point minimum is applied; an empty picture size
    // skips that minimum and is returned as the branches leave it.
    const QSizeF fitted = [&]() -> QSizeF {
        // For a picture at least as wide as it is high only the width is measured: 750 x 500 on a
        // 375 x 667 screen becomes 375 x 250, while 200 x 100 keeps its size.
        if (w >= h) {
            return w >= W ? QSizeF(W, h * W / w) : QSizeF(w, h);
        }
        if (w < W && h < H) {
            return {w, h};
        }
        // Too high but narrow enough: the height is brought to the screen's and the width follows.
        // 300 x 1334 on 375 x 667 becomes 150 x 667.
        if (h >= H && w < W) {
            return {w * H / h, H};
        }
        if (h < H && w >= W) {
            return {W, h * W / w};
        }
        // Both sides reach the screen's, so the picture is fitted by height first and by width if
        // that is still too wide. 1000 x 1200 on 375 x 667 would be about 556 across, so it
        // becomes 375 x 450.
        const double across = w * H / h;
        if (across > W) {
            return {W, H * W / across};
        }
        return {across, H};
    }();
    // A picture of extreme proportions (60000 x 1 fitted to a width of 375 is 0.006 high) keeps a
    // point across, so that it shows as a line, not as nothing.
    return picture.isEmpty() ? fitted : fitted.expandedTo(QSizeF(1, 1));
}

void QX_ChatMessageHelper::addImageToImageArrayWithMessage(const EMMessagePtr &message, int chatKind,
                                                           std::function<void(bool came)> done) {
    // client_ is a QPointer and reads as null once its client is destroyed, so the shared client
    // also takes over then.
    EMClient *client = client_ ? client_.data() : EMClient::sharedClient();
    if (!message || !client || !client->chatManager()) {
        // Here `done` runs before this method returns; otherwise it runs from the download's
        // callback. Callers must be ready for both.
        if (done) {
            done(false);
        }
        return;
    }
    const std::weak_ptr<int> alive = alive_;
    client->chatManager()->downloadMessageAttachment(
        message, {}, [this, alive, chatKind, done](const EMMessagePtr &downloaded, const EMErrorOpt &error) {
            // This test has to come before any use of `this`, which the callback holds as a bare
            // pointer. When the instance is gone, `done` is not run either.
            if (alive.expired()) {
                return;
            }
            // A picture that did not come is not listed: the viewer reads its pages from files.
            if (!error) {
                addImageWithMessage(downloaded, chatKind);
            }
            // Runs after the list is written, so `done` can read the new entry. True means the
            // download reported no error, not that an entry was added: a picture already listed
            // adds none.
            if (done) {
                done(!error);
            }
        });
}

void QX_ChatMessageHelper::addImageWithMessage(const EMMessagePtr &message, int chatKind) const {
    const EMImageMessageBody *image = message ? message->bodyAs<EMImageMessageBody>() : nullptr;
    if (!image) {
        return;
    }
    const QString key = imageListKey(message, chatKind);
    UserDefaults &defaults = UserDefaults::standard();
    QVariantList list = defaults.arrayForKey(key);
    bool listed = false;
    // The local path, first in each entry, is what makes a picture the same one. Entries that are
    // not lists are passed over but kept.
    for (const QVariant &entry : std::as_const(list)) {
        if ((entry.typeId() == QMetaType::QVariantList || entry.typeId() == QMetaType::QStringList) &&
            entry.toList().value(0).toString() == image->localPath) {
            listed = true;
            break;
        }
    }
    // An empty path is never listed, as there would be no file to open. The sides are stored as
    // text, so a width of 375 is kept as "375.000000".
    if (!listed && !image->localPath.isEmpty()) {
        const QSizeF size = imageDisplaySize(image->size, QX_BaseViewController::screenSize());
        list.append(QVariant(QVariantList{image->localPath, QString::asprintf("%f", size.width()),
                                          QString::asprintf("%f", size.height())}));
    }
    defaults.setObject(key, list);
}

// ---- settings --------------------------------------------------------------------------------

bool QX_ChatMessageHelper::ifSetResivenewMessageShows() {
    // The positions in the stored list are fixed: 0 for new-message notices, 1 for friend
    // verification, 2 for strangers. Whatever writes "setMessage" must keep this order and all
    // three entries.
    return chatHelperSetting(0, true);
}

bool QX_ChatMessageHelper::ifSetResiveverIficationAddFriend() {
    return chatHelperSetting(1, false);
}

bool QX_ChatMessageHelper::ifSetResiveStrangerMessageShows() {
    return chatHelperSetting(2, true);
}

// ---- people ----------------------------------------------------------------------------------

QString QX_ChatMessageHelper::knownPersonName(const QString &userId) {
    return knownPersonName(userId, QX_EMUserBookDB::defaultUserBookDB()->getOneUserBookModelWithUserId(userId));
}

QString QX_ChatMessageHelper::knownPersonName(const QString &userId, const QX_UserBookEntity &bookRow) {
    const QString name = QX_PersonNames::known(userId, QString(), bookRow).name;
    // A null name becomes an empty one, so callers get a non-null text whether or not a source
    // names the person.
    return name.isNull() ? QString(QLatin1String("")) : name;
}

QString QX_ChatMessageHelper::personName(const QString &userId) {
    return personName(userId, QX_EMUserBookDB::defaultUserBookDB()->getOneUserBookModelWithUserId(userId));
}

QString QX_ChatMessageHelper::personName(const QString &userId, const QX_UserBookEntity &bookRow) {
    // An address is returned before any source is asked, so no look-up is made for it. The
    // overload taking a label repeats the test because callers can enter there directly.
    if (QX_MessageFormat::isAddress(userId)) {
        return userId;
    }
    return personName(userId, QX_PersonNames::known(userId, QString(), bookRow));
}

QString QX_ChatMessageHelper::personName(const QString &userId, const QX_PersonLabel &label) {
    if (QX_MessageFormat::isAddress(userId)) {
        return userId;
    }
    if (hasText(label.name)) {
        // The system's account, however a row calls it, is the brand.
        return QX_MessageFormat::isSystemSender(label.name) ? kBrandName : label.name;
    }
    // The server is asked only when no source knows the person; one who is known but has no name
    // goes straight to the number below.
    if (!label.known) {
        // Shown somewhere and named by nothing: the server is asked, and the screens follow.
        QX_PersonNames::shared()->lookUpOnce(userId);
    }
    // User id 10008 is shown as 110008. Id "0" fails the test for a positive number and reads as
    // the brand, as does an id whose account is the system's.
    const QString account = QX_MessageFormat::accountForUserId(userId);
    return TextNumber::integerValue(userId) > 0 && !QX_MessageFormat::isSystemSender(account) ? account : kBrandName;
}

QString QX_ChatMessageHelper::personImage(const QString &userId, const QX_UserBookEntity &bookRow) {
    const QString picture = QX_PersonNames::known(userId, QString(), bookRow).picture;
    return picture.isNull() ? QString(QLatin1String("")) : picture;
}

// ---- filter and gate -------------------------------------------------------------------------

bool QX_ChatMessageHelper::ifAMessageShowWithMessage(const QString &account, const EMMessagePtr &message) const {
    // The verdict rests on the sender's account and the stored rows alone; nothing in the message
    // can sway it.
    Q_UNUSED(message)
    const QString userId = QX_MessageFormat::userIdForAccount(account);
    const QX_EMIsShieldEntity shield =
        QX_EMIsShieldDB::defaultEMIsShieldDB()->getOneIsShieldModelWithEasemobUserName(userId);
    QX_EMUserBookDB *book = QX_EMUserBookDB::defaultUserBookDB();
    const QX_UserBookEntity person = book->getOneUserBookModelWithUserId(userId);
    const bool shieldRow = hasText(shield.easemobUserName);
    const bool bookRow = hasText(person.userId);
    // The flags are texts, and only "1" means yes: an empty field counts as not a friend.
    const bool isFriend = bookRow && person.isFriends == QLatin1String("1");

    // A shield row set to "1" blocks anybody. Otherwise a friend's own shield and blacklist flags
    // can still block, and a friend with neither passes even when strangers are refused. For
    // everyone else with such a row the strangers setting decides.
    if (shieldRow) {
        if (shield.isShield == QLatin1String("1")) {
            return false;
        }
        if (isFriend && person.shieldString() == QLatin1String("1")) {
            return false;
        }
        if (isFriend && person.blacklist == QLatin1String("1")) {
            return false;
        }
        if (isFriend) {
            return true;
        }
        return ifSetResiveStrangerMessageShows();
    }
    // With a user-book row and no shield row, the strangers setting is not asked. That covers
    // strangers remembered below, and senders for whom QX_ChatManager::keepWhatTheExtensionMaySay
    // added a row just before calling this filter.
    if (bookRow) {
        if (person.shieldString() == QLatin1String("1") && person.blacklist == QLatin1String("0")) {
            return false;
        }
        return person.blacklist != QLatin1String("1");
    }
    // Reached only when the sender has neither row. A refused stranger leaves no trace in the
    // book, so turning the setting on later lets their next message through.
    if (!ifSetResiveStrangerMessageShows()) {
        return false;
    }
    // An address outside this system's accounts is no person of the chat module: nothing to
    // remember it under but the conversation itself.
    if (QX_MessageFormat::isAddress(userId)) {
        return true;
    }
    // A stranger let through is remembered under the id the service vouches for, and by nothing
    // the message says: their name and picture come from what the server says of them.
    QX_UserBookEntity stranger;
    stranger.userId = userId;
    stranger.isFriends = QStringLiteral("0");
    stranger.disturb = QStringLiteral("0");
    // From the next message on, this row sends the person through the user-book branch above, so
    // turning the strangers setting off later does not by itself stop them.
    book->insertUserBookEntity(stranger);
    return true;
}

bool QX_ChatMessageHelper::ifAMessageShowWithMessage(const QString &account) const {
    const QString userId = QX_MessageFormat::userIdForAccount(account);
    const QX_EMIsShieldEntity shield =
        QX_EMIsShieldDB::defaultEMIsShieldDB()->getOneIsShieldModelWithEasemobUserName(userId);
    // Unlike the message filter, a shield row settles the matter here in both directions: with
    // isShield at "0" the call may ring without the user book being read.
    if (hasText(shield.easemobUserName)) {
        return shield.isShield != QLatin1String("1");
    }
    const QX_UserBookEntity row = QX_EMUserBookDB::defaultUserBookDB()->getOneUserBookModelWithUserId(userId);
    if (hasText(row.userId)) {
        return row.blacklist != QLatin1String("1");
    }
    // A caller with no row is judged by the setting alone and is not remembered, so asking this
    // question changes nothing in the stores.
    return ifSetResiveStrangerMessageShows();
}
