#include "im/QX_EMChatManager.h"
#include "im/QX_EMGroupMemberEntity.h"
#include "im/QX_EMMessageExtEntity.h"
#include "im/QX_MessageFormat.h"
#include "im/QX_UserBookEntity.h"

#include <gtest/gtest.h>

// Ids arrive from the server and from other people's messages; an id at the end of the 64-bit
// range (or far beyond it) must still give an account, a circle number and back, never overflow.
TEST(MessageFormatIdentities, IdsAtTheEndsOfTheRangeStayThere) {
    struct Case {
        const char *id;
        const char *account;
        const char *circleNumber;
        const char *userOfAccount;
    };
    const Case cases[] = {
        {"25", "100025", "1000000025", "-99975"},
        {"9223372036854775807", "9223372036854775807", "9223372036854775807", "9223372036854675807"},
        {"99999999999999999999999", "9223372036854775807", "9223372036854775807", "9223372036854675807"},
        {"-9223372036854775808", "-9223372036854675808", "-9223372035854775808", "-9223372036854775808"},
        {"-99999999999999999999999", "-9223372036854675808", "-9223372035854775808", "-9223372036854775808"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        const QString id = QString::fromLatin1(c.id);
        EXPECT_EQ(QX_MessageFormat::accountForUserId(id), QLatin1String(c.account));
        EXPECT_EQ(QX_MessageFormat::circleNumberForCircleId(id), QLatin1String(c.circleNumber));
        EXPECT_EQ(QX_MessageFormat::userIdForAccount(id), QLatin1String(c.userOfAccount));
        // Every other place that shows or builds an account uses the same rule.
        EXPECT_EQ(QX_EMChatManager::accountForUserId(id), QLatin1String(c.account));
        QX_UserBookEntity person;
        person.userId = id;
        EXPECT_EQ(person.memberNumber(), QLatin1String(c.account));
        QX_EMGroupMemberEntity member;
        member.userId = id;
        EXPECT_EQ(member.nameString(), QLatin1String(c.account));
        const QX_EMMessageExtEntity ext =
            QX_EMMessageExtEntity::fromExt({{QStringLiteral("attribute"), QStringLiteral("1;;;%1;x").arg(id)}});
        EXPECT_EQ(ext.fromToId, QLatin1String(c.userOfAccount));
    }
}

// Someone outside this system's accounts has no number: the address is its account and user id
// both ways, so nothing is kept, titled or answered under a number made from it.
TEST(MessageFormatIdentities, AnAddressIsItsOwnAccountAndUserId) {
    for (const char *address : {"alice@localhost", "bob@example.org", "100000@elsewhere"}) {
        SCOPED_TRACE(address);
        const QString text = QString::fromLatin1(address);
        EXPECT_TRUE(QX_MessageFormat::isAddress(text));
        EXPECT_EQ(QX_MessageFormat::accountForUserId(text), text);
        EXPECT_EQ(QX_MessageFormat::userIdForAccount(text), text);
        EXPECT_FALSE(QX_MessageFormat::isSystemSender(text));
    }
    EXPECT_FALSE(QX_MessageFormat::isAddress(QStringLiteral("110001")));
}

// A band is drawn only for whoever may put it there: the system's notice from a system account, a
// revocation notice under the key this device gives the ones it puts in place of a revoked
// message (no received message is kept under such a key).
TEST(MessageFormatIdentities, SystemBandsComeOnlyFromWhoMayGiveThem) {
    const QString notice = QStringLiteral("xtxx@xtxx;{\"msgType\":\"txt\"}");
    const QString revocation = QStringLiteral("REVOKE_FLAG;周远回撤一条消息");
    const QString made = QX_MessageFormat::revokeNoticeKey();
    EXPECT_TRUE(QX_MessageFormat::isRevokeNoticeKey(made));
    EXPECT_NE(made, QX_MessageFormat::revokeNoticeKey());
    struct Case {
        const char *what;
        QString text;
        QString from;
        QString key;
        bool band;
    };
    const Case cases[] = {
        {"notice from 100000", notice, "100000", "m1", true},
        {"notice from 100100", notice, "100100", "m1", true},
        {"notice from a member", notice, "110002", "m1", false},
        {"notice from an address", notice, "100000@elsewhere", "m1", false},
        {"revocation put here", revocation, "110002", made, true},
        {"revocation text from a member", revocation, "110002", "m1", false},
        {"revocation text from the system, not put here", revocation, "100000", "m1", false},
        {"plain text", QStringLiteral("你好"), "100000", made, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(QX_MessageFormat::isSystemNoticeMessage(c.text, c.from, c.key), c.band) << c.what;
    }
}
