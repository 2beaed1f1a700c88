// The development run's messaging sample (greetings and the sample accounts' first chat) as the
// two sample accounts' phones take it in after it waited at the messaging server: each
// conversation reads in the order the sample wrote it, every message with a time after the one
// before it.
#include "XmppFixture.h"

#include "tests/xmppsupport/ClientSignIn.h"
#include "tools/devserver/lib/DevPaths.h"
#include "tools/devserver/messaging/MessagingSample.h"

#include <QTemporaryDir>

namespace {

const QString kSampleLin = QStringLiteral("110001");
const QString kSampleZhou = QStringLiteral("110002");
const QString kSampleSystem = QStringLiteral("100000");

class MessagingSampleTest : public XmppFixture {
protected:
    // The conversation's texts as the phone lists them, each after "+" when its time is later
    // than the one above it and "=" when it is not.
    static QString conversation(EMClient *c, const QString &peer) {
        const EMConversationPtr chat = c->chatManager()->getConversation(peer, EMConversationTypeChat, false);
        QString out;
        qint64 before = 0;
        for (const EMMessagePtr &m : chat ? chat->loadMessagesStartFromId({}, 20, EMMessageSearchDirectionUp)
                                          : QList<EMMessagePtr>()) {
            const auto *body = m->bodyAs<EMTextMessageBody>();
            out += (m->timestamp > before ? QStringLiteral("+") : QStringLiteral("=")) + (body ? body->text : QString());
            before = m->timestamp;
        }
        return out;
    }
    EMClient *phoneOf(const QString &account) {
        EMClient *c = client();
        const EMErrorOpt error = signInAndWait(*c, account, EMAccountRule::passwordForAccount(account));
        EXPECT_FALSE(error) << (error ? qPrintable(error->errorDescription) : "");
        return c;
    }
};

TEST_F(MessagingSampleTest, EveryConversationReadsInTheSamplesOrder) {
    open(kSampleLin);
    open(kSampleZhou);
    QTemporaryDir state;
    QString error;
    ASSERT_TRUE(MessagingSample::apply(component(), devServerDataDir() + QStringLiteral("/messaging/sample.json"),
                                       state.path(), &error))
        << error.toStdString();

    // 周远's own two questions come from his archive, 林晓's answer from what waited for him.
    const QString chat = QStringLiteral("+周六下午去打羽毛球吗？[(cool)]+我带两支拍子，体育馆三点见+好呀，我订场地");
    EMClient *zhou = phoneOf(kSampleZhou);
    EXPECT_TRUE(waitFor([&] { return conversation(zhou, kSampleLin) == chat; })) << conversation(zhou, kSampleLin).toStdString();
    EXPECT_TRUE(waitFor([&] { return conversation(zhou, kSampleSystem) == QStringLiteral("+欢迎来到 Brevanto！"); }))
        << conversation(zhou, kSampleSystem).toStdString();

    EMClient *lin = phoneOf(kSampleLin);
    EXPECT_TRUE(waitFor([&] { return conversation(lin, kSampleZhou) == chat; })) << conversation(lin, kSampleZhou).toStdString();
    EXPECT_TRUE(waitFor([&] {
        return conversation(lin, kSampleSystem) ==
               QStringLiteral("+欢迎来到 Brevanto！+在“奔跑”里排好一周课表，在“快信”里和同学保持联系。");
    })) << conversation(lin, kSampleSystem).toStdString();
}

}  // namespace
