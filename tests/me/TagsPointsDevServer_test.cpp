// The tags and points screens against the development server: the sample tags in their colours,
// adds and deletes showing in the next list, tags of another user refused, and the sample points
// history paged as the server counts it.

#include "MeFixture.h"
#include "ScrollGestures.h"

#include "me/QX_MineIntegralController.h"
#include "me/QX_MineIntegralServers.h"
#include "me/QX_MineIntegralView.h"
#include "me/tags/QX_SkillAndHobbyController.h"
#include "me/tags/QX_SkillAndHobbyServers.h"
#include "me/tags/QX_SkillAndHobbyView.h"
#include "platform/ui/AlertController.h"
#include "tools/devserver/lib/DevPaths.h"
#include "tools/devserver/lib/DevSessions.h"
#include "tools/devserver/lib/TagPointsData.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QUrlQuery>

namespace {

using namespace metest;

// Each value belongs to one sample user and is used only together with that user's id in signIn().
const QString kTagsCert10001 = QStringLiteral("dev-cert-10001-7f3a9c2e5b8d4e61");
const QString kTagsCert10002 = QStringLiteral("dev-cert-10002-2c81e4d07a9f5b36");

// Runs the real screens and services against the development server's tag and points data,
// installed on the fixture's own test server.
class TagsPointsDevServerTest : public MeTest {
protected:
    // The base fixture comes first, as the session and the server used here are its own. The total
    // of 120 is chosen to match the sample history, whose entries are added up in the paging test.
    void SetUp() override {
        MeTest::SetUp();
        signIn("10001", kTagsCert10001);
        data_.install(server_.server());
        // The points screen's total comes from the personal record, which is not under test here.
        server_.on(kPersonalModule, "querypersonalinformationv161111.json", ok(QJsonObject{{"reserve01", "120"}}));
    }
    // Both halves have to change together. The server knows the user by the stored cert and
    // compares the userId of the request with it, so changing only one of them would get the
    // requests refused.
    void signIn(const QString &user, const QString &cert) {
        session_->idUser = user;
        UserDefaults::standard().setString("cert", cert);
    }
    // Type 0 opens the skills and 1 the hobbies. The window is made on the first call only, so a
    // test can open several screens one after the other on the same stack.
    QX_SkillAndHobbyController *openTags(int type) {
        if (!window_) {
            show(new ViewController);
        }
        auto *screen = new QX_SkillAndHobbyController(type);
        nav_->pushViewController(screen, false);
        ui::spin();
        // The add button exists once the tags are drawn, which makes it the sign that the reply
        // has been handled. EXPECT and not ASSERT, because ASSERT cannot be used in a function
        // that returns a value.
        EXPECT_TRUE(ui::waitFor([screen] { return screen->skillAndHobbyView()->addImgBtn() != nullptr; }, 5000,
                                "tags drawn"));
        return screen;
    }
    static QStringList names(QX_SkillAndHobbyController *screen) {
        QStringList out;
        for (QPushButton *label : screen->skillAndHobbyView()->tagButtons()) {
            out << label->text();
        }
        return out;
    }
    // A delete through the service as the signed-in user; the reply's text or the failure text.
    QString deleteTag(const QString &endpoint, const QX_NetworkHandle::Parameters &form) {
        QX_SkillAndHobbyServers service;
        QString text;
        bool done = false;
        service.deleteSkillAndHobbyIconWithUrl(
            personalBase() + endpoint, form, [&](const QString &t) { text = QStringLiteral("ok:") + t, done = true; },
            [&](const QString &t) { text = t, done = true; });
        EXPECT_TRUE(ui::waitFor([&] { return done; }, 5000, endpoint));
        return text;
    }

    std::shared_ptr<DevSessions> sessions_ = std::make_shared<DevSessions>(devServerDataDir());
    // Has to stay below sessions_: members are initialised in the order of their declaration, and
    // this one is built from that pointer.
    TagPointsData data_{devServerDataDir(), sessions_};
};

TEST_F(TagsPointsDevServerTest, SampleTagsInSeveralColours) {
    QX_SkillAndHobbyController *skills = openTags(0);
    EXPECT_EQ(names(skills), (QStringList{"C++", "Qt", "数据结构", "英语六级", "摄影", "C#入门"}));
    QSet<QString> colours;
    for (QPushButton *label : skills->skillAndHobbyView()->tagButtons()) {
        // Takes the seven characters behind "background-color: ", so "background-color: #aabbcc;
        // ..." would give "#aabbcc". The set drops equal colours, so a size of 6 means that all
        // six tags differ.
        colours.insert(label->styleSheet().section("background-color: ", 1).left(7));
    }
    EXPECT_EQ(colours.size(), 6);
    nav_->popViewController(false);
    ui::spin();
    QX_SkillAndHobbyController *hobbies = openTags(1);
    EXPECT_EQ(names(hobbies), (QStringList{"篮球", "吉他", "长跑", "围棋"}));
    EXPECT_FALSE(ui::screenshot("tags_sample_hobbies").isEmpty());

    // The user changes before the next screen opens, since its list is requested for whoever is
    // signed in at that time.
    signIn("10002", kTagsCert10002);
    nav_->popViewController(false);
    ui::spin();
    EXPECT_EQ(names(openTags(0)), (QStringList{"会计", "Excel", "普通话二甲"}));
}

// What the screen adds and deletes is what the next list holds.
TEST_F(TagsPointsDevServerTest, AddsAndDeletesChangeTheNextList) {
    QX_SkillAndHobbyController *screen = openTags(1);
    ASSERT_TRUE(ui::tap(screen->skillAndHobbyView()->addImgBtn()));
    ui::spin();
    AlertController *alert = ui::visibleAlert();
    ASSERT_TRUE(alert && !alert->textFields().isEmpty());
    ASSERT_TRUE(ui::type(alert->textFields().first(), QStringLiteral("书法")));
    ASSERT_TRUE(ui::tapAlertAction(QStringLiteral("添加")));
    ASSERT_TRUE(ui::waitFor([&] { return names(screen).size() == 5; }, 5000, "hobby added"));
    EXPECT_EQ(names(screen).last(), QStringLiteral("书法"));
    const QList<TagPointsData::Tag> stored = data_.tags("10001", TagPointsData::Kind::Hobby);
    ASSERT_EQ(stored.size(), 5);
    // The id comes from the server's store. The screen must have taken it over from the reply, as
    // deleting the tag later needs it.
    EXPECT_EQ(stored.last().id, screen->entityArr().last().hobbyId);

    ASSERT_TRUE(ui::tap(screen->editButton()));
    ui::spin();
    // Badge 0 belongs to the first tag, 篮球, which is why the list below begins with 吉他. The badges
    // are used only after the edit button has been tapped.
    ASSERT_TRUE(ui::tap(screen->skillAndHobbyView()->badgeButtons().at(0)));
    ui::spin();
    ASSERT_TRUE(ui::tapAlertAction(QStringLiteral("确认")));
    ASSERT_TRUE(ui::waitFor([&] { return names(screen).size() == 4; }, 5000, "hobby deleted"));

    // A new screen asks the server again, so this compares what was stored and not what the old
    // screen still showed.
    nav_->popViewController(false);
    ui::spin();
    EXPECT_EQ(names(openTags(1)), (QStringList{"吉他", "长跑", "围棋", "书法"}));
}

// A tag id of another user is unknown to this one, and a request naming another user is refused.
TEST_F(TagsPointsDevServerTest, AnotherUsersTagsAreRefused) {
    // Read straight from the data, because the signed-in user could not get this id through a
    // request.
    const QString theirs = data_.tags("10002", TagPointsData::Kind::Skill).first().id;
    // Three cases: the own user with a foreign id finds no such tag; the foreign user's name is
    // refused as an invalid login, even though the tag is theirs; and the skill's id is unknown
    // among the hobbies.
    EXPECT_EQ(deleteTag("delskill.json", {{"userId", "10001"}, {"skillId", theirs}}), QStringLiteral("标签不存在"));
    EXPECT_EQ(deleteTag("delskill.json", {{"userId", "10002"}, {"skillId", theirs}}),
              QStringLiteral("登录已失效，请重新登录"));
    EXPECT_EQ(deleteTag("delhobby.json", {{"userId", "10001"}, {"hobbyId", theirs}}), QStringLiteral("标签不存在"));
    // Counted in the store, since a refusal text alone would not prove that the tag was left in
    // place.
    EXPECT_EQ(data_.tags("10002", TagPointsData::Kind::Skill).size(), 3);

    const QString mine = data_.tags("10001", TagPointsData::Kind::Skill).first().id;
    EXPECT_EQ(deleteTag("delskill.json", {{"userId", "10001"}, {"skillId", mine}}), QStringLiteral("ok:删除成功"));
    // The same request a second time: the tag is gone, so its id is now as unknown as a foreign
    // one.
    EXPECT_EQ(deleteTag("delskill.json", {{"userId", "10001"}, {"skillId", mine}}), QStringLiteral("标签不存在"));
    EXPECT_EQ(deleteTag("addskill.json", {{"userId", "10001"}, {"skill", "   "}}), QStringLiteral("参数错误"));
    EXPECT_EQ(deleteTag("addskill.json", {{"userId", "10001"}, {"skill", QString(41, QLatin1Char('x'))}}),
              QStringLiteral("参数错误"));
}

// The sample history of 23 entries comes in three pages counted by the server; a page past the
// end holds nothing.
TEST_F(TagsPointsDevServerTest, SampleHistoryInThreePages) {
    EXPECT_EQ(data_.creditCount("10001"), 23);
    show(new ViewController);
    auto *points = new QX_MineIntegralController;
    nav_->pushViewController(points, false);
    QX_MineIntegralView *view = points->integralView();
    // With ten entries a page the 23 come as 10, 10 and 3, so the list grows to 10, 20 and 23.
    // Each pull waits for the page before it.
    ASSERT_TRUE(ui::waitFor([&] { return view->dataArr().size() == 10; }, 5000, "page 1"));
    EXPECT_EQ(view->pageTotal(), 3);
    EXPECT_EQ(view->dataArr().first().creditDetail, QStringLiteral("每日签到"));
    EXPECT_EQ(view->dataArr().first().credit, QStringLiteral("+2"));
    ui::pullUp(view->integralTab());
    ASSERT_TRUE(ui::waitFor([&] { return view->dataArr().size() == 20; }, 5000, "page 2"));
    ui::pullUp(view->integralTab());
    ASSERT_TRUE(ui::waitFor([&] { return view->dataArr().size() == 23; }, 5000, "page 3"));
    EXPECT_EQ(view->dataArr().last().creditDetail, QStringLiteral("注册Brevanto"));
    EXPECT_EQ(view->dataArr().last().credit, QStringLiteral("+30"));
    int sum = 0;
    for (const QX_MineIntegralEntity &e : view->dataArr()) {
        // toInt() accepts the leading sign, so "+30" counts as 30 and a deduction would be
        // subtracted.
        sum += e.credit.toInt();
    }
    EXPECT_EQ(sum, 120) << "the entries add up to the record's total";
    ASSERT_TRUE(server_.waitUntilAllArrived());
    QStringList pages;
    for (const auto &request : server_.requests(kPersonalModule, "queryusercreditdetail.json")) {
        pages << QUrlQuery(request.query).queryItemValue("pageNow");
    }
    // Each page was asked for once and in order, and no fourth request followed the last page.
    EXPECT_EQ(pages, (QStringList{"1", "2", "3"}));

    QX_MineIntegralServers service;
    std::optional<QX_MineIntegralPage> past;
    // The screen stops at page 3, so the service is called directly. The failure callback is left
    // empty; a refused request would therefore show as a timeout of the wait below.
    service.requestMineIntegralDataWithUrl(personalBase() + "queryusercreditdetail.json?userId=10001&pageNow=4&pageSize=10",
                                           [&](const QX_MineIntegralPage &page) { past = page; }, {});
    ASSERT_TRUE(ui::waitFor([&] { return past.has_value(); }, 5000, "page 4"));
    EXPECT_EQ(past->totalPages, QStringLiteral("3"));
    EXPECT_TRUE(past->dataArr.isEmpty());
}

}  // namespace
