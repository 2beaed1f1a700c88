/*
 * Drives the sign-up and password-recovery screens as a user would, by typing and tapping, and
 * checks them against a test server and a test clock. Both flows share a first step that asks for
 * a phone number and a code. Sign-up then registers and logs in, while recovery validates the code
 * with the server and sets a new password. Replies must be scripted on the server before the tap
 * that needs them, and the countdown is moved by advancing the clock. The fixture holds the
 * navigation controller and the first step, which its helpers and the tests then use.
 */
#include "tests/app/shell/ShellFixture.h"

#include "account/QX_LoginController.h"
#include "account/QX_ProtocolViewController.h"
#include "account/QX_RegistAndChangePwdController.h"
#include "account/QX_SetPwdAndNameViewController.h"
#include "app/QX_RootTabBarController.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/web/WebView.h"

#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// The successful code reply used by requestCode. Both values matter later: 246810 is what step 1
// accepts as the typed code, and ENC-1 is sent back as "cert" when recovery validates.
const QJsonObject kCodeReply{{"status", 1}, {"msg", "ok"}, {"data", QJsonObject{{"code", "246810"}, {"encryptStr", "ENC-1"}}}};
}  // namespace

class Registration : public ShellTest {
protected:
    // The base set-up comes first, then the stored flag and a fixed time. Both are in place before
    // openStep1 calls launch, so the app starts with them.
    void SetUp() override {
        ShellTest::SetUp();
        UserDefaults::standard().setString("welcome", "logined");
        Clock::setNow(QDateTime(QDate(2026, 3, 9), QTime(8, 0)));
    }

    // Launches the app, takes the window's root as the navigation controller and taps through to
    // step 1. The cast yields null if another screen is on top, so tests assert the result before
    // calling form(), which dereferences step1_.
    QX_RegistAndChangePwdController *openStep1(bool recovery) {
        launch();
        nav_ = qobject_cast<NavigationController *>(session_->window->rootViewController());
        ui::tap(recovery ? "忘记密码" : "立即注册");
        step1_ = qobject_cast<QX_RegistAndChangePwdController *>(nav_->topViewController());
        return step1_;
    }
    QX_RegistAndChangePwdView *form() { return step1_->registOrChangeView(); }
    // The notice shows; the clock moves past its 2 seconds so the next one can show.
    QString takeNotice() {
        // Joining makes one comparison check both text and count: no notice gives an empty string
        // and two give "a|b". The 2 seconds spent here also come off a running code countdown.
        const QStringList notices = ui::visibleNotices();
        Clock::advance(2000);
        return notices.join("|");
    }
    // Scripts a good reply, asks for a code and returns once the countdown has begun. It returns
    // void because the ASSERT macros need that.
    void requestCode(const QString &phone) {
        server_.on(kEntry, "appgetcode.json", kCodeReply);
        // The field holds at most 11 digits, so typing into a full one would lose the new number.
        form()->phoneTf()->clear();
        ui::type(form()->phoneTf(), phone);
        ASSERT_TRUE(form()->codeBt()->isEnabled());
        ASSERT_TRUE(ui::tap(form()->codeBt()));
        ASSERT_TRUE(ui::waitFor([&] { return !form()->isCanGetCode(); }, 5000, "code reply"));
    }

    // Both stay null until openStep1 sets them. step1_ remains usable while step 2 is on top,
    // because step 1 stays below it in the navigation stack.
    NavigationController *nav_ = nullptr;
    QX_RegistAndChangePwdController *step1_ = nullptr;
};

TEST_F(Registration, Step1LayoutAndPhoneFieldRule) {
    ASSERT_NE(openStep1(false), nullptr);
    // The form starts 64 below the top of the window and ends at 64 + 603 = 667.
    EXPECT_EQ(ui::rectInWindow(form()), QRect(0, 64, 375, 603));
    EXPECT_EQ(form()->codeBt()->geometry(), QRect(240, 76, 120, 50));
    EXPECT_EQ(form()->timeShowLab()->text(), "获取验证码");
    EXPECT_TRUE(ui::visibleTexts().contains("用户许可协议"));
    EXPECT_TRUE(ui::visibleTexts().contains("点击下一步代表同意"));
    EXPECT_FALSE(form()->codeBt()->isEnabled());
    // Ten digits leave the button disabled; the eleventh, typed next, enables it.
    ui::type(form()->phoneTf(), "1380000000");
    EXPECT_FALSE(form()->codeBt()->isEnabled());
    ui::type(form()->phoneTf(), "0");
    EXPECT_TRUE(form()->codeBt()->isEnabled());
    ui::type(form()->phoneTf(), "9");
    EXPECT_EQ(form()->phoneTf()->text(), "13800000000") << "a 12th digit is cut";
    EXPECT_TRUE(form()->codeBt()->isEnabled());
    ui::screenshot("registration_step1");
}

TEST_F(Registration, RecoveryHasNoAgreementLink) {
    ASSERT_NE(openStep1(true), nullptr);
    EXPECT_FALSE(ui::visibleTexts().contains("用户许可协议"));
}

TEST_F(Registration, CodeRequestFormAndCountdownOnTheTestClock) {
    ASSERT_NE(openStep1(false), nullptr);
    // Eleven digits are enough to enable the button, but this number fails the format check made
    // on the tap.
    ui::type(form()->phoneTf(), "12345678901");
    ASSERT_TRUE(ui::tap(form()->codeBt()));
    EXPECT_EQ(takeNotice(), "手机号码格式不正确");
    // Waits for requests still on their way, otherwise the empty list could just mean that one had
    // not arrived yet.
    ASSERT_TRUE(server_.waitUntilAllArrived());
    EXPECT_TRUE(server_.requests().isEmpty());

    requestCode("13912345678");
    const TestServer::Request request = server_.lastRequest();
    EXPECT_EQ(request.endpoint, "appgetcode.json");
    // The form is compared as a list of pairs, so the order of the fields counts as well as their
    // values.
    EXPECT_EQ(request.form, (QList<QPair<QString, QString>>{
                                {"phoneNumber", "13912345678"}, {"isValidate", "1"}, {"moduleType", "1"}}));
    EXPECT_EQ(UserDefaults::standard().stringForKey("userName"), "13912345678");
    EXPECT_EQ(step1_->code(), "246810");
    EXPECT_EQ(step1_->encryptStr(), "ENC-1");
    // The label reads 59 as soon as the reply is handled. After 59 seconds it reads 0, and one
    // more second ends the countdown, 60 seconds in total.
    EXPECT_EQ(form()->timeShowLab()->text(), "(59)后重新获取");
    EXPECT_FALSE(form()->codeBt()->isEnabled());
    // Retyping a full number would normally enable the button, so this shows that the countdown
    // overrides the length rule.
    form()->phoneTf()->clear();
    ui::type(form()->phoneTf(), "13912345678");
    EXPECT_FALSE(form()->codeBt()->isEnabled()) << "no new code during the countdown";
    Clock::advance(59000);
    EXPECT_EQ(form()->timeShowLab()->text(), "(0)后重新获取");
    Clock::advance(1000);
    EXPECT_EQ(form()->timeShowLab()->text(), "重新获取");
    EXPECT_TRUE(form()->codeBt()->isEnabled());
    EXPECT_TRUE(form()->isCanGetCode());
    // With the countdown over, the length rule applies again: ten digits disable the button.
    form()->phoneTf()->backspace();
    EXPECT_FALSE(form()->codeBt()->isEnabled());
}

TEST_F(Registration, RecoveryAsksForModuleType2AndAFailedRequestKeepsTheButton) {
    ASSERT_NE(openStep1(true), nullptr);
    server_.on(kEntry, "appgetcode.json", QJsonObject{{"status", 0}, {"msg", "该手机号未注册"}});
    ui::type(form()->phoneTf(), "13912345678");
    ASSERT_TRUE(ui::tap(form()->codeBt()));
    // Waits for the notice, not for isCanGetCode to turn false as requestCode does, since a
    // refused request starts no countdown.
    ASSERT_TRUE(ui::waitFor([] { return !ui::visibleNotices().isEmpty(); }, 5000, "notice"));
    EXPECT_EQ(takeNotice(), "该手机号未注册");
    EXPECT_EQ(server_.lastRequest().formValue("moduleType"), "2");
    EXPECT_TRUE(form()->codeBt()->isEnabled());
    EXPECT_EQ(form()->timeShowLab()->text(), "获取验证码");
}

TEST_F(Registration, NextChecksInOrder) {
    ASSERT_NE(openStep1(false), nullptr);
    struct Case {
        QString phone;
        QString code;
        QString notice;
    };
    ui::type(form()->phoneTf(), "13912345678");
    ASSERT_TRUE(ui::tap("下一步"));
    EXPECT_EQ(takeNotice(), "验证码不正确") << "before any code request";

    requestCode("13912345678");
    // The first case would also fail as a number the code was not sent to, so its notice shows
    // that the phone check runs before the code check.
    const Case cases[] = {
        {"1391234567", "246810", "手机号码不正确"},
        {"13912345679", "246810", "验证码不正确"},  // the code was asked for another number
        {"13912345678", "246811", "验证码不正确"},
        {"13912345678", "", "验证码不正确"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.phone.toStdString() + "/" + c.code.toStdString());
        form()->phoneTf()->setText(c.phone);
        form()->codeTf()->setText(c.code);
        ASSERT_TRUE(ui::tap("下一步"));
        EXPECT_EQ(takeNotice(), c.notice);
        EXPECT_EQ(nav_->topViewController(), step1_);
    }
    // The right pair still works after four refusals, which also used 8 seconds of the countdown.
    form()->phoneTf()->setText("13912345678");
    form()->codeTf()->setText("246810");
    ASSERT_TRUE(ui::tap("下一步"));
    auto *step2 = qobject_cast<QX_SetPwdAndNameViewController *>(nav_->topViewController());
    ASSERT_NE(step2, nullptr);
    EXPECT_FALSE(step2->isFindPassWord());
    EXPECT_EQ(step2->phoneNum(), "13912345678");
}

TEST_F(Registration, WithoutACodeInTheReplyNothingTypedIsTheRightCode) {
    ASSERT_NE(openStep1(false), nullptr);
    struct Reply {
        const char *name;
        QJsonObject data;
    };
    // Four successful replies that carry no usable code; the last has an empty data object. Each
    // must still start the countdown, yet leave nothing that a typed text can match.
    const Reply replies[] = {
        {"no code", QJsonObject{{"encryptStr", "ENC-1"}}},
        {"null code", QJsonObject{{"code", QJsonValue::Null}, {"encryptStr", "ENC-1"}}},
        {"empty code", QJsonObject{{"code", ""}, {"encryptStr", "ENC-1"}}},
        {"no data", QJsonObject{}},
    };
    for (const Reply &reply : replies) {
        SCOPED_TRACE(reply.name);
        server_.on(kEntry, "appgetcode.json", QJsonObject{{"status", 1}, {"msg", "ok"}, {"data", reply.data}});
        form()->phoneTf()->clear();
        ui::type(form()->phoneTf(), "13912345678");
        ASSERT_TRUE(ui::tap(form()->codeBt()));
        ASSERT_TRUE(ui::waitFor([&] { return !form()->isCanGetCode(); }, 5000, "code reply"));
        // Empty, "0" and "null" are texts a missing or null code could turn into if it were
        // converted carelessly.
        for (const QString &typed : {QString(), QStringLiteral("0"), QStringLiteral("null")}) {
            form()->codeTf()->setText(typed);
            ASSERT_TRUE(ui::tap("下一步"));
            EXPECT_EQ(takeNotice(), "验证码不正确") << typed.toStdString();
            EXPECT_EQ(nav_->topViewController(), step1_);
        }
        Clock::advance(60000);  // the countdown ends, so the next code can be asked for
    }
}

TEST_F(Registration, CountdownResumesWhenStep1ComesBack) {
    ASSERT_NE(openStep1(false), nullptr);
    requestCode("13912345678");
    form()->codeTf()->setText("246810");
    ASSERT_TRUE(ui::tap("下一步"));
    ASSERT_NE(qobject_cast<QX_SetPwdAndNameViewController *>(nav_->topViewController()), nullptr);
    // The countdown goes on while step 2 is on top: 59 - 20 = 39 on return.
    Clock::advance(20000);
    nav_->popViewController(false);
    ui::processEvents();
    EXPECT_EQ(form()->timeShowLab()->text(), "(39)后重新获取");
    Clock::advance(39000);
    EXPECT_EQ(form()->timeShowLab()->text(), "(0)后重新获取");
    Clock::advance(1000);
    EXPECT_EQ(form()->timeShowLab()->text(), "重新获取");
    EXPECT_TRUE(form()->codeBt()->isEnabled());

    // Away past the end: the button is usable again on return.
    requestCode("13912345678");
    // No code is typed here. The step relies on the field still holding 246810, which the repeated
    // reply matches.
    ASSERT_TRUE(ui::tap("下一步"));
    Clock::advance(75000);
    nav_->popViewController(false);
    ui::processEvents();
    EXPECT_EQ(form()->timeShowLab()->text(), "重新获取");
    EXPECT_TRUE(form()->codeBt()->isEnabled());
}

TEST_F(Registration, Step2ChecksThenRegistersAndLogsInToTheTabRoot) {
    ASSERT_NE(openStep1(false), nullptr);
    requestCode("13912345678");
    form()->codeTf()->setText("246810");
    ASSERT_TRUE(ui::tap("下一步"));
    auto *step2 = qobject_cast<QX_SetPwdAndNameViewController *>(nav_->topViewController());
    ASSERT_NE(step2, nullptr);
    EXPECT_TRUE(ui::visibleTexts().contains("注册"));
    QLineEdit *name = step2->formView()->nameTf();
    QLineEdit *pwd = step2->formView()->pwdTf();
    EXPECT_EQ(pwd->geometry(), QRect(15, 81, 345, 50));

    // Both fields are empty, so either check could fail; the notice shows which one runs first.
    ASSERT_TRUE(ui::tap("提交"));
    EXPECT_EQ(takeNotice(), "输入密码格式不对，应为字母与数字的组合") << "the password is checked first";
    pwd->setText("abc123");
    ASSERT_TRUE(ui::tap("提交"));
    EXPECT_EQ(takeNotice(), "姓名不能为空");
    // Sixteen characters are typed and the last one is cut.
    ui::type(name, "王小明王小明王小明王小明王小明王");
    EXPECT_EQ(name->text().size(), 15);
    name->setText("王小明");

    // Both replies are scripted before the tap because the login follows a successful registration
    // with no further input.
    server_.on(kEntry, "appreg.json", QJsonObject{{"status", 1}, {"msg", "注册成功"}});
    QJsonArray modules;
    // The module addresses point back at the test server. The chat one is the base of the group
    // list URL checked at the end.
    for (const char *module : {"lomira-schedule-mobile2", "lomira-chat-mobile2", "lomira-personal-mobile2"}) {
        modules.append(QJsonObject{{"symbol", module}, {"apiUrl", server_.moduleUrl(QString::fromLatin1(module))}});
    }
    QJsonObject login{{"status", 1},
                      {"data", QJsonObject{{"userId", "20002"},
                                           {"name", "王小明"},
                                           {"cert", "CERT-20002"},
                                           {"modules", modules}}}};
    server_.on(kEntry, "applogin.json", login);
    // Drops the earlier code request, so that index 0 is the registration and index 1 the login.
    server_.clearRequests();
    ASSERT_TRUE(ui::tap("提交"));
    // The tab root takes the window over from the sign-in screens.
    ASSERT_TRUE(ui::waitFor([&] { return qobject_cast<QX_RootTabBarController *>(session_->window->rootViewController()); },
                            5000, "tab root"));
    EXPECT_TRUE(session_->window->presentedControllers().isEmpty());
    const QList<TestServer::Request> requests = server_.requests();
    // At least two, because entering the tab root may send more requests after the login.
    ASSERT_GE(requests.size(), 2);
    EXPECT_EQ(requests[0].endpoint, "appreg.json");
    EXPECT_EQ(requests[0].form, (QList<QPair<QString, QString>>{{"phoneNumber", "13912345678"},
                                                               {"password", "abc123"},
                                                               {"realName", "王小明"},
                                                               {"areaCode", "860661"}}));
    EXPECT_EQ(requests[1].endpoint, "applogin.json");
    EXPECT_EQ(requests[1].form,
              (QList<QPair<QString, QString>>{{"phoneNumber", "13912345678"}, {"password", "abc123"}}));
    EXPECT_EQ(session_->idUser, "20002");
    EXPECT_EQ(QX_EMChatManager::defaultQX_EMChatManager()->lastGroupListUrl(),
              server_.moduleUrl("lomira-chat-mobile2") + "grouplist.json?userId=20002");
}

TEST_F(Registration, FailedRegistrationStaysOnStep2WithTheMessage) {
    ASSERT_NE(openStep1(false), nullptr);
    requestCode("13912345678");
    form()->codeTf()->setText("246810");
    ASSERT_TRUE(ui::tap("下一步"));
    auto *step2 = qobject_cast<QX_SetPwdAndNameViewController *>(nav_->topViewController());
    ASSERT_NE(step2, nullptr);
    step2->formView()->pwdTf()->setText("abc123");
    step2->formView()->nameTf()->setText("王小明");
    server_.on(kEntry, "appreg.json", QJsonObject{{"status", 0}, {"msg", "该手机号已注册"}});
    ASSERT_TRUE(ui::tap("提交"));
    ASSERT_TRUE(ui::waitFor([] { return !ui::visibleNotices().isEmpty(); }, 5000, "notice"));
    EXPECT_EQ(ui::visibleNotices(), QStringList{"该手机号已注册"});
    EXPECT_EQ(nav_->topViewController(), step2);
    // Lets late requests arrive first, so that the empty list really shows that no login followed
    // the refusal.
    ASSERT_TRUE(server_.waitUntilAllArrived());
    EXPECT_TRUE(server_.requests(kEntry, "applogin.json").isEmpty());
}

TEST_F(Registration, RecoveryValidatesThenResetsAndReturnsToLogin) {
    ASSERT_NE(openStep1(true), nullptr);
    requestCode("13800000000");
    server_.on(kEntry, "appinfovalidate.json",
               QJsonObject{{"status", 1}, {"data", QJsonObject{{"userId", "10001"}, {"encryptStr", "RESET-9"}}}});
    form()->codeTf()->setText("246810");
    ASSERT_TRUE(ui::tap("下一步"));
    // Unlike sign-up, recovery opens step 2 after a server round trip, so the test has to wait for
    // it.
    ASSERT_TRUE(ui::waitFor([&] { return qobject_cast<QX_SetPwdAndNameViewController *>(nav_->topViewController()); },
                            5000, "step 2"));
    // value(0) gives a default request if none was recorded, so the comparison below fails instead
    // of reading out of range.
    const TestServer::Request validate = server_.requests(kEntry, "appinfovalidate.json").value(0);
    // "cert" is the encryptStr of the previous reply at each stage: ENC-1 from the code request
    // goes here, and RESET-9 from this reply goes into the reset.
    EXPECT_EQ(validate.form, (QList<QPair<QString, QString>>{
                                 {"phoneNumber", "13800000000"}, {"checkCode", "246810"}, {"cert", "ENC-1"}, {"isValidate", "1"}}));

    auto *step2 = qobject_cast<QX_SetPwdAndNameViewController *>(nav_->topViewController());
    EXPECT_TRUE(step2->isFindPassWord());
    EXPECT_EQ(step2->cert(), "RESET-9");
    EXPECT_EQ(step2->userId(), "10001");
    EXPECT_TRUE(ui::visibleTexts().contains("重置密码"));
    // Recovery has no name field, so the password field sits at 16 instead of the 81 used in
    // sign-up.
    EXPECT_EQ(step2->formView()->nameTf(), nullptr);
    EXPECT_EQ(step2->formView()->pwdTf()->geometry(), QRect(15, 16, 345, 50));

    // Digits alone are refused; recovery shows a shorter notice than sign-up for the same rule.
    step2->formView()->pwdTf()->setText("123456");
    ASSERT_TRUE(ui::tap("提交"));
    EXPECT_EQ(takeNotice(), "输入密码格式不对");

    ASSERT_TRUE(ui::tap(step2->formView()->swBt()));
    EXPECT_EQ(step2->formView()->pwdTf()->echoMode(), QLineEdit::Normal);
    ASSERT_TRUE(ui::tap(step2->formView()->swBt()));
    EXPECT_EQ(step2->formView()->pwdTf()->echoMode(), QLineEdit::Password);

    server_.on(kEntry, "appresetpwd.json", QJsonObject{{"status", 1}, {"msg", "ok"}});
    step2->formView()->pwdTf()->setText("abc1234");
    ASSERT_TRUE(ui::tap("提交"));
    ASSERT_TRUE(ui::waitFor([&] { return qobject_cast<QX_LoginController *>(nav_->topViewController()); }, 5000,
                            "back at login"));
    const TestServer::Request reset = server_.requests(kEntry, "appresetpwd.json").value(0);
    EXPECT_EQ(reset.form, (QList<QPair<QString, QString>>{{"userId", "10001"}, {"password", "abc1234"}, {"cert", "RESET-9"}}));
}

TEST_F(Registration, AgreementPageOpensFromStep1) {
    ASSERT_NE(openStep1(false), nullptr);
    ASSERT_TRUE(ui::tap("用户许可协议"));
    auto *page = qobject_cast<QX_ProtocolViewController *>(nav_->topViewController());
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(ui::visibleTexts().contains("注册协议"));
    // The page the app ships shows.
    ASSERT_NE(page->webView(), nullptr);
    // The title comes from the loaded page, so a match shows that the content arrived. Loading is
    // asynchronous and gets a longer limit than the server replies.
    EXPECT_TRUE(ui::waitFor([&] { return page->webView()->title() == QStringLiteral("Brevanto 用户许可协议"); }, 30000,
                            "the agreement page"))
        << page->webView()->title().toStdString();
}
