#include "XmppFixture.h"

namespace {

const QString kAnn = QStringLiteral("110001");
const QString kBen = QStringLiteral("110002");

}  // namespace

using XmppMessaging = XmppFixture;

TEST_F(XmppMessaging, aTextReachesTheOtherAccountWithItsExtension) {
    XmppEventLog benLog;
    EMClient *ann = signedIn(kAnn);
    EMClient *ben = signedIn(kBen, &benLog);
    ASSERT_TRUE(ann->isConnected());
    const EMMessageExt ext{{"fromId", "10001"}, {"fromName", "安"}};
    const EMMessagePtr m = text(kAnn, kBen, QStringLiteral("你好"), ext);
    EXPECT_FALSE(sendAndWait(ann, m));
    EXPECT_EQ(m->status, EMMessageStatusSucceed);
    ASSERT_TRUE(waitFor([&] { return benLog.messages.size() == 1; }));
    const EMMessagePtr got = benLog.messages.first();
    EXPECT_EQ(got->messageId, m->messageId);
    EXPECT_EQ(got->from, kAnn);
    EXPECT_EQ(got->bodyAs<EMTextMessageBody>()->text, QStringLiteral("你好"));
    EXPECT_EQ(got->ext, ext);
    EXPECT_TRUE(ben->chatManager()->getMessageWithMessageId(m->messageId));
}
