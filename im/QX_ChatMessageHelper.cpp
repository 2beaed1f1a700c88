#include "im/QX_ChatMessageHelper.h"

#include "im/QX_EMGroupDB.h"
#include "im/QX_EMIsShieldDB.h"
#include "im/QX_EMUserBookDB.h"
#include "im/QX_IMStoreSupport.h"
#include "im/QX_MessageFormat.h"
#include "platform/foundation/UserDefaults.h"

#include <QVariantList>

namespace {

bool chatHelperSetting(int index, bool fallback) {
    const QVariantList list = UserDefaults::standard().arrayForKey(QStringLiteral("setMessage"));
    if (list.size() != 3) {
        return fallback;
    }
    return list.at(index).toString() == QLatin1String("1");
}

}  // namespace

QString QX_ChatMessageHelper::getGroupShowNameWith(const QString &imGroupId) const {
    const QX_EMGroupEntity row = QX_EMGroupDB::defaultEMGroupDB()->getOnegroupListModelWithEasemobGroupId(imGroupId);
    return QX_IMStoreSupport::hasText(row.groupId) ? row.groupName : QString();
}

bool QX_ChatMessageHelper::ifAMessageShowWithMessage(const QString &account) const {
    const QString userId = QX_MessageFormat::userIdForAccount(account);
    const QX_EMIsShieldEntity shield = QX_EMIsShieldDB::defaultEMIsShieldDB()->getOneIsShieldModelWithEasemobUserName(userId);
    if (QX_IMStoreSupport::hasText(shield.easemobUserName)) {
        return shield.isShield != QLatin1String("1");
    }
    const QX_UserBookEntity row = QX_EMUserBookDB::defaultUserBookDB()->getOneUserBookModelWithUserId(userId);
    if (QX_IMStoreSupport::hasText(row.userId)) {
        return row.blacklist != QLatin1String("1");
    }
    return ifSetResiveStrangerMessageShows();
}

bool QX_ChatMessageHelper::ifSetResivenewMessageShows() {
    return chatHelperSetting(0, true);
}

bool QX_ChatMessageHelper::ifSetResiveverIficationAddFriend() {
    return chatHelperSetting(1, false);
}

bool QX_ChatMessageHelper::ifSetResiveStrangerMessageShows() {
    return chatHelperSetting(2, true);
}
