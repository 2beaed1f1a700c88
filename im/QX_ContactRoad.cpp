/*
 * Turns a contact's user id into a messaging account, then into a look-up URL, and hands that to
 * the installed chat entry. lookUpUrl and isSelf both rest on accountForContactUserId, so the rule
 * for which ids count stands in one place. The entry is shared by the whole process and must be
 * set before openChat can open anything.
 */
#include "im/QX_ContactRoad.h"

#include "core/QX_BaseViewController.h"
#include "im/QX_EMSettingServers.h"
#include "im/QX_MessageFormat.h"

#include <utility>

namespace {

QX_ContactRoad::ChatEntry &chatEntry() {
    static QX_ContactRoad::ChatEntry entry;
    return entry;
}

}  // namespace

void QX_ContactRoad::setChatEntry(ChatEntry entry) {
    chatEntry() = std::move(entry);
}

bool QX_ContactRoad::hasChatEntry() {
    return bool(chatEntry());
}

QString QX_ContactRoad::accountForContactUserId(const QString &contactUserId) {
    const QString id = QX_MessageFormat::idOf(contactUserId);
    if (id.isEmpty() || id == QLatin1String("0")) {
        return {};
    }
    // Id "42" gives account "100042", which is returned unless it is a system sender.
    const QString account = QX_MessageFormat::accountForUserId(id);
    return QX_MessageFormat::isSystemSender(account) ? QString() : account;
}

QString QX_ContactRoad::lookUpUrl(const QString &chatBase, const QString &me, const QString &contactUserId) {
    const QString account = accountForContactUserId(contactUserId);
    if (account.isEmpty()) {
        return {};
    }
    return QX_EMSettingServers::searchfriendsByMemberNumberUrl(chatBase, me, account, 1);
}

bool QX_ContactRoad::isSelf(const QString &me, const QString &contactUserId) {
    const QString account = accountForContactUserId(contactUserId);
    // The empty test matters: without it two ids that have no account would compare equal and
    // count as the same person.
    return !account.isEmpty() && account == accountForContactUserId(me);
}

bool QX_ContactRoad::openChat(ViewController *from, const QString &chatBase, const QString &me,
                              const QString &contactUserId, const std::optional<Card> &card,
                              std::function<void()> opened, std::function<void()> fail) {
    const QString url = lookUpUrl(chatBase, me, contactUserId);
    if (url.isEmpty()) {
        return false;
    }
    if (isSelf(me, contactUserId)) {
        if (auto *screen = qobject_cast<QX_BaseViewController *>(from)) {
            screen->showNoticeView(QString::fromUtf8(kSelfNotice));
        }
        return false;
    }
    // True is returned although nothing opens: `fail` has told the caller, whose fallback belongs
    // to the false result.
    if (!chatEntry()) {
        if (fail) {
            fail();
        }
        return true;
    }
    chatEntry()(from, url, card, std::move(opened), std::move(fail));
    return true;
}
