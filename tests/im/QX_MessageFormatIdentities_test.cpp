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
