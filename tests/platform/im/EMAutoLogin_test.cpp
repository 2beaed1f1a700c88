/*
 * Follows one stored sign-in through three clients of the same service: the first signs in and
 * turns automatic sign-in on, the second starts while the account is cut off, the third once it is
 * restored. The third gets in without a password, so the failed start in between must have left
 * the record alone.
 */
#include "platform/im/EMClient.h"
#include "platform/im/EMService.h"

#include "WaitLimit.h"
#include "tests/support/ScriptedServiceNetwork.h"
#include "tests/xmppsupport/ClientSignIn.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

namespace {

class AutoLoginRecorder final : public EMClientDelegate {
public:
    // Success is noted as 0, so the waits on codes end whichever way the sign-in goes.
    void didAutoLoginWithError(const EMErrorOpt &error) override { codes.append(error ? error->code : 0); }
    QList<int> codes;
};

}  // namespace

// A server out of reach at start-up does not undo the stored sign-in; a refused one does.
TEST(EMAutoLoginTest, anUnreachableServerKeepsTheSignInForTheNextStart) {
    EMService service;
    const QString account = QStringLiteral("110009");
    ASSERT_FALSE(service.createAccount(account, QStringLiteral("pw")));
    {
        EMClient first(&service);
        ASSERT_FALSE(signInAndWait(first, account, QStringLiteral("pw")));
        first.setIsAutoLogin(true);
    }
    ScriptedServiceNetwork::of(service).drop(account);
    {
        AutoLoginRecorder events;
        EMClient offline(&service);
        offline.addDelegate(&events);
        // No error here only means that the start went well; the sign-in's outcome comes later
        // through the delegate, which is therefore added first.
        ASSERT_FALSE(offline.initializeWithOptions(EMOptions::optionsWithAppkey(QStringLiteral("org#app"))));
        ASSERT_TRUE(ui::waitUntil([&] { return !events.codes.isEmpty(); }, 10000));
        EXPECT_EQ(events.codes, QList<int>{EMErrorNetworkUnavailable});
        EXPECT_FALSE(offline.isLoggedIn());
    }
    ScriptedServiceNetwork::of(service).restore(account);
    AutoLoginRecorder events;
    EMClient again(&service);
    again.addDelegate(&events);
    ASSERT_FALSE(again.initializeWithOptions(EMOptions::optionsWithAppkey(QStringLiteral("org#app"))));
    ASSERT_TRUE(ui::waitUntil([&] { return !events.codes.isEmpty(); }, 10000));
    EXPECT_EQ(events.codes, QList<int>{0});
    EXPECT_TRUE(again.isLoggedIn());
    EXPECT_EQ(again.currentUsername(), account);
}
