// The project detail: the project, then the company request; the pages as the user sees them;
// the bar for a running and an expired project; collecting with the notification only after a
// success; contacting the contact person with the card (or dialling the company); the route that
// the card carries, which opens the same project again.

#include "CooperationFixture.h"
#include "ScrollGestures.h"
#include "TextFit.h"
#include "chat/QX_EMChatMessageController.h"
#include "cooperation/QX_CooperateApplyMessageController.h"
#include "cooperation/QX_CooperateDetailController.h"
#include "app/QX_AppRoutes.h"
#include "core/QX_AppRouteTable.h"
#include "platform/foundation/DeploymentConfig.h"
#include "platform/foundation/NotificationCenter.h"
#include "uikit/QX_ImageButton.h"
#include "uikit/QX_LoadStateView.h"
#include "uikit/QX_PlaceholderTextView.h"

#include "tests/support/DialPrompt.h"
#include <QLabel>
#include <QPushButton>

namespace {

QJsonObject projectDetail(const QJsonValue &contactUserId = "25", const QString &isOverdue = "0",
                          const QString &isCollect = "0") {
    QJsonObject record{{"projectId", "7"},
                       {"companyId", "31"},
                       {"projectName", "智能灌溉系统"},
                       {"companyName", "西安云启科技有限公司"},
                       {"releaseTime", "2026-03-09 14:30:00"},
                       {"projectCycle", "6个月"},
                       {"budget", "50000"},
                       {"contactTelephone", "029-88881234"},
                       {"introduction", "为农场设计一套自动灌溉系统。"},
                       {"isOverdue", isOverdue},
                       {"isCollect", isCollect},
                       {"companyTel", "029-8888 1234"}};
    if (!contactUserId.isUndefined()) {
        record.insert("contactUserId", contactUserId);
    }
    return record;
}

QJsonObject companyDetail() {
    return QJsonObject{{"companyId", "31"},
                       {"companyName", "西安云启科技有限公司"},
                       {"industry", "计算机软件"},
                       {"companyType", "  "},
                       {"companySize", "100-499人"},
                       {"phone", "029-88881234"},
                       {"contactTelephone", "029-88881234"},
                       {"companyStreets", "陕西省西安市雁塔区科技路10号"},
                       {"website", "www.yunqi.example"},
                       {"companyProfile", "专注物联网。\n 服务农业。"}};
}

class CooperateDetailTest : public CooperationFixture {
protected:
    void SetUp() override {
        CooperationFixture::SetUp();
        QX_CooperateDetailController::registerRoute();
        DeploymentConfig::setValue(DeploymentConfig::kWebHost, "http://127.0.0.1:9/");
    }
    void TearDown() override {
        QX_AppRouteTable::unregisterRoute(QStringLiteral("QX_CooperateDetailController"));
        DeploymentConfig::reset();
        CooperationFixture::TearDown();
    }
    void serveProject(const QJsonObject &record) {
        serveCoop("projectdetails.json", okData(record));
        serve("companydetails.json", okData(companyDetail()));
    }
    QX_CooperateDetailController *openLoaded(const QJsonObject &record, const QString &projectId = "7") {
        serveProject(record);
        auto *detail = new QX_CooperateDetailController;
        detail->setProjectId(projectId);
        detail->setCompanyId("31");
        push(detail);
        waitLoaded(detail);
        return detail;
    }
    void waitLoaded(QX_CooperateDetailController *detail) {
        ui::waitFor([&] { return detail->scrollView()->cDetailView() != nullptr; }, 5000, "loaded");
        EXPECT_TRUE(server_.waitUntilAllArrived());
        waitHandled();
    }
    ViewController *top() const { return nav_->topViewController(); }
};

// The project request goes first and the company request follows its reply, with the screen's
// own ids; the pages show the texts; the title switch hides the bar on the company page.
TEST_F(CooperateDetailTest, TheProjectAndCompanyPagesAsTheUserSeesThem) {
    QX_CooperateDetailController *detail = openLoaded(projectDetail());
    EXPECT_EQ(lastQuery("projectdetails.json"), "userId=12&projectId=7");
    EXPECT_EQ(queryOf(sent("companydetails.json").last()).toString(), "companyId=31");
    const auto all = server_.requests();
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all.at(0).endpoint, "projectdetails.json");
    EXPECT_EQ(all.at(1).endpoint, "companydetails.json");
    EXPECT_FALSE(loadingShown(detail));
    const QStringList texts = ui::visibleTexts();
    for (const char *text : {"智能灌溉系统", " 14:30", "项目周期：6个月", "预算投入：50000元", "联系电话：029-88881234",
                             "项目简介", "为农场设计一套自动灌溉系统。", "申请", "收藏", "联系"}) {
        EXPECT_TRUE(texts.contains(QString::fromUtf8(text))) << text;
    }
    QX_CooperatePDetailView *page = detail->scrollView()->pDetailView();
    EXPECT_EQ(page->contentSize().height(), page->projectDLabel()->height() + 235);
    EXPECT_EQ(page->sencondView()->geometry(), QRect(0, 85, 375, 85));
    ui::screenshot("cooperation-project-page");

    ASSERT_TRUE(ui::tap(detail->segment(), detail->segment()->segmentRect(1).center().toPoint()));
    ui::spin();
    EXPECT_TRUE(detail->acnButtons()->isHidden());
    const QStringList company = ui::visibleTexts();
    for (const char *text : {"行业：计算机软件", "性质：", "规模：100-499人", "电话：029-88881234", "地址：",
                             "陕西省西安市雁塔区科技路10号", "网站：www.yunqi.example", "公司简介",
                             "专注物联网。\n服务农业。"}) {
        EXPECT_TRUE(company.contains(QString::fromUtf8(text))) << text;
    }
    QX_CooperateCDtailView *companyPage = detail->scrollView()->cDetailView();
    EXPECT_EQ(companyPage->companyALabel()->x(), 15 + companyPage->companyALabel1()->width());
    EXPECT_EQ(companyPage->sencondView()->geometry().bottom() + 1, 667 - 64);
    ui::screenshot("cooperation-company-page");
    ASSERT_TRUE(ui::tap(detail->segment(), detail->segment()->segmentRect(0).center().toPoint()));
    ui::spin();
    EXPECT_FALSE(detail->acnButtons()->isHidden());
}

// The project shows as soon as its own part is here: a company part that takes long holds no
// loading view, so 公司 and back stay live, and the company page fills when its part comes.
TEST_F(CooperateDetailTest, ASlowCompanyLeavesTheProjectLive) {
    serveCoop("projectdetails.json", okData(projectDetail()));
    serve("companydetails.json", okData(companyDetail()));
    const auto open = [this] {
        auto *detail = new QX_CooperateDetailController;
        detail->setProjectId("7");
        detail->setCompanyId("31");
        push(detail);
        return detail;
    };
    gate_->hold("companydetails.json");
    QX_CooperateDetailController *detail = open();
    ASSERT_TRUE(ui::waitFor([&] { return sent("companydetails.json").size() == 1; }));
    ASSERT_TRUE(ui::waitFor([] { return ui::visibleTexts().contains("智能灌溉系统"); }));
    EXPECT_FALSE(loadingShown(detail));
    ASSERT_TRUE(ui::tap(detail->segment(), detail->segment()->segmentRect(1).center().toPoint()));
    ui::spin();
    EXPECT_TRUE(detail->acnButtons()->isHidden()) << "on the company page";
    EXPECT_FALSE(loadingShown(detail));
    gate_->release("companydetails.json");
    ASSERT_TRUE(ui::waitFor([&] { return detail->scrollView()->cDetailView() != nullptr; }));
    ui::spin();
    EXPECT_TRUE(ui::visibleTexts().contains("行业：计算机软件"));
    EXPECT_EQ(ui::visibleNotices(), QStringList());

    // Back while the company is still on its way; its late answer finds the screen gone.
    nav_->popToRootViewController(false);
    ui::spin();
    gate_->hold("companydetails.json");
    detail = open();
    ASSERT_TRUE(ui::waitFor([&] { return sent("companydetails.json").size() == 2; }));
    ASSERT_TRUE(ui::waitFor([&] { return !loadingShown(detail); }));
    ASSERT_TRUE(ui::tap(detail->findChild<QPushButton *>("backBgBtn")));
    ui::spin();
    EXPECT_EQ(top(), home_);
    gate_->release("companydetails.json");
    ASSERT_TRUE(server_.waitUntilAllArrived());
    waitHandled();
}

// The company page while its part is on its way shows its loading sign, not a blank page; a part
// that failed (HTTP 500, refused) says so and a tap asks again. A project that failed says so on
// both pages, and a tap asks for it again.
TEST_F(CooperateDetailTest, TheCompanyPageWaitsFailsAndAsksAgainVisibly) {
    const auto open = [this] {
        auto *detail = new QX_CooperateDetailController;
        detail->setProjectId("7");
        detail->setCompanyId("31");
        push(detail);
        return detail;
    };
    for (const auto &[body, http] : {std::pair<QByteArray, int>{"{}", 500}, {R"({"status":0,"msg":"x"})", 200}}) {
        SCOPED_TRACE(body.toStdString());
        serveCoop("projectdetails.json", okData(projectDetail()));
        gate_->hold("companydetails.json");
        serveHeld("companydetails.json", body, http);
        QX_CooperateDetailController *detail = open();
        ASSERT_TRUE(ui::waitFor([] { return ui::visibleTexts().contains("智能灌溉系统"); }));
        ASSERT_TRUE(ui::tap(detail->segment(), detail->segment()->segmentRect(1).center().toPoint()));
        ui::spin();
        QX_LoadStateView *state = detail->scrollView()->companyState();
        EXPECT_EQ(state->state(), QX_LoadStateView::State::Loading);
        EXPECT_TRUE(ui::visibleTexts().contains("正在加载..."));
        EXPECT_FALSE(ui::screenshot("cooperation-company-waiting").isEmpty());
        gate_->release("companydetails.json");
        ASSERT_TRUE(ui::waitFor([&] { return state->state() == QX_LoadStateView::State::Failed; }));
        EXPECT_TRUE(state->retryButton()->isVisible());
        EXPECT_TRUE(ui::visibleTexts().contains("加载失败，点击重试"));
        EXPECT_TRUE(ui::textFitProblems(state).isEmpty());
        EXPECT_FALSE(ui::screenshot("cooperation-company-failed").isEmpty());
        serve("companydetails.json", okData(companyDetail()));
        ASSERT_TRUE(ui::tap(state->retryButton()));
        ASSERT_TRUE(ui::waitFor([] { return ui::visibleTexts().contains("行业：计算机软件"); }));
        EXPECT_FALSE(state->isVisible());
        ASSERT_TRUE(server_.waitUntilAllArrived());
        waitHandled();
        nav_->popToRootViewController(false);
        ui::spin();
        Clock::advance(3000);
        server_.clearRequests();
    }

    // The project itself failed: both pages say so, and a tap asks for it again.
    server_.on(kCoopModule, "projectdetails.json", QByteArray("{}"), 500);
    QX_CooperateDetailController *detail = open();
    QX_LoadStateView *project = detail->scrollView()->projectState();
    ASSERT_TRUE(ui::waitFor([&] { return project->state() == QX_LoadStateView::State::Failed; }));
    EXPECT_TRUE(project->retryButton()->isVisible());
    EXPECT_EQ(detail->scrollView()->companyState()->state(), QX_LoadStateView::State::Failed);
    ASSERT_TRUE(ui::waitFor([&] { return !loadingShown(detail); }));
    serveCoop("projectdetails.json", okData(projectDetail()));
    serve("companydetails.json", okData(companyDetail()));
    ASSERT_TRUE(ui::tap(project->retryButton()));
    ASSERT_TRUE(ui::waitFor([] { return ui::visibleTexts().contains("智能灌溉系统"); }));
    EXPECT_FALSE(project->isVisible());
    ASSERT_TRUE(server_.waitUntilAllArrived());
    waitHandled();
}

// A project and company written with markup and at length: every text shows as typed, whole
// (wrapped) or ending in "…", on both pages and in the bar; no headline, strike-through, link or
// picture is drawn.
TEST_F(CooperateDetailTest, MarkupAndLongTextsShowAsTyped) {
    QJsonObject record = projectDetail();
    record["projectName"] = QStringLiteral("<h1 style='color:red'>智能</h1>灌溉系统与农田物联网数据平台建设项目（一期）");
    record["budget"] = QStringLiteral("<s>100</s>");
    record["companyName"] = QStringLiteral("<a href='http://example.com/'>西安云启科技有限公司</a>第一分公司高新区办事处");
    record["projectCycle"] = QStringLiteral("<img src='/etc/hosts'>");
    record["introduction"] = QString(200, QLatin1Char('x')) + QStringLiteral("<b>结束</b>");
    QX_CooperateDetailController *detail = openLoaded(record);
    QX_CooperatePDetailView *page = detail->scrollView()->pDetailView();
    EXPECT_EQ(ui::drawnText(page->projectInputLabel()), QStringLiteral("预算投入：<s>100</s>元"));
    EXPECT_EQ(ui::drawnLines(page->projectDLabel()).join(QString()), record["introduction"].toString());
    EXPECT_EQ(ui::textFitProblems(), QStringList());
    ui::screenshot("cooperation-project-page-long-texts");
    ASSERT_TRUE(ui::tap(detail->segment(), detail->segment()->segmentRect(1).center().toPoint()));
    ui::spin();
    EXPECT_EQ(ui::textFitProblems(), QStringList());
}

// A long profile makes the page scroll, its every line inside the white block; a short one gets a
// block that reaches the bottom of the page.
TEST_F(CooperateDetailTest, TheCompanyProfileStaysInsideItsBlock) {
    for (const int lines : {1, 60}) {
        SCOPED_TRACE(lines);
        QX_CooperateEntity company;
        company.companyName = "西安云启科技有限公司";
        company.companyStreets = "陕西省西安市雁塔区科技路10号高新区软件新城云汇谷C座十层";
        company.companyProfile = QStringList(lines, "专注物联网。").join('\n');
        QX_CooperateCDtailView page(QRect(0, 0, 375, 603));
        page.cooperateCDetailViewGetDateWithEntity(company);
        const QRect block = page.sencondView()->geometry();
        EXPECT_LE(page.companyIntroDLabel()->geometry().bottom() + 1, block.height());
        EXPECT_EQ(page.contentSize().height(), block.bottom() + 1);
        if (lines == 1) {
            EXPECT_EQ(block.bottom() + 1, 603);
        } else {
            EXPECT_GT(page.contentSize().height(), 603);
        }
        // The street wraps beside its caption and the website line moves below it.
        EXPECT_GT(page.companyALabel()->height(), page.companyALabel1()->height());
        EXPECT_EQ(page.companyNetALabel()->y(), page.companyALabel()->geometry().bottom() + 1 + 5);
    }
}

// The one-line facts (性质, 规模, 电话, 网站) at any length, in English, mixed or unbroken text: each
// ends in "…" on its one line, and the next fact follows right under it, with no blank line.
TEST_F(CooperateDetailTest, LongCompanyFactsKeepOneLineEach) {
    const QStringList values = {QStringLiteral("A privately held limited liability company with foreign investment"),
                                QStringLiteral("民营 private enterprise 有限责任公司（外商投资、非独资）"),
                                QString(80, QLatin1Char('W'))};
    for (const QString &value : values) {
        SCOPED_TRACE(value.toStdString());
        QX_CooperateEntity company;
        company.companyName = QStringLiteral("西安云启科技有限公司");
        company.companyType = value;
        company.companySize = value;
        company.contactTelephone = value;
        company.companyStreets = QStringLiteral("陕西省西安市雁塔区科技路10号");
        company.website = value;
        QWidget screen;
        screen.resize(375, 603);
        auto *page = new QX_CooperateCDtailView(QRect(0, 0, 375, 603), &screen);
        page->cooperateCDetailViewGetDateWithEntity(company);
        screen.show();
        ui::spin();
        const int line = QFontMetrics(page->companyNLabel()->font()).height();
        QLabel *facts[] = {page->companyNLabel(), page->companySizeLabel(), page->comPhoneLabel()};
        for (QLabel *fact : facts) {
            EXPECT_LE(fact->height(), line + 2) << fact->text().toStdString();
            EXPECT_TRUE(ui::drawnText(fact).endsWith(QChar(0x2026))) << ui::drawnText(fact).toStdString();
        }
        EXPECT_EQ(page->companySizeLabel()->y(), page->companyNLabel()->geometry().bottom() + 1 + 5);
        EXPECT_LE(page->companyNetALabel()->height(), line + 2);
        EXPECT_EQ(ui::textFitProblems(&screen), QStringList());
        ui::screenshot(QStringLiteral("cooperation-company-long-facts"), &screen);
    }
}

// An expired project offers the collect button alone; a failed project request leaves the pages
// and the bar empty and says the project could not be had.
TEST_F(CooperateDetailTest, ExpiredAndFailedProjects) {
    QX_CooperateDetailController *expired = openLoaded(projectDetail("25", "1", "1"));
    EXPECT_EQ(expired->acnButtons()->applBtn(), nullptr);
    EXPECT_EQ(expired->acnButtons()->contactBtn(), nullptr);
    EXPECT_EQ(expired->acnButtons()->collectBtn()->title(), "取消收藏");
    EXPECT_EQ(expired->acnButtons()->collectBtn()->width(), 375);
    ui::screenshot("cooperation-expired-project");
    nav_->popToRootViewController(false);
    ui::spin();

    const struct {
        const char *what;
        QByteArray body;
        int http;
    } cases[] = {
        {"error status", R"({"status":0,"msg":"无"})", 200},
        {"status as text", R"({"status":"abc","data":{}})", 200},
        {"data a list", R"({"status":1,"data":[{"projectName":"x"}]})", 200},
        {"HTTP 500", R"({"status":1,"data":{}})", 500},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        serveCoopRaw("projectdetails.json", c.body, c.http);
        server_.clearRequests();
        auto *detail = new QX_CooperateDetailController;
        detail->setProjectId("7");
        detail->setCompanyId("31");
        push(detail);
        ASSERT_TRUE(server_.waitForRequests(1));
        waitHandled();
        EXPECT_FALSE(loadingShown(detail));
        EXPECT_EQ(detail->acnButtons()->collectBtn(), nullptr);
        EXPECT_EQ(detail->scrollView()->pDetailView(), nullptr);
        EXPECT_TRUE(sent("companydetails.json").isEmpty());
        EXPECT_EQ(takeNotice(), "网络错误！");
        nav_->popToRootViewController(false);
        ui::spin();
    }
}

// Collecting and uncollecting post their forms and "cooperateCollectionRefA" after a success
// only; a refused or failed request changes nothing and says so (the server's words first).
TEST_F(CooperateDetailTest, CollectionNotificationOnlyAfterASuccess) {
    int posted = 0;
    QObject observer;
    NotificationCenter::defaultCenter().addObserver(&observer, QStringLiteral("cooperateCollectionRefA"),
                                                    [&](const Notification &) { ++posted; });
    QX_CooperateDetailController *detail = openLoaded(projectDetail());
    struct Step {
        const char *what;
        const char *endpoint;
        QByteArray reply;
        int http;
        const char *title;
        int posted;
        const char *notice;
    };
    const QList<Step> steps{
        {"refused", "addcollect.json", R"({"status":0})", 200, "收藏", 0, "收藏失败！"},
        {"refused with the server's words", "addcollect.json", R"({"status":0,"msg":"项目已下线"})", 200, "收藏", 0,
         "项目已下线"},
        {"failed", "addcollect.json", R"({"status":1})", 500, "收藏", 0, "收藏失败！"},
        {"collected", "addcollect.json", R"({"status":1})", 200, "取消收藏", 1, ""},
        {"uncollect refused", "delcollect.json", R"({"status":"0"})", 200, "取消收藏", 1, "取消失败！"},
        {"uncollected", "delcollect.json", R"({"status":"1"})", 200, "收藏", 2, ""},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        serveCoopRaw(QString::fromLatin1(step.endpoint), step.reply, step.http);
        server_.clearRequests();
        ASSERT_TRUE(ui::tap(detail->acnButtons()->collectBtn()));
        ASSERT_TRUE(server_.waitForRequests(1));
        waitHandled();
        const auto asked = coopSent(QString::fromLatin1(step.endpoint));
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked.first().method, "POST");
        EXPECT_EQ(asked.first().form, (QList<QPair<QString, QString>>{{"userId", "12"}, {"projectId", "7"}}));
        EXPECT_EQ(detail->acnButtons()->collectBtn()->title(), QString::fromUtf8(step.title));
        EXPECT_EQ(posted, step.posted);
        EXPECT_EQ(ui::visibleNotices().join("|"), QString::fromUtf8(step.notice));
        Clock::advance(2100);
        ui::spin();
    }
    NotificationCenter::defaultCenter().removeObserver(&observer);
}

// A contact id that is no positive number (or a system account) dials the company with phone
// characters only; 25 looks up 100025 and sends the card before the chat opens.
TEST_F(CooperateDetailTest, ContactChatsWithTheContactPersonOrDialsTheCompany) {
    const struct {
        const char *name;
        QJsonValue userId;
        bool chat;
        QString dialled;
    } cases[] = {
        {"25", "25", true, ""},
        {"25 as a number", 25, true, ""},
        {"absent", QJsonValue::Undefined, false, "telprompt:02988881234"},
        {"empty", "", false, "telprompt:02988881234"},
        {"zero", "0", false, "telprompt:02988881234"},
        {"letters", "abc", false, "telprompt:02988881234"},
        {"a system account", "100", false, "telprompt:02988881234"},
    };
    server_.on(kChatModule, "searchfriends.json",
               ok(QJsonObject{{"userId", "25"}, {"name", "周远"}, {"isFriends", "0"}}));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype openedBefore = Application::shared().openedURLs().size();
        const qsizetype cardsBefore = stored(kPeer).size();
        QX_CooperateDetailController *detail = openLoaded(projectDetail(c.userId), "7");
        detail->setCompanyId("31");
        server_.clearRequests();
        ASSERT_TRUE(ui::tap(detail->acnButtons()->contactBtn()));
        if (c.chat) {
            ASSERT_TRUE(ui::waitFor([&] { return qobject_cast<QX_EMChatMessageController *>(top()) != nullptr; }));
            const auto lookUps = server_.requests(kChatModule, "searchfriends.json");
            ASSERT_EQ(lookUps.size(), 1);
            EXPECT_EQ(queryOf(lookUps.first()).queryItemValue("searchValue"), "100025");
            settle();
            const QList<EMMessagePtr> sentCards = stored(kPeer);
            ASSERT_EQ(sentCards.size(), cardsBefore + 1);
            const QVariantMap card = sentCards.last()->ext.value("fmt@fmt").toList().value(0).toMap();
            EXPECT_EQ(card.value("title").toString(), "智能灌溉系统");
            EXPECT_EQ(card.value("url").toString(),
                      "app://com.brevanto.mobile.technologicalcooperation.ui.CollectInforActivity"
                      "#QX_CooperateDetailController?projectId=7&companyId=31");
            EXPECT_FALSE(loadingShown(detail));
            ui::screenshot("cooperation-chat-card");
        } else {
            waitHandled();
            EXPECT_TRUE(server_.requests(kChatModule, "searchfriends.json").isEmpty());
            EXPECT_EQ(top(), detail);
            EXPECT_EQ(stored(kPeer).size(), cardsBefore) << "no card";
            EXPECT_EQ(ui::lastOpenedUrlSince(openedBefore), c.dialled);
            ui::cancelDialPrompt();
        }
        nav_->popToRootViewController(false);
        ui::spin();
    }
}

// A project whose contact person is the user: 联系 says the user cannot contact themself, and no
// look-up, chat, card or call follows.
TEST_F(CooperateDetailTest, ContactRefusesAProjectWhoseContactIsTheUser) {
    for (const QJsonValue &me : {QJsonValue("12"), QJsonValue(12)}) {
        SCOPED_TRACE(me.toVariant().toString().toStdString());
        const qsizetype openedBefore = Application::shared().openedURLs().size();
        QX_CooperateDetailController *detail = openLoaded(projectDetail(me), "7");
        server_.clearRequests();
        ASSERT_TRUE(ui::tap(detail->acnButtons()->contactBtn()));
        EXPECT_EQ(takeNotice(), "不能联系自己");
        ASSERT_TRUE(server_.waitUntilAllArrived());
        waitHandled();
        EXPECT_TRUE(server_.requests().isEmpty()) << "no look-up";
        EXPECT_EQ(top(), detail);
        EXPECT_FALSE(loadingShown(detail));
        EXPECT_TRUE(stored(kMe).isEmpty()) << "no card to oneself";
        EXPECT_EQ(ui::lastOpenedUrlSince(openedBefore), "");
        nav_->popToRootViewController(false);
        ui::spin();
    }
}

// Without a contact person the company's telephone is dialled as its digits, or, when the record
// holds no number, a notice says so.
TEST_F(CooperateDetailTest, ContactDialsAnOrdinaryNumberAndSaysSoWhenThereIsNone) {
    const struct {
        const char *companyTel;
        QString dialled;
        QString notice;
    } cases[] = {
        {"(029)8888-1234", "telprompt:02988881234", ""},
        {"", "", "暂无联系电话"},
        {"无", "", "暂无联系电话"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.companyTel);
        const qsizetype openedBefore = Application::shared().openedURLs().size();
        QJsonObject record = projectDetail(QJsonValue::Undefined);
        record["companyTel"] = QString::fromUtf8(c.companyTel);
        QX_CooperateDetailController *detail = openLoaded(record, "7");
        ASSERT_TRUE(ui::tap(detail->acnButtons()->contactBtn()));
        if (c.notice.isEmpty()) {
            ASSERT_TRUE(ui::waitFor([] { return ui::readAlert().present; }, 5000, "dial prompt"));
        } else {
            EXPECT_EQ(takeNotice(), c.notice);
            EXPECT_FALSE(ui::readAlert().present);
        }
        EXPECT_EQ(ui::lastOpenedUrlSince(openedBefore), c.dialled);
        ui::cancelDialPrompt();
        nav_->popToRootViewController(false);
        ui::spin();
    }
}

// The card's subtitle and picture, and the route it carries: it opens the same project and
// company again; a route with other keys or ids that are not decimal opens nothing.
TEST_F(CooperateDetailTest, TheCardsRouteOpensTheSameProject) {
    EXPECT_EQ(QX_CooperateDetailController::appRoute("7", "31"),
              "app://com.brevanto.mobile.technologicalcooperation.ui.CollectInforActivity"
              "#QX_CooperateDetailController?projectId=7&companyId=31");
    serveProject(projectDetail());
    // As the app registers its routes.
    QX_AppRouteTable::unregisterRoute(QStringLiteral("QX_CooperateDetailController"));
    QX_AppRoutes::registerAll();
    QX_BaseViewController *screen =
        QX_AppRouteTable::screenForRouteAddress(QX_CooperateDetailController::appRoute("8", "32"));
    auto *detail = qobject_cast<QX_CooperateDetailController *>(screen);
    ASSERT_NE(detail, nullptr);
    push(detail);
    waitLoaded(detail);
    EXPECT_EQ(lastQuery("projectdetails.json"), "userId=12&projectId=8");
    EXPECT_EQ(queryOf(sent("companydetails.json").last()).toString(), "companyId=32");
    for (const char *refused :
         {"app://x#QX_CooperateDetailController?projectId=7%26userId=1&companyId=31",
          "app://x#QX_CooperateDetailController?projectId=-7&companyId=31",
          "app://x#QX_CooperateDetailController?projectId=7&companyId=31&ipCooperateAddress=http://evil/"}) {
        SCOPED_TRACE(refused);
        std::unique_ptr<QX_BaseViewController> none(QX_AppRouteTable::screenForRouteAddress(QString::fromUtf8(refused)));
        EXPECT_EQ(none, nullptr);
    }
}

// A project the user has applied for says so on its bar; a second application is refused with the
// server's own words, and one the server takes marks the bar at once.
TEST_F(CooperateDetailTest, TheBarShowsAnApplicationAndARefusalGivesTheServersWords) {
    QJsonObject applied = projectDetail();
    applied.insert("isApply", "1");
    QX_CooperateDetailController *detail = openLoaded(applied);
    EXPECT_EQ(detail->acnButtons()->applBtn()->title(), "已申请");
    ui::screenshot("cooperation-project-applied");
    nav_->popToRootViewController(false);
    ui::spin();

    detail = openLoaded(projectDetail());
    EXPECT_EQ(detail->acnButtons()->applBtn()->title(), "申请");
    serveCoop("queryprojectsupplement.json", QJsonObject{{"status", 1}, {"data", QJsonObject{{"supplement", "计划"}}}});
    serveCoop("updateprojectsupplement.json", QJsonObject{{"status", 1}});
    serveCoop("addapplynew.json", QJsonObject{{"status", 0}, {"msg", "不能重复申请"}});
    ASSERT_TRUE(ui::tap(detail->acnButtons()->applBtn()));
    ui::spin();
    auto *apply = qobject_cast<QX_CooperateApplyMessageController *>(top());
    ASSERT_NE(apply, nullptr);
    waitHandled();
    ASSERT_EQ(apply->messageView()->textView()->text(), "计划");
    ASSERT_TRUE(ui::tap(apply->messageView()->applyBtn()));
    ASSERT_TRUE(ui::tapAlertAction("确定"));
    EXPECT_EQ(takeNotice(), "不能重复申请");
    EXPECT_EQ(top(), apply);
    EXPECT_EQ(detail->acnButtons()->applBtn()->title(), "申请");

    serveCoop("addapplynew.json", QJsonObject{{"status", 1}});
    ASSERT_TRUE(ui::tap(apply->messageView()->applyBtn()));
    ASSERT_TRUE(ui::tapAlertAction("确定"));
    EXPECT_EQ(takeNotice(), "申请成功！");
    ASSERT_TRUE(ui::waitFor([&] { return top() == detail; }, 5000, "back on the detail"));
    EXPECT_EQ(detail->acnButtons()->applBtn()->title(), "已申请");
}

// The company's picture is nowhere on the pages: a host that never answers for it holds nothing
// up. The loading view ends and both pages show as soon as the two replies are here.
TEST_F(CooperateDetailTest, ThePagesShowWithoutWaitingForTheCompanysPicture) {
    const QString picture = server_.moduleUrl("files") + "logo.png";
    serveHeldIn("files", "logo.png", "x");
    gate_->hold("logo.png");
    QJsonObject company = companyDetail();
    company.insert("conductFilePath", picture);
    serveCoop("projectdetails.json", okData(projectDetail()));
    serve("companydetails.json", okData(company));
    auto *detail = new QX_CooperateDetailController;
    detail->setProjectId("7");
    detail->setCompanyId("31");
    push(detail);
    ASSERT_TRUE(ui::waitFor([&] { return sent("companydetails.json").size() == 1; }));
    EXPECT_TRUE(ui::waitFor([&] { return detail->scrollView()->cDetailView() != nullptr; }, 5000, "company page"));
    EXPECT_FALSE(loadingShown(detail));
    gate_->release("logo.png");
    waitHandled();
    EXPECT_TRUE(server_.requests("files", "logo.png").isEmpty()) << "the picture is not fetched at all";
    ASSERT_TRUE(ui::tap(detail->segment(), detail->segment()->segmentRect(1).center().toPoint()));
    ui::spin();
    EXPECT_TRUE(ui::visibleTexts().contains("行业：计算机软件"));
}

}  // namespace

namespace {

// On a small and a large phone the bar stands at the window's foot: 申请 opens the application,
// whose 申请 sends it; 收藏 and 联系 answer too.
TEST_F(CooperateDetailTest, OnASmallAndALargePhoneTheBarAnswers) {
    for (const QSize phone : {QSize(320, 480), QSize(414, 736)}) {
        SCOPED_TRACE(phone.width());
        ui::setPhoneSize(phone);
        QX_CooperateDetailController *detail = openLoaded(projectDetail(QJsonValue::Undefined));  // 联系 dials
        QX_CooperateACNButtons *bar = detail->acnButtons();
        EXPECT_EQ(ui::rectInWindow(bar).bottom(), phone.height() - 1) << "the bar at the window's foot";
        EXPECT_EQ(ui::rectInWindow(bar).width(), phone.width());

        serveCoop("addcollect.json", QJsonObject{{"status", 1}});
        ASSERT_TRUE(ui::tap(bar->collectBtn()));
        ASSERT_TRUE(ui::waitFor([&] { return bar->collectBtn()->title() == "取消收藏"; }, 5000, "collected"));
        ASSERT_TRUE(ui::tap(bar->contactBtn()));
        ASSERT_TRUE(ui::waitFor([] { return ui::readAlert().present; }, 5000, "dial prompt"));
        ui::cancelDialPrompt();

        serveCoop("queryprojectsupplement.json", QJsonObject{{"status", 1}, {"data", QJsonObject{{"supplement", "计划"}}}});
        serveCoop("updateprojectsupplement.json", QJsonObject{{"status", 1}});
        serveCoop("addapplynew.json", QJsonObject{{"status", 1}});
        ASSERT_TRUE(ui::tap(bar->applBtn()));
        ui::spin();
        auto *apply = qobject_cast<QX_CooperateApplyMessageController *>(top());
        ASSERT_NE(apply, nullptr);
        waitHandled();
        ui::scrollIntoView(apply->messageView()->applyBtn());
        ASSERT_TRUE(ui::tap(apply->messageView()->applyBtn()));
        ASSERT_TRUE(ui::tapAlertAction("确定"));
        EXPECT_EQ(takeNotice(), "申请成功！");
        ASSERT_TRUE(ui::waitFor([&] { return top() == detail; }, 5000, "back on the detail"));
        EXPECT_EQ(bar->applBtn()->title(), "已申请");
        nav_->popToRootViewController(false);
        ui::spin();
    }
}

}  // namespace
