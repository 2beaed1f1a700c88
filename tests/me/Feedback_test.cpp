// The feedback screen: the checks in their order, the contact routed to "phone" or "email" with
// the other present and empty, the opinion sent as typed, and the close without a notice.

#include "MeFixture.h"

#include "me/about/QX_SuggestController.h"
#include "me/about/QX_SuggestView.h"
#include "tools/devserver/lib/DevPaths.h"
#include "tools/devserver/lib/DevSessions.h"
#include "tools/devserver/lib/FeedbackData.h"

#include <QLineEdit>
#include <QTest>
#include <QTextEdit>

namespace {

using namespace metest;

class FeedbackTest : public MeTest {
protected:
    QX_SuggestController *open() {
        show(new ViewController);
        screen_ = new QX_SuggestController;
        nav_->pushViewController(screen_, false);
        ui::spin();
        return screen_;
    }
    void fill(const QString &opinion, const QString &contact) {
        QTextEdit *text = screen_->suggestView()->suggestTv();
        text->clear();
        // Line breaks are typed as the return key.
        const QStringList lines = opinion.split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0) {
                QTest::keyClick(text, Qt::Key_Return);
            }
            if (!lines.at(i).isEmpty()) {
                ASSERT_TRUE(ui::type(text, lines.at(i)));
            }
        }
        QLineEdit *field = screen_->suggestView()->contactTf();
        field->clear();
        if (!contact.isEmpty()) {
            ASSERT_TRUE(ui::type(field, contact));
        }
    }
    void submit() {
        ASSERT_TRUE(ui::tap(QStringLiteral("buttonDone")));
        ui::spin();
    }

    QX_SuggestController *screen_ = nullptr;
};

TEST_F(FeedbackTest, ChecksRunInOrderAndSendNothing) {
    open();
    EXPECT_TRUE(ui::visibleTexts().contains(QStringLiteral("意见反馈")));
    EXPECT_TRUE(ui::visibleTexts().contains(QStringLiteral("提交")));
    EXPECT_TRUE(tabs_->isTabBarHidden());
    struct Case {
        const char *opinion;
        const char *contact;
        const char *notice;
    };
    const Case cases[] = {
        {" \t ", "13800000000", "提交的意见不能为空！"},
        {"很好用", "  ", "联系方式不能为空！"},
        {"很好用", " 13800000000", "你输的手机号码或邮箱格式不正确，请重新输入！"},
        {"很好用", "12800000000", "你输的手机号码或邮箱格式不正确，请重新输入！"},
        {"很好用", "138000000001", "你输的手机号码或邮箱格式不正确，请重新输入！"},
        {"很好用", "a@b.abcdef", "你输的手机号码或邮箱格式不正确，请重新输入！"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.contact);
        fill(QString::fromUtf8(c.opinion), QString::fromUtf8(c.contact));
        submit();
        EXPECT_EQ(takeNotice(), QString::fromUtf8(c.notice));
    }
    EXPECT_FALSE(ui::screenshot("feedback").isEmpty());
    ASSERT_TRUE(server_.waitUntilAllArrived());
    EXPECT_TRUE(server_.requests().isEmpty());
}

TEST_F(FeedbackTest, ContactIsRoutedAndASuccessClosesQuietly) {
    struct Case {
        const char *contact;
        const char *phone;
        const char *email;
    };
    const Case cases[] = {
        {"13800000000", "13800000000", ""},
        {"lin.xiao@example.com", "", "lin.xiao@example.com"},
    };
    int sentSoFar = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.contact);
        server_.on(kPersonalModule, "addfeedback.json", ok({}, "感谢反馈"));
        open();
        fill(QStringLiteral("  第一行\n第二行  "), QString::fromUtf8(c.contact));
        submit();
        ASSERT_TRUE(waitForSent("addfeedback.json", ++sentSoFar));
        ASSERT_TRUE(ui::waitFor([&] { return nav_->viewControllers().size() == 1; }, 5000, "closed"));
        EXPECT_EQ(formOf(sent("addfeedback.json").last()),
                  (QStringList{"userId=25", "feedbackContent=  第一行\n第二行  ", QStringLiteral("phone=") + c.phone,
                               QStringLiteral("email=") + c.email}));
        EXPECT_TRUE(ui::visibleNotices().isEmpty());
        delete window_;
        window_ = nullptr;
        ui::spin();
    }
}

TEST_F(FeedbackTest, ARefusalKeepsTheForm) {
    server_.on(kPersonalModule, "addfeedback.json", refused("提交太频繁"));
    open();
    fill(QStringLiteral("很好用"), QStringLiteral("13800000000"));
    submit();
    ASSERT_TRUE(waitForNotice(QStringLiteral("提交太频繁")));
    EXPECT_EQ(nav_->topViewController(), screen_);
    EXPECT_EQ(screen_->suggestView()->suggestTv()->toPlainText(), QStringLiteral("很好用"));
    EXPECT_EQ(screen_->suggestView()->contactTf()->text(), QStringLiteral("13800000000"));
}

}  // namespace

namespace {

using namespace metest;

const QString kFeedbackCert10001 = QStringLiteral("dev-cert-10001-7f3a9c2e5b8d4e61");

// Against the development server the opinion sent is kept with the session's user.
TEST_F(FeedbackTest, TheDevelopmentServerKeepsWhatItReceives) {
    auto sessions = std::make_shared<DevSessions>(devServerDataDir());
    FeedbackData feedback(sessions);
    feedback.install(server_.server());
    session_->idUser = QStringLiteral("10001");
    UserDefaults::standard().setString("cert", kFeedbackCert10001);
    open();
    fill(QStringLiteral("希望增加夜间模式"), QStringLiteral("linxiao@example.com"));
    submit();
    ASSERT_TRUE(ui::waitFor([&] { return nav_->viewControllers().size() == 1; }, 5000, "closed"));
    const auto received = feedback.received();
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received.first().userId, QStringLiteral("10001"));
    EXPECT_EQ(received.first().content, QStringLiteral("希望增加夜间模式"));
    EXPECT_EQ(received.first().phone, QString());
    EXPECT_EQ(received.first().email, QStringLiteral("linxiao@example.com"));
}

}  // namespace
