/*
 * Drives the number and password changes through the app's screens: a test opens a form, types,
 * taps save, then checks the requests that reached the test server, the notices shown and whether
 * the user is still signed in. The open helpers walk from the settings to a form and keep its
 * controller in number_ or password_, which the form helpers read, so a form must be opened first.
 * Server answers are registered before the tap that asks for them. Countdown and logout follow the
 * test clock and move only with Clock::advance, while replies arrive in real time and are awaited
 * with ui::waitFor.
 */
#include "SettingsFixture.h"

#include "ReplyGate.h"

#include "account/QX_AccountController.h"
#include "account/QX_LoginController.h"
#include "account/QX_ModifyNumController.h"
#include "account/QX_ModifyPwdController.h"
#include "account/QX_ModifyPwdView.h"
#include "platform/foundation/Container.h"
#include "uikit/QX_FieldButton.h"
#include "uikit/QX_KitButton.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

#include <memory>

namespace {
// The two values play different parts: code is what the user would type, while encryptStr is kept
// by the controller and comes back as the "cert" field of the number change.
const QJsonObject kSecurityCodeReply{{"status", 1}, {"msg", "验证码已发送"},
                             {"data", QJsonObject{{"code", "246810"}, {"encryptStr", "ENC-1"}}}};
using Form = QList<QPair<QString, QString>>;
}  // namespace

// Every open helper ends up in openSettings(), which launches the app afresh and clears the
// recorded requests. Use one open helper per test; request counts then start at the form's own
// first request.
class AccountSecurity : public SettingsTest {
protected:
    // Returns null when the settings can't be reached, the row can't be tapped, or the screen on
    // top is of another type, so callers must check the result.
    QX_AccountController *openAccount() {
        if (!openSettings() || !ui::tap("账号安全")) {
            return nullptr;
        }
        // Pending events run first, so that what the tap queued is done before the top of the
        // stack is read.
        ui::processEvents();
        return qobject_cast<QX_AccountController *>(meNav_->topViewController());
    }
    // Keeps the controller for numberForm(). The cast gives null if another screen is on top,
    // hence the ASSERT_NE on the result at the start of each test that uses it.
    QX_ModifyNumController *openNumber() {
        if (!openAccount() || !ui::tap("修改手机号")) {
            return nullptr;
        }
        ui::processEvents();
        number_ = qobject_cast<QX_ModifyNumController *>(meNav_->topViewController());
        return number_;
    }
    // Sets password_ only; number_ stays null, so numberForm() can't be used after this helper.
    QX_ModifyPwdController *openPassword() {
        if (!openAccount() || !ui::tap("修改密码")) {
            return nullptr;
        }
        ui::processEvents();
        password_ = qobject_cast<QX_ModifyPwdController *>(meNav_->topViewController());
        return password_;
    }
    // The server answers `endpoint` only once the test lets it; until then the user may leave.
    void holdReply(const QString &endpoint, const QByteArray &reply) {
        // The hold is set before the handler exists; the other way round, a request could be
        // answered before the gate closes.
        gate_->hold(endpoint);
        // The handler copies the shared pointer, the endpoint and the reply, because it runs after
        // this function has returned and its reference parameters may be gone. Its own share in
        // the gate keeps the gate alive while it waits.
        server_.on(kEntry, endpoint, [gate = gate_, endpoint, reply](const TestServer::Request &) {
            gate->waitWhileHeld(endpoint);
            TestServer::Reply answer;
            answer.body = reply;
            return answer;
        });
    }
    // Leaves the screen on top while its request is under way and waits until it is destroyed,
    // then lets the server answer; true once the answer has been taken in (the logout is then
    // scheduled on the clock).
    bool leaveThenLetTheServerAnswer(const QString &endpoint) {
        // A QPointer turns null when its object is deleted, which is how the wait below notices
        // the destruction.
        QPointer<ViewController> screen = meNav_->topViewController();
        meNav_->popViewController(false);
        // Releasing the answer before the screen is gone would let the live screen handle it, and
        // the test would no longer cover the case it is meant for.
        if (!ui::waitFor([&] { return screen.isNull(); }, 5000, "the screen destroyed")) {
            return false;
        }
        // The count is taken before the release. Taken after it, the logout might already be
        // included, and the wait for a higher number would time out.
        const int scheduled = Clock::scheduledCount();
        gate_->release(endpoint);
        return ui::waitFor([&] { return Clock::scheduledCount() > scheduled; }, 5000, "the reply taken in");
    }
    // Valid only between a successful openNumber() and the destruction of that screen; there is no
    // null check.
    QX_ModifyNumView *numberForm() { return number_->modifyNumView(); }
    QX_ModifyPwdView *passwordForm() { return password_->modifyPwdView(); }
    // Clearing first makes the text replace what an earlier case left behind. An empty text just
    // leaves the field empty.
    static void retype(QLineEdit *field, const QString &text) {
        field->clear();
        if (!text.isEmpty()) {
            ui::type(field, text);
        }
    }
    bool save() { return ui::tap(ui::find<QPushButton>("buttonDone")); }
    // An empty argument leaves its field empty, which lets a case table test a missing entry.
    void fillNumberForm(const QString &number, const QString &code, const QString &password) {
        retype(numberForm()->newnumTf(), number);
        retype(numberForm()->verificateTf(), code);
        retype(numberForm()->passwordTf(), password);
    }

    // Plain pointers that are not reset when a screen is popped; don't follow them once it has
    // been destroyed.
    QX_ModifyNumController *number_ = nullptr;
    QX_ModifyPwdController *password_ = nullptr;
    // Shared rather than owned outright, since the handlers made by holdReply() hold it too.
    std::shared_ptr<ReplyGate> gate_ = std::make_shared<ReplyGate>();
};

TEST_F(AccountSecurity, TwoRowsOpenTheTwoChanges) {
    QX_AccountController *account = openAccount();
    ASSERT_NE(account, nullptr);
    // The screen writes 账户 where the row that opens it writes 账号, so the two strings are not
    // interchangeable.
    EXPECT_TRUE(ui::visibleTexts().contains("账户安全"));
    EXPECT_EQ(account->accountView()->geometry(), QRect(0, 65, 375, 602));
    EXPECT_EQ(account->accountView()->modifyNumberBtn()->geometry(), QRect(0, 0, 375, 50));
    // The second row starts at 51: the 50 pixels of the first row plus a gap of 1.
    EXPECT_EQ(account->accountView()->modifyPasswordBtn()->geometry(), QRect(0, 51, 375, 50));
    ASSERT_TRUE(ui::tap("修改密码"));
    EXPECT_NE(qobject_cast<QX_ModifyPwdController *>(meNav_->topViewController()), nullptr);
    EXPECT_TRUE(ui::visibleTexts().contains("保存"));
    // Back to the account screen, where the other row can be tapped.
    meNav_->popViewController(false);
    ui::processEvents();
    ASSERT_TRUE(ui::tap("修改手机号"));
    EXPECT_NE(qobject_cast<QX_ModifyNumController *>(meNav_->topViewController()), nullptr);
}

TEST_F(AccountSecurity, NumberFormLayoutAndCodeButtonRule) {
    ASSERT_NE(openNumber(), nullptr);
    EXPECT_EQ(ui::rectInWindow(numberForm()), QRect(0, 64, 375, 603));
    EXPECT_EQ(numberForm()->oldNumLab()->text(), "已绑定的手机号为13800000000");
    EXPECT_EQ(numberForm()->newnumTf()->geometry(), QRect(10, 40, 355, 40));
    EXPECT_EQ(numberForm()->verificateTf()->geometry(), QRect(10, 90, 236, 40));
    // The code field ends at 10 + 236 = 246, and a gap of 10 puts the button at 256.
    EXPECT_EQ(numberForm()->getVerificateBtn()->geometry(), QRect(256, 90, 108, 40));
    EXPECT_EQ(numberForm()->passwordTf()->geometry(), QRect(10, 140, 355, 40));
    EXPECT_EQ(numberForm()->passwordTf()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(numberForm()->getVerificateBtn()->text(), "获取验证码");
    EXPECT_FALSE(numberForm()->getVerificateBtn()->isEnabled());
    ui::screenshot("modify_number");

    // kept is the text left in the field after typing, which differs from typed when the field
    // cuts it.
    struct Case {
        const char *typed;
        const char *kept;
        bool enabled;
    };
    const Case cases[] = {
        {"1380000000", "1380000000", false},     // 10 digits
        {"13800000001", "13800000001", true},    // 11 digits starting with 13
        {"12800000001", "12800000001", false},   // second digit 2
        {"138000000012", "13800000001", true},   // a 12th digit is cut
    };
    // The expected state alternates between disabled and enabled, so the button must react in both
    // directions as the number is edited.
    for (const Case &c : cases) {
        retype(numberForm()->newnumTf(), QString::fromLatin1(c.typed));
        EXPECT_EQ(numberForm()->newnumTf()->text(), QString::fromLatin1(c.kept)) << c.typed;
        EXPECT_EQ(numberForm()->getVerificateBtn()->isEnabled(), c.enabled) << c.typed;
    }
    // The last case left 11 digits in the field; it has to be empty for the pasted number to be
    // taken in.
    numberForm()->newnumTf()->clear();
    // Pasting inserts the whole text at once instead of key by key, so the length limit is tested
    // on a second way in.
    QApplication::clipboard()->setText("139123456789");
    numberForm()->newnumTf()->setFocus();
    numberForm()->newnumTf()->paste();
    EXPECT_EQ(numberForm()->newnumTf()->text(), "13912345678") << "a pasted 12-digit number keeps 11";
}

TEST_F(AccountSecurity, CodeRequestAndCountdownOnTheTestClock) {
    ASSERT_NE(openNumber(), nullptr);
    server_.on(kEntry, "appgetcode.json", kSecurityCodeReply);
    QPushButton *button = numberForm()->getVerificateBtn();
    ui::type(numberForm()->newnumTf(), "13912345678");
    ASSERT_TRUE(ui::tap(button));
    // Set by the tap itself, before any reply, and cleared only when the countdown ends or the
    // request fails.
    EXPECT_TRUE(numberForm()->isClicked());
    ASSERT_TRUE(server_.waitForRequests(1));
    const TestServer::Request request = server_.lastRequest();
    EXPECT_EQ(request.endpoint, "appgetcode.json");
    // Form is a list of pairs, so this comparison fixes the order of the fields as well as their
    // values.
    EXPECT_EQ(request.form, (Form{{"phoneNumber", "13912345678"}, {"isValidate", "1"}, {"moduleType", "1"}}));
    // A request that has arrived at the server says nothing about its reply, so the test waits for
    // the value the reply brings.
    ASSERT_TRUE(ui::waitFor([&] { return number_->encryptStr() == "ENC-1"; }, 5000, "code reply"));
    EXPECT_EQ(number_->code(), "246810");
    EXPECT_EQ(button->text(), "获取验证码") << "no change before the first tick";

    Clock::advance(1000);
    EXPECT_EQ(button->text(), "(59)秒后获取");
    EXPECT_FALSE(button->isEnabled());
    // The new number is valid and would enable the button at any other time; the running countdown
    // takes precedence over that rule.
    retype(numberForm()->newnumTf(), "13912345679");
    EXPECT_FALSE(button->isEnabled()) << "editing the number during the countdown changes nothing";
    // From 59, another 58 ticks lead to 1. With the first and the last second that makes 1 + 58 +
    // 1 = 60 seconds.
    Clock::advance(58000);
    EXPECT_EQ(button->text(), "(1)秒后获取");
    Clock::advance(1000);
    EXPECT_EQ(button->text(), "重新获取");
    EXPECT_TRUE(button->isEnabled());
    EXPECT_FALSE(numberForm()->isClicked());
    // The counter is back at its starting value, ready for another request.
    EXPECT_EQ(numberForm()->second(), 60);
    EXPECT_FALSE(numberForm()->hasTimer());
}

TEST_F(AccountSecurity, FailedCodeRequestShowsTheMessageAndOffersANewCodeAtOnce) {
    ASSERT_NE(openNumber(), nullptr);
    server_.on(kEntry, "appgetcode.json", QJsonObject{{"status", 0}, {"msg", "该手机号已注册"}});
    ui::type(numberForm()->newnumTf(), "13800000000");
    ASSERT_TRUE(ui::tap(numberForm()->getVerificateBtn()));
    // The flag falling back to false marks the failure as handled; the clock has not moved yet, so
    // the countdown can't have cleared it.
    ASSERT_TRUE(ui::waitFor([&] { return !numberForm()->isClicked(); }, 5000, "failure"));
    EXPECT_EQ(takeNotice(), "该手机号已注册");
    // takeNotice() has just advanced the clock by 2 seconds. A countdown still running would show
    // 58 here, so this text proves that it was stopped.
    EXPECT_EQ(numberForm()->getVerificateBtn()->text(), "重新获取");
    EXPECT_TRUE(numberForm()->getVerificateBtn()->isEnabled());
    EXPECT_TRUE(number_->encryptStr().isEmpty());
}

TEST_F(AccountSecurity, NumberSaveChecksInOrderAndSendsNothingOnAFailedCheck) {
    ASSERT_NE(openNumber(), nullptr);
    struct Case {
        const char *number;
        const char *code;
        const char *password;
        const char *notice;
    };
    // Two spaces count as no code. The password is compared with the signed-in user's, "abc123"
    // here, before anything is sent, and an empty one gets the same notice as a wrong one.
    const Case cases[] = {
        {"", "246810", "abc123", "手机号码不能为空！"},
        {"13912345678", "", "abc123", "验证码不能为空！"},
        {"13912345678", "  ", "abc123", "验证码不能为空！"},
        {"13912345678", "246810", "ABC123", "密码输入错误！"},  // case matters
        {"13912345678", "246810", "", "密码输入错误！"},
    };
    for (const Case &c : cases) {
        fillNumberForm(QString::fromUtf8(c.number), QString::fromUtf8(c.code), QString::fromUtf8(c.password));
        ASSERT_TRUE(save());
        EXPECT_EQ(takeNotice(), QString::fromUtf8(c.notice)) << c.number << "/" << c.code << "/" << c.password;
    }
    ui::processEvents();
    // Lets a request that is still on its way arrive first; otherwise the list could be empty
    // merely because it was read too early.
    ASSERT_TRUE(server_.waitUntilAllArrived());
    EXPECT_TRUE(server_.requests().isEmpty());
}

TEST_F(AccountSecurity, NumberChangeWithoutACodeRequestSendsAnEmptyCertThenLogsOutTwoSecondsLater) {
    ASSERT_NE(openNumber(), nullptr);
    server_.on(kEntry, "updatenoteusername.json", QJsonObject{{"status", 1}, {"msg", "手机号修改成功"}});
    fillNumberForm("13912345678", "246810", "abc123");
    ASSERT_TRUE(save());
    ASSERT_TRUE(server_.waitForRequests(1));
    const TestServer::Request request = server_.lastRequest();
    EXPECT_EQ(request.endpoint, "updatenoteusername.json");
    // cert is empty because no code was requested. The "CERT-1" that the fixture puts in the user
    // defaults must not be sent in its place.
    EXPECT_EQ(request.form, (Form{{"userId", "10001"},
                                  {"oldUserName", "13800000000"},
                                  {"newUserName", "13912345678"},
                                  {"checkCode", "246810"},
                                  {"cert", ""}}));
    ASSERT_TRUE(ui::waitFor([] { return !ui::visibleNotices().isEmpty(); }, 5000, "reply"));
    // Read without takeNotice(), which would advance the clock by 2 seconds and set off the logout
    // too early.
    EXPECT_EQ(ui::visibleNotices(), QStringList{"手机号修改成功"});
    // 1999 ms and then 1 more pin the logout to exactly 2000 ms: the stored user must survive the
    // first step and be gone after the second.
    Clock::advance(1999);
    EXPECT_FALSE(onLoginScreen());
    EXPECT_TRUE(QX_UserLoginEntity::unarchive().has_value());
    Clock::advance(1);
    EXPECT_TRUE(onLoginScreen());
    EXPECT_FALSE(QX_UserLoginEntity::unarchive().has_value());
    // The messaging sign-out finishes on a worker thread in real time, so reaching the login
    // screen does not mean it is done.
    EXPECT_TRUE(waitForSignOut());
}

TEST_F(AccountSecurity, NumberChangeAfterACodeSendsItsCertAndARefusalKeepsTheScreen) {
    ASSERT_NE(openNumber(), nullptr);
    server_.on(kEntry, "appgetcode.json", kSecurityCodeReply);
    server_.on(kEntry, "updatenoteusername.json", QJsonObject{{"status", 0}, {"msg", "验证码错误或已失效"}});
    ui::type(numberForm()->newnumTf(), "13912345678");
    ASSERT_TRUE(ui::tap(numberForm()->getVerificateBtn()));
    ASSERT_TRUE(ui::waitFor([&] { return number_->encryptStr() == "ENC-1"; }, 5000, "code reply"));
    // Differs on purpose from the 246810 in the reply: the form does not compare the code itself
    // but sends it and leaves the verdict to the server.
    ui::type(numberForm()->verificateTf(), "111111");
    ui::type(numberForm()->passwordTf(), "abc123");
    ASSERT_TRUE(save());
    // The code request was the first, so the second and last one is the number change.
    ASSERT_TRUE(server_.waitForRequests(2));
    EXPECT_EQ(server_.lastRequest().formValue("cert"), "ENC-1");
    ASSERT_TRUE(ui::waitFor([] { return !ui::visibleNotices().isEmpty(); }, 5000, "refusal"));
    EXPECT_EQ(takeNotice(), "验证码错误或已失效");
    // Together with the 2 seconds from takeNotice() this makes 7 seconds, well past the point
    // where an accepted change would have logged the user out.
    Clock::advance(5000);
    EXPECT_EQ(meNav_->topViewController(), number_);
    EXPECT_EQ(numberForm()->verificateTf()->text(), "111111");
    EXPECT_TRUE(QX_UserLoginEntity::unarchive().has_value());
}

TEST_F(AccountSecurity, LeavingTheScreenStopsTheCountdown) {
    ASSERT_NE(openNumber(), nullptr);
    server_.on(kEntry, "appgetcode.json", kSecurityCodeReply);
    ui::type(numberForm()->newnumTf(), "13912345678");
    ASSERT_TRUE(ui::tap(numberForm()->getVerificateBtn()));
    EXPECT_TRUE(numberForm()->hasTimer());
    QPointer<QX_ModifyNumView> form = numberForm();
    meNav_->popViewController(false);
    // Checked before events are processed, because the popped screen may be destroyed then and
    // form would turn null. The timer must therefore stop with the pop itself, not with the
    // destruction.
    EXPECT_FALSE(form->hasTimer());
    ui::processEvents();
}

TEST_F(AccountSecurity, PasswordFormLayoutAndEyeButton) {
    ASSERT_NE(openPassword(), nullptr);
    EXPECT_TRUE(ui::visibleTexts().contains("修改密码"));
    QLineEdit *oldField = passwordForm()->oldPwdTf();
    QLineEdit *newField = passwordForm()->newpwdTf();
    EXPECT_EQ(ui::rectInWindow(passwordForm()), QRect(0, 64, 375, 603));
    EXPECT_EQ(oldField->geometry(), QRect(10, 10, 355, 40));
    EXPECT_EQ(newField->geometry(), QRect(10, 60, 355, 40));
    EXPECT_EQ(oldField->placeholderText(), "请输入旧密码");
    EXPECT_EQ(newField->placeholderText(), "请输入新密码");
    EXPECT_EQ(oldField->echoMode(), QLineEdit::Password);
    EXPECT_EQ(newField->echoMode(), QLineEdit::Password);
    QX_KitButton *eye = passwordForm()->eyesBtn();
    EXPECT_EQ(eye->size(), QSize(25, 25));
    EXPECT_EQ(eye->currentState(), QX_KitButton::State::Normal);
    ASSERT_TRUE(ui::tap(eye));
    EXPECT_EQ(newField->echoMode(), QLineEdit::Normal) << "shown in clear after one tap";
    EXPECT_EQ(eye->currentState(), QX_KitButton::State::Selected);
    ui::screenshot("modify_password_shown");
    ASSERT_TRUE(ui::tap(eye));
    EXPECT_EQ(newField->echoMode(), QLineEdit::Password) << "hidden again after the second";
    EXPECT_EQ(eye->currentState(), QX_KitButton::State::Normal);
    // The eye button governs the new password only; the old one stays hidden throughout.
    EXPECT_EQ(oldField->echoMode(), QLineEdit::Password);
}

TEST_F(AccountSecurity, PasswordSaveChecksInOrderAndSendsNothingOnAFailedCheck) {
    ASSERT_NE(openPassword(), nullptr);
    struct Case {
        const char *oldPassword;
        const char *newPassword;
        const char *notice;
    };
    // Cases with two mistakes fix the order of the checks. "wrong1" with an empty new password
    // reports the empty field, so both fields are checked for content before the old password is
    // compared; "wrong1" with "abcdef" reports the old password, so the format of the new one
    // comes last.
    const Case cases[] = {
        {"", "abc456", "旧密码不能为空！"},
        {"abc123", "", "新密码不能为空！"},
        {"wrong1", "", "新密码不能为空！"},
        {"ABC123", "abc456", "旧密码输入错误！"},
        {"wrong1", "abcdef", "旧密码输入错误！"},
        {"abc123", "abcdef", "请输入由6-18位数字和字母组合的新密码"},     // letters only
        {"abc123", "123456", "请输入由6-18位数字和字母组合的新密码"},     // digits only
        {"abc123", "abc12", "请输入由6-18位数字和字母组合的新密码"},      // five
        {"abc123", "abcdefghij123456789", "请输入由6-18位数字和字母组合的新密码"},  // nineteen
    };
    for (const Case &c : cases) {
        retype(passwordForm()->oldPwdTf(), QString::fromLatin1(c.oldPassword));
        retype(passwordForm()->newpwdTf(), QString::fromLatin1(c.newPassword));
        ASSERT_TRUE(save());
        EXPECT_EQ(takeNotice(), QString::fromUtf8(c.notice)) << c.oldPassword << "/" << c.newPassword;
    }
    ui::processEvents();
    ASSERT_TRUE(server_.waitUntilAllArrived());
    EXPECT_TRUE(server_.requests().isEmpty());
}

TEST_F(AccountSecurity, PasswordChangeIsSentAndLogsOutTwoSecondsLaterEvenAfterLeaving) {
    ASSERT_NE(openPassword(), nullptr);
    server_.on(kEntry, "updatenotepwd.json", QJsonObject{{"status", 1}, {"msg", "密码修改成功"}});
    ui::type(passwordForm()->oldPwdTf(), "abc123");
    ui::type(passwordForm()->newpwdTf(), "abc456");
    ASSERT_TRUE(save());
    ASSERT_TRUE(server_.waitForRequests(1));
    const TestServer::Request request = server_.lastRequest();
    EXPECT_EQ(request.endpoint, "updatenotepwd.json");
    EXPECT_EQ(request.form, (Form{{"userId", "10001"}, {"pwd", "abc123"}, {"newPwd", "abc456"}}));
    ASSERT_TRUE(ui::waitFor([] { return !ui::visibleNotices().isEmpty(); }, 5000, "reply"));
    EXPECT_EQ(ui::visibleNotices(), QStringList{"密码修改成功"});

    // Leaving at once does not keep the user signed in with the old stored password.
    meNav_->popViewController(false);
    // Gives the popped screen the chance to be torn down before the clock moves, so the logout
    // can't lean on it.
    ui::processEvents();
    Clock::advance(2000);
    EXPECT_TRUE(onLoginScreen());
    EXPECT_FALSE(QX_UserLoginEntity::unarchive().has_value());
    EXPECT_TRUE(session_->idUser.isNull());
    EXPECT_TRUE(waitForSignOut());
}

// A change the server took without a word still says it was made, before the sign-out.
TEST_F(AccountSecurity, APasswordChangeTakenWithoutWordsSaysItInTheScreensOwn) {
    ASSERT_NE(openPassword(), nullptr);
    // With no msg in the reply, the notice has to come from the app's own text.
    server_.on(kEntry, "updatenotepwd.json", QJsonObject{{"status", 1}});
    ui::type(passwordForm()->oldPwdTf(), "abc123");
    ui::type(passwordForm()->newpwdTf(), "abc456");
    ASSERT_TRUE(save());
    ASSERT_TRUE(ui::waitFor([] { return !ui::visibleNotices().isEmpty(); }, 5000, "reply"));
    EXPECT_EQ(ui::visibleNotices(), QStringList{"修改成功"});
    Clock::advance(2000);
    EXPECT_TRUE(onLoginScreen());
    EXPECT_TRUE(waitForSignOut());
}

TEST_F(AccountSecurity, PasswordRefusedOrFailedKeepsTheUserSignedIn) {
    ASSERT_NE(openPassword(), nullptr);
    server_.on(kEntry, "updatenotepwd.json", QJsonObject{{"status", 0}, {"msg", "原密码错误"}});
    ui::type(passwordForm()->oldPwdTf(), "abc123");
    ui::type(passwordForm()->newpwdTf(), "abc456");
    ASSERT_TRUE(save());
    ASSERT_TRUE(ui::waitFor([] { return !ui::visibleNotices().isEmpty(); }, 5000, "refusal"));
    // Moves the first notice off the screen; otherwise the next wait for a visible notice would
    // end at once on the old one.
    EXPECT_EQ(takeNotice(), "原密码错误");
    // Takes the place of the refusal for the next request. The body is not JSON and the status is
    // 503, so the user gets the general failure notice and not the server's text.
    server_.on(kEntry, "updatenotepwd.json", QByteArray("down"), 503, "text/plain");
    // Nothing is typed again: the fields keep their text after a refusal, so the same change can
    // be sent once more.
    ASSERT_TRUE(save());
    ASSERT_TRUE(ui::waitFor([] { return !ui::visibleNotices().isEmpty(); }, 5000, "failure"));
    EXPECT_EQ(takeNotice(), "数据请求失败！");
    Clock::advance(3000);
    EXPECT_EQ(meNav_->topViewController(), password_);
    EXPECT_TRUE(QX_UserLoginEntity::unarchive().has_value());
    EXPECT_EQ(passwordForm()->newpwdTf()->text(), "abc456");
}

TEST_F(AccountSecurity, AcceptedPasswordChangeLogsOutEvenWhenTheScreenWasLeftDuringTheRequest) {
    ASSERT_NE(openPassword(), nullptr);
    holdReply("updatenotepwd.json", R"({"status":1,"msg":"密码修改成功"})");
    ui::type(passwordForm()->oldPwdTf(), "abc123");
    ui::type(passwordForm()->newpwdTf(), "abc456");
    ASSERT_TRUE(save());
    // The request must have reached the server before the screen is left, so that the change is
    // truly under way. A held request counts as arrived.
    ASSERT_TRUE(server_.waitForRequests(1));
    // The server may accept the change after the user has gone back.
    ASSERT_TRUE(leaveThenLetTheServerAnswer("updatenotepwd.json"));
    // The reply has been taken in, but the clock has stood still since, so the logout is scheduled
    // and not yet due.
    EXPECT_FALSE(onLoginScreen());
    Clock::advance(2000);
    EXPECT_TRUE(onLoginScreen());
    EXPECT_FALSE(QX_UserLoginEntity::unarchive().has_value()) << "the old password no longer signs in";
    EXPECT_TRUE(waitForSignOut());
}

TEST_F(AccountSecurity, AcceptedNumberChangeLogsOutEvenWhenTheScreenWasLeftDuringTheRequest) {
    ASSERT_NE(openNumber(), nullptr);
    holdReply("updatenoteusername.json", R"({"status":1,"msg":"手机号修改成功"})");
    fillNumberForm("13912345678", "246810", "abc123");
    ASSERT_TRUE(save());
    ASSERT_TRUE(server_.waitForRequests(1));
    // From here on number_ points to a destroyed controller, so the form helpers must not be
    // called again. The logout has to come from something that outlives the screen.
    ASSERT_TRUE(leaveThenLetTheServerAnswer("updatenoteusername.json"));
    Clock::advance(2000);
    EXPECT_TRUE(onLoginScreen());
    EXPECT_FALSE(QX_UserLoginEntity::unarchive().has_value());
    EXPECT_TRUE(waitForSignOut());
}
