// The ask-to-buy release form: its rows, the typing rules (title budget, no-break spaces, price
// rule, description length), the six save checks in order, the exact "addbuy.json" and
// "updatebuy.json" forms with the stored user's name, the edit road, the school choice and the
// leave questions.

#include "TradeFixture.h"
#include "TextFit.h"
#include "TradeReleaseFixture.h"

#include "core/QX_UserLoginEntity.h"
#include "core/refdb/QX_SchoolEntity.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Keyboard.h"
#include "trade/release/QX_TradeMyReleaseBuyViewController.h"
#include "uikit/QX_FieldButton.h"
#include "uikit/QX_PlaceholderTextView.h"
#include "uikit/QX_SelectedView.h"

#include <QLineEdit>
#include <QTest>

namespace {

using namespace tradetest;
using Form = QList<QPair<QString, QString>>;

// Fixture for the buy form's tests. Each test calls open(), which pushes a fresh controller on
// nav_ and points screen_ at it. Input then goes through the ui helpers, and the requests are read
// back from server_. reloads_ counts the "reloadBuyData" notifications, which show that a save
// succeeded. Once a screen has been popped, screen_ is just compared as an address or replaced by
// the next open().
class TradeReleaseBuyTest : public TradeTest {
public:
    // The base fixture is set up first. The stored user must exist before a form opens, because
    // the requests carry its id and name.
    void SetUp() override {
        TradeTest::SetUp();
        NotificationCenter::defaultCenter().addObserver(&observer_, "reloadBuyData",
                                                        [this](const Notification &) { ++reloads_; });
        storeUserName("林晓");
    }
    // The observer's callback captures this, so it is removed before the fixture goes away. The
    // keyboard language is shared state which one test switches, so it is put back to English for
    // the next one.
    void TearDown() override {
        NotificationCenter::defaultCenter().removeObserver(&observer_);
        ui::useEnglishKeyboard();
        TradeTest::TearDown();
    }

    // Writes a whole user record with the fixed id 12, which the expected forms repeat as userId.
    // A failed ASSERT here ends this helper but not the test that called it, and the same holds
    // for the other helpers.
    static void storeUserName(const QString &name) {
        QX_UserLoginEntity user;
        user.userId = "12";
        user.name = name;
        ASSERT_TRUE(user.archive());
    }

    // An empty buyId opens the form for a new post; a filled one makes it load that post and save
    // through "updatebuy.json". The id is set before the push so that the screen already has it
    // when it appears.
    void open(const QString &buyId = QString()) {
        screen_ = new QX_TradeMyReleaseBuyViewController;
        screen_->setBuyId(buyId);
        nav_->pushViewController(screen_, false);
        ui::spin();
    }
    QX_TradeMyReleaseBuyView *form() const { return screen_->releaseBuyView(); }

    // A complete form: title, price, category by the sheet, school and address by the choosers.
    void fill(const QString &title = "  test 自行车 ", const QString &price = "120") {
        // Typing adds to what the field holds, so an empty title leaves a loaded one as it is. The
        // default title and the description carry outer spaces on purpose: the expected request
        // has both trimmed.
        ASSERT_TRUE(ui::type(form()->titleField(), title));
        ASSERT_TRUE(ui::type(form()->priceField(), price));
        chooseCategory("文体户外");
        // The school has to come before the place: without a school the address row answers with a
        // notice, and choosing another school empties the address.
        chooseSchool(screen_, "西安交通大学", "西安市");
        choosePlace(screen_, "咸宁西路28号", 34.25, 108.98);
        ASSERT_TRUE(ui::type(form()->introduceTv(), " 要九成新 "));
    }
    void chooseCategory(const QString &name) {
        ASSERT_TRUE(ui::tap(form()->row(QX_TradeMyReleaseBuyView::kClassTag)));
        ui::spin();
        EXPECT_TRUE(ui::visibleTexts().contains("请选择商品类别"));
        // The sheet is driven by position, so the name is looked up in the form's own category
        // list. A name missing from that list would give -1.
        pickInSheet(form()->selectedView(), QX_TradeMyReleaseBuyView::categoryNames().indexOf(name));
    }
    // Returns after one spin without waiting for the server's reply. Callers that expect a request
    // wait for its effect themselves.
    void save() {
        ASSERT_TRUE(ui::tap(QStringLiteral("保存")));
        ui::spin();
    }

    QObject observer_;
    int reloads_ = 0;
    QX_TradeMyReleaseBuyViewController *screen_ = nullptr;
};

TEST_F(TradeReleaseBuyTest, TheFormShowsItsRowsAndTheCategorySheet) {
    open();
    const QStringList texts = ui::visibleTexts();
    for (const char *text : {"求购", "取消", "保存", "标题", "期望价格", "元", "商品类别", "学校", "地址", "商品描述",
                             "请介绍商品要求（200字以内)"}) {
        EXPECT_TRUE(texts.contains(QString::fromUtf8(text))) << text;
    }
    // The loop relies on the row tags being consecutive. The row one tag after the title lies at y
    // 50 and is 49 high, which leaves one point free before the next row at y 100.
    for (int tag = QX_TradeMyReleaseBuyView::kTitleTag; tag <= QX_TradeMyReleaseBuyView::kSchoolAddsTag; ++tag) {
        EXPECT_EQ(form()->row(tag)->geometry(), QRect(0, (tag - QX_TradeMyReleaseBuyView::kTitleTag) * 50, 375, 49));
    }
    // The title is typed in place and shows no image at its right, while the school, which is
    // picked on a chooser, does.
    EXPECT_FALSE(form()->row(QX_TradeMyReleaseBuyView::kTitleTag)->rightImg()->isVisible());
    EXPECT_TRUE(form()->row(QX_TradeMyReleaseBuyView::kSchoolTag)->rightImg()->isVisible());
    ASSERT_TRUE(ui::tap(form()->row(QX_TradeMyReleaseBuyView::kClassTag)));
    ui::spin();
    ASSERT_TRUE(form()->selectedView());
    EXPECT_TRUE(ui::visibleTexts().contains("请选择商品类别"));
    EXPECT_FALSE(ui::screenshot("trade-release-buy-category-sheet").isEmpty());
    // The sheet is completed without picking anything, so the text checked next comes from the
    // sheet's starting position. fill() then replaces it with another category.
    ASSERT_TRUE(ui::tap(form()->selectedView()->completeButton()));
    ui::spin();
    EXPECT_EQ(form()->classField()->text(), "图书/音像") << "the blank field starts on the first category";
    fill();
    EXPECT_FALSE(ui::screenshot("trade-release-buy-filled").isEmpty());
    EXPECT_EQ(form()->schoolField()->text(), "西安交通大学");
    EXPECT_EQ(form()->schoolAddsField()->text(), "咸宁西路28号");
}

// On every phone the category sheet lies at the bottom of the window with all above it dimmed
// and blocked, and still gives its choice.
TEST_F(TradeReleaseBuyTest, TheCategorySheetLiesAtTheBottomOfTheWindowOnEveryPhone) {
    for (const QSize size : {QSize(320, 480), QSize(375, 667), QSize(414, 736)}) {
        SCOPED_TRACE(size.width());
        // The size is set before the form opens, so the form and its sheet are laid out for this
        // phone from the start.
        ui::setPhoneSize(size);
        open();
        ASSERT_TRUE(ui::tap(form()->row(QX_TradeMyReleaseBuyView::kClassTag)));
        ui::spin();
        expectSheetOverTheWindow(form()->selectedView(), form());
        ui::screenshot(QStringLiteral("trade-release-buy-sheet-%1").arg(size.width()));
        pickInSheet(form()->selectedView(), 0);
        EXPECT_FALSE(form()->classField()->text().isEmpty());
        // Popping directly goes round the cancel button and its leave question, although a
        // category has been entered.
        nav_->popViewController(false);
        ui::spin();
    }
}

TEST_F(TradeReleaseBuyTest, SavingChecksTheFieldsInOrderThenSendsTheExactForm) {
    server_.on(kTradeModule, "addbuy.json", QJsonObject{{"status", 1}});
    // Each step fills one more field and names the notice for the next field still missing. The
    // lambdas capture nothing and get the fixture as an argument. The category is written straight
    // into its field here, since the sheet has tests of its own.
    const struct {
        std::function<void(TradeReleaseBuyTest &)> fill;
        QString notice;
    } steps[] = {
        {[](TradeReleaseBuyTest &) {}, " 请输入标题！"},
        {[](TradeReleaseBuyTest &t) { ASSERT_TRUE(ui::type(t.form()->titleField(), "自行车")); }, "请输入价格！"},
        {[](TradeReleaseBuyTest &t) { ASSERT_TRUE(ui::type(t.form()->priceField(), "120")); }, "请输入类别！"},
        {[](TradeReleaseBuyTest &t) { t.form()->classField()->setText("文体户外"); }, "请输入学校！"},
        {[](TradeReleaseBuyTest &t) { chooseSchool(t.screen_, "西安交通大学", "西安市"); }, "请输入学校地址！"},
        {[](TradeReleaseBuyTest &t) { choosePlace(t.screen_, "咸宁西路28号", 34.25, 108.98); }, "请输入商品描述！"},
    };
    for (qsizetype i = 0; i < qsizetype(std::size(steps)); ++i) {
        SCOPED_TRACE(steps[i].notice.toStdString());
        open();
        // Every round starts on a new form and repeats the steps up to its own. With i = 2 it does
        // nothing, types the title, then types the price, so the save must stop at the missing
        // category.
        for (qsizetype j = 0; j <= i; ++j) {
            steps[j].fill(*this);
        }
        save();
        // The whole list is compared, so a second notice would fail too, and so would a lost
        // leading space in the title's notice.
        EXPECT_EQ(ui::visibleNotices(), QStringList{steps[i].notice});
        nav_->popViewController(false);
        ui::spin();
    }
    open();
    fill();
    save();
    // The notification comes with the successful save, so waiting for it ensures the request has
    // been recorded before it is read.
    ASSERT_TRUE(ui::waitFor([&] { return reloads_ == 1; }));
    // This covers every request of the test: the six stopped saves and the complete one together
    // may leave just one.
    const auto sent = asked("addbuy.json");
    ASSERT_EQ(sent.size(), 1) << "no failed check sent anything";
    // The form is a list of pairs, so the order of the fields is compared as well as their values.
    // The category name 文体户外 goes out as the code 2, and place is the city that came with the
    // school. choosePlace takes the latitude first, while the form sends the longitude first.
    EXPECT_EQ(sent.at(0).form, (Form{{"userId", "12"},
                                     {"place", "西安市"},
                                     {"commodityTitle", "test 自行车"},
                                     {"commodityCategory", "2"},
                                     {"price", "120"},
                                     {"realName", "林晓"},
                                     {"commodityDetails", "要九成新"},
                                     {"school", "西安交通大学"},
                                     {"longitude", "108.98"},
                                     {"latitude", "34.25"},
                                     {"address", "咸宁西路28号"}}));
    ASSERT_TRUE(ui::waitFor([&] { return ui::topViewController() != screen_; }));
}

TEST_F(TradeReleaseBuyTest, RealNameComesFromTheStoredRecordAtEachSave) {
    // Status 0 refuses the save and keeps the form open, so one filled form can be saved five
    // times while the stored record changes beneath it.
    server_.on(kTradeModule, "addbuy.json", QJsonObject{{"status", 0}});
    open();
    fill();
    // A null name, the literal text "(null)", a name of spaces and a missing record file must all
    // send an empty realName. The field itself is still sent.
    const struct {
        std::function<void()> store;
        QString realName;
    } cases[] = {
        {[] { storeUserName("王芳"); }, "王芳"},
        {[] { storeUserName(QString()); }, ""},
        {[] { storeUserName("(null)"); }, ""},
        {[] { storeUserName("   "); }, ""},
        {[] { QFile::remove(QX_UserLoginEntity::archivePath()); }, ""},
    };
    for (qsizetype i = 0; i < qsizetype(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].realName.toStdString());
        cases[i].store();
        screen_->saveButtonAction();
        // Round i waits for request number i + 1, so last() is the request of this round and not
        // the one before.
        ASSERT_TRUE(ui::waitFor([&] { return asked("addbuy.json").size() == i + 1; }));
        EXPECT_EQ(asked("addbuy.json").last().value("realName"), cases[i].realName);
        // The loading sign must be gone before the next round, so that no save starts while the
        // former one is still running.
        ASSERT_TRUE(ui::waitFor([&] { return !loadingShown(screen_); }));
    }
    EXPECT_TRUE(ui::visibleNotices().contains("发布失败！"));
    EXPECT_EQ(reloads_, 0);
    EXPECT_EQ(ui::topViewController(), screen_) << "a refused save keeps the form";
    // The title was typed with two spaces before, one inside and one after. All four show as
    // U+00A0, while the form sent in the save test carries the title trimmed.
    const QString nbsp(QChar(0x00A0));
    EXPECT_EQ(form()->titleField()->text(), nbsp + nbsp + "test" + nbsp + "自行车" + nbsp)
        << "typed spaces show as no-break spaces";
}

TEST_F(TradeReleaseBuyTest, TheEditRoadShowsTheCategoryNameAndSendsItsCodeAgain) {
    server_.on(kTradeModule, "querybuydetails.json",
               QJsonObject{{"data", QJsonObject{{"commodityName", "台灯"}, {"price", "35"}, {"commodityCategory", "4"},
                                                {"school", "西北大学"}, {"address", "太白北路229号"}, {"place", "西安市"},
                                                {"commodityDetails", "要护眼的"}, {"latitude", 34.1}, {"longitude", 108.9}}}});
    server_.on(kTradeModule, "updatebuy.json", QJsonObject{{"status", 1}});
    open("9");
    ASSERT_TRUE(ui::waitFor([&] { return form()->titleField()->text() == "台灯"; }));
    // The load sends its ids as query values, whereas the saves send theirs in the form body.
    EXPECT_EQ(asked("querybuydetails.json").at(0).queryValue("userId"), "12");
    EXPECT_EQ(asked("querybuydetails.json").at(0).queryValue("buyId"), "9");
    // The reply holds the code 4 and the field shows its name. The save below has to turn the name
    // back into the same code.
    EXPECT_EQ(form()->classField()->text(), "小家电");
    EXPECT_EQ(form()->introduceTv()->text(), "要护眼的");
    // The same school keeps the address; leaving untouched asks nothing.
    chooseSchool(screen_, "西北大学", "西安市");
    EXPECT_EQ(form()->schoolAddsField()->text(), "太白北路229号");
    save();
    ASSERT_TRUE(ui::waitFor([&] { return reloads_ == 1; }));
    // These are the fields of a new post with buyId added in third place. Nothing was edited, so
    // each loaded value must come back unchanged; the coordinates arrived as numbers and leave as
    // text.
    EXPECT_EQ(asked("updatebuy.json").at(0).form,
              (Form{{"userId", "12"}, {"place", "西安市"}, {"buyId", "9"}, {"commodityTitle", "台灯"},
                    {"commodityCategory", "4"}, {"price", "35"}, {"realName", "林晓"}, {"commodityDetails", "要护眼的"},
                    {"school", "西北大学"}, {"longitude", "108.9"}, {"latitude", "34.1"}, {"address", "太白北路229号"}}));
}

// A coordinate goes out with every digit it came with, loaded (as a number or as text) or chosen:
// six significant digits would put the school a hundred metres off.
TEST_F(TradeReleaseBuyTest, CoordinatesGoOutWithEveryDigitTheyCameWith) {
    server_.on(kTradeModule, "querybuydetails.json",
               QJsonObject{{"data", QJsonObject{{"commodityName", "台灯"}, {"price", "35"}, {"commodityCategory", "4"},
                                                {"school", "西北大学"}, {"address", "太白北路229号"}, {"place", "西安市"},
                                                {"commodityDetails", "要护眼的"}, {"latitude", "34.2631607"},
                                                {"longitude", 108.983597}}}});
    server_.on(kTradeModule, "updatebuy.json", QJsonObject{{"status", 1}});
    server_.on(kTradeModule, "addbuy.json", QJsonObject{{"status", 1}});
    open("9");
    ASSERT_TRUE(ui::waitFor([&] { return form()->titleField()->text() == "台灯"; }));
    save();
    ASSERT_TRUE(ui::waitFor([&] { return asked("updatebuy.json").size() == 1; }));
    // Rounded to six significant digits, 108.983597 would become 108.984 and 34.2631607 would
    // become 34.2632.
    EXPECT_EQ(asked("updatebuy.json").at(0).value("longitude"), "108.983597");
    EXPECT_EQ(asked("updatebuy.json").at(0).value("latitude"), "34.2631607");
    // The first form has to be gone before open() points screen_ at a new one, or its leaving
    // could fall into the second half of the test.
    ASSERT_TRUE(ui::waitFor([&] { return ui::topViewController() != screen_; }));

    open();
    fill();
    // This second choice replaces the coordinates set by fill(). Its longitude has ten significant
    // digits, more than the loaded one.
    choosePlace(screen_, "咸宁西路28号", 34.263161, 108.9835971);
    save();
    ASSERT_TRUE(ui::waitFor([&] { return asked("addbuy.json").size() == 1; }));
    EXPECT_EQ(asked("addbuy.json").at(0).value("longitude"), "108.9835971");
    EXPECT_EQ(asked("addbuy.json").at(0).value("latitude"), "34.263161");
}

// A post opened for editing with long and markup-shaped values: the rows show them from their
// start, ending in "…" where they are longer (the long school address too), nothing cut.
TEST_F(TradeReleaseBuyTest, LongValuesShowFromTheirStartEndingInAnEllipsis) {
    const QString address = QStringLiteral("陕西省西安市碑林区太白北路229号西北大学太白校区东门对面学生公寓十二号楼四单元");
    // The title and the school contain tags that must appear as plain text. The description is
    // exactly at its limit of 200 characters, so loading it must not cut it.
    server_.on(kTradeModule, "querybuydetails.json",
               QJsonObject{{"data", QJsonObject{{"commodityName", "<b>台灯</b>护眼学习用LED可调光折叠款带充电宝功能"},
                                                {"price", "35"}, {"commodityCategory", "4"},
                                                {"school", "西北大学<i>太白校区</i>信息科学与技术学院"},
                                                {"address", address}, {"place", "西安市"},
                                                {"commodityDetails", QString(200, QLatin1Char('x'))},
                                                {"latitude", 34.1}, {"longitude", 108.9}}}});
    open("9");
    // text() gives the full value even when the row cannot show it all. This comparison therefore
    // proves that nothing was cut, and drawnText() below proves how the row displays it.
    ASSERT_TRUE(ui::waitFor([&] { return form()->schoolAddsField()->text() == address; }));
    ui::spin();
    const QString drawn = ui::drawnText(form()->schoolAddsField());
    EXPECT_TRUE(drawn.startsWith(QStringLiteral("陕西省西安市"))) << drawn.toStdString();
    EXPECT_TRUE(drawn.endsWith(QStringLiteral("…"))) << drawn.toStdString();
    EXPECT_EQ(ui::textFitProblems(), QStringList());
    EXPECT_FALSE(ui::screenshot("trade-release-buy-long-values").isEmpty());
}

TEST_F(TradeReleaseBuyTest, FailuresOfTheEditRoadShowTheirTexts) {
    server_.on(kTradeModule, "querybuydetails.json", QByteArray(), 500);
    open("9");
    ASSERT_TRUE(ui::waitFor([&] { return ui::visibleNotices().contains("网络错误！"); }));
    EXPECT_TRUE(form()->titleField()->text().isEmpty());
    nav_->popViewController(false);
    ui::spin();

    // This answer takes over from the 500 for the next load. It holds a title and nothing else, so
    // the remaining fields have to be filled before a save can pass the checks.
    server_.on(kTradeModule, "querybuydetails.json", QJsonObject{{"data", QJsonObject{{"commodityName", "台灯"}}}});
    server_.on(kTradeModule, "updatebuy.json", QJsonObject{{"status", 0}});
    open("9");
    ASSERT_TRUE(ui::waitFor([&] { return form()->titleField()->text() == "台灯"; }));
    // The empty argument types nothing, and the loaded title stays.
    fill("");
    save();
    ASSERT_TRUE(ui::waitFor([&] { return ui::visibleNotices().contains("修改失败！"); }));
    // The loaded post had no place, so this value comes from the school chooser.
    EXPECT_EQ(asked("updatebuy.json").at(0).value("place"), "西安市");
    // Another school empties the address.
    chooseSchool(screen_, "西北大学", "西安市");
    EXPECT_TRUE(form()->schoolAddsField()->text().isEmpty());
    // The refused update left the form open with its changes, so cancelling asks. The question for
    // an edited post differs from the one for a new post.
    ASSERT_TRUE(ui::tap(QStringLiteral("取消")));
    EXPECT_EQ(ui::readAlert().message, "是否放弃修改？");
    ASSERT_TRUE(ui::tapAlertAction("确定"));
    ASSERT_TRUE(ui::waitFor([&] { return ui::topViewController() != screen_; }));
}

TEST_F(TradeReleaseBuyTest, LeavingAsksOnlyWhenSomethingWasEntered) {
    open();
    // Without a school the address row gives a notice. That tap does not count as an entry, so
    // cancelling afterwards leaves at once.
    ASSERT_TRUE(ui::tap(form()->row(QX_TradeMyReleaseBuyView::kSchoolAddsTag)));
    EXPECT_EQ(ui::visibleNotices(), QStringList{"请先选择学校！"});
    ASSERT_TRUE(ui::tap(QStringLiteral("取消")));
    ASSERT_TRUE(ui::waitFor([&] { return ui::topViewController() != screen_; }));
    EXPECT_FALSE(ui::readAlert().present);

    open();
    // One character in the description is enough to bring up the leave question.
    ASSERT_TRUE(ui::type(form()->introduceTv(), "x"));
    ASSERT_TRUE(ui::tap(QStringLiteral("取消")));
    const ui::AlertInfo alert = ui::readAlert();
    EXPECT_EQ(alert.title, "提示");
    EXPECT_EQ(alert.message, "是否放弃编辑？");
    // This 取消 is the alert's own button: it closes the question and keeps the form.
    ASSERT_TRUE(ui::tapAlertAction("取消"));
    ui::spin();
    EXPECT_EQ(ui::topViewController(), screen_);

    server_.on(kTradeModule, "querybuydetails.json", QJsonObject{{"data", QJsonObject{{"commodityName", "台灯"}}}});
    // The form kept above stays on the stack below this one. A loaded title is not something the
    // user entered, so cancelling leaves without a question.
    open("9");
    ASSERT_TRUE(ui::waitFor([&] { return form()->titleField()->text() == "台灯"; }));
    ASSERT_TRUE(ui::tap(QStringLiteral("取消")));
    ASSERT_TRUE(ui::waitFor([&] { return ui::topViewController() != screen_; }));
}

TEST_F(TradeReleaseBuyTest, TheTitleBudgetTheNoBreakSpaceAndTheDescriptionLength) {
    // The title budget: 30, a Chinese character weighing 2.
    open();
    // Twenty characters would weigh 40. The first fifteen use up the budget of 30, and the other
    // five are refused.
    ASSERT_TRUE(ui::type(form()->titleField(), QString(20, QChar(0x4E66))));
    EXPECT_EQ(form()->titleField()->text(), QString(15, QChar(0x4E66)));
    // A typed space becomes a no-break space under both languages.
    for (const bool chinese : {true, false}) {
        SCOPED_TRACE(chinese ? "Chinese keyboard" : "English keyboard");
        chinese ? ui::useChineseKeyboard() : ui::useEnglishKeyboard();
        // The price is cleared in each round because typing adds to the text already there.
        form()->priceField()->clear();
        ASSERT_TRUE(ui::type(form()->priceField(), "1 2"));
        EXPECT_EQ(form()->priceField()->text(), QString("1") + QChar(0x00A0) + "2");
    }
    form()->priceField()->clear();  // a price with a space would be refused when editing ends
    // The description is cut at 200 and the notice follows half a second later.
    Clock::setNowMs(Clock::nowMs());
    // Focus comes first so that the keyboard is up, and the later check that it is hidden shows
    // that the overflow closed it.
    form()->introduceTv()->setFocus();
    form()->introduceTv()->setText(QString(199, QChar('a')));
    // The b brings the text to 200 characters and the c goes past the limit, so the c is dropped
    // and the notice is scheduled.
    ASSERT_TRUE(ui::type(form()->introduceTv(), "bc"));
    EXPECT_EQ(form()->introduceTv()->text().size(), 200);
    EXPECT_FALSE(Keyboard::shared().isVisible());
    EXPECT_FALSE(ui::visibleNotices().contains("您最多只能输入200字的简介！"));
    // The notice hangs on the test clock. Moving it by exactly 500 makes the notice due, and the
    // spin lets it appear.
    Clock::advance(500);
    ui::spin();
    EXPECT_EQ(ui::visibleNotices(), QStringList{"您最多只能输入200字的简介！"});
}

// The title keeps what was typed: keys past the budget are refused, a paste and a composition give
// what fits, and nothing typed before is taken back. A title the post came with stays whole: a key
// adds nothing to it until it fits, a deletion is taken.
TEST_F(TradeReleaseBuyTest, TheTitleKeepsWhatWasTypedWithinTheBudget) {
    for (const QSize phone : {QSize(320, 480), QSize(375, 667)}) {
        SCOPED_TRACE(phone.width());
        ui::setPhoneSize(phone);
        open();
        // The helper takes its three expected titles by position. "Used textbook set " weighs 18.
        // With 二手教材 (8) and " in " (4) the first reaches exactly 30, and the third does so with
        // six Chinese characters (12). The second weighs 18 + 2 + 9 = 29, which leaves no room for
        // another Chinese character.
        expectTitleKeepsWhatWasTyped(form()->titleField(),
                                     {QStringLiteral("Used textbook set 二手教材 in "),
                                      QStringLiteral("Used textbook set 二condition"),
                                      QStringLiteral("Used textbook set 二手教材很多")});
        EXPECT_EQ(ui::textFitProblems(form()), QStringList());
        nav_->popViewController(false);
        ui::spin();
    }

    open();
    // Nineteen Chinese characters and LED weigh 41, well over the budget. setText() stands in for
    // a loaded title, which is not held to the limit.
    const QString given = QStringLiteral("台灯护眼学习用LED可调光折叠款带充电宝功能");
    form()->titleField()->setText(given);
    ui::spin();
    EXPECT_EQ(form()->titleField()->text(), given);
    ASSERT_TRUE(ui::type(form()->titleField(), QStringLiteral("x")));
    EXPECT_EQ(form()->titleField()->text(), given);
    // Deleting the last character brings the weight from 41 to 39. That is still too much, yet the
    // deletion is accepted, since otherwise such a title could never be shortened.
    QTest::keyClick(form()->titleField(), Qt::Key_Backspace);
    EXPECT_EQ(form()->titleField()->text(), given.chopped(1));
}

TEST_F(TradeReleaseBuyTest, APriceBreakingThePriceRuleIsEmptiedWhenEditingEnds) {
    // Kept prices start with a digit other than zero, have up to eight digits before the point
    // and, if there is a point, one or two after it. The refused ones each break one of these: a
    // leading zero, a bare point, three decimals or a ninth digit. The kept prices come first, so
    // no price notice has been raised before they are checked.
    const struct {
        QString price;
        bool kept;
    } prices[] = {{"12", true},  {"12.5", true},   {"12345678.99", true}, {"0", false},         {"0.5", false},
                  {"012", false}, {"12.", false}, {"1.234", false},      {"123456789", false}};
    for (const auto &c : prices) {
        SCOPED_TRACE(c.price.toStdString());
        open();
        ASSERT_TRUE(ui::type(form()->priceField(), c.price));
        // Tapping the title moves the focus away from the price, which ends its editing and starts
        // the check. While it is being typed, a price such as "12." has to be allowed.
        ASSERT_TRUE(ui::tap(form()->titleField()));
        ui::spin();
        EXPECT_EQ(form()->priceField()->text(), c.kept ? c.price : "");
        EXPECT_EQ(ui::visibleNotices().contains("请正确输入价格！"), !c.kept);
    }
}

TEST_F(TradeReleaseBuyTest, TheDescriptionRisesAboveTheKeyboardWhileEdited) {
    // The clock is set by hand so that the lift can be stopped partway and finished by exact
    // steps.
    Clock::setNowMs(Clock::nowMs());
    open();
    // The resting geometry is remembered, because closing the keyboard must bring the form back to
    // it.
    const QRect made = form()->geometry();
    EXPECT_EQ(form()->keyH(), 0.0);
    ASSERT_TRUE(ui::tap(form()->titleField()));
    ui::spin();
    // The window is 667 high; the keyboard of 216 with its 30-point bar ends at the bottom.
    EXPECT_EQ(form()->keyH(), 667 - 123.0);
    // keyH() is not the keyboard's height. The keyboard and its bar take 216 + 30 = 246 points,
    // half of that is 123, and 667 - 123 = 544 is the middle of the keyboard. The lifted form
    // below ends at this value.
    form()->introduceTv()->setFocus();
    ui::spin();
    Clock::advance(350);
    ui::spin();
    EXPECT_NE(form()->geometry(), QRect(0, 64, 375, 544 - 64)) << "the lift takes half a second";
    // Together with the 350 before it this makes 520 ms, just past the half second of the lift.
    // The form then reaches from y 64 to 544 and is 480 high.
    Clock::advance(170);
    ui::spin();
    EXPECT_EQ(form()->geometry(), QRect(0, 64, 375, 544 - 64));
    // While lifted, the content is 64 points longer, 653 instead of 589. The extra must go again
    // when the keyboard closes, as the last checks confirm.
    EXPECT_EQ(form()->contentSize(), QSize(375, 250 + 39 + 300 + 64));
    EXPECT_EQ(form()->contentOffset(), QPoint(0, 250)) << "the caption at the top";
    form()->dismissInputKeyBoard();
    ui::spin();
    // Closing is animated as well, so the clock has to pass the half second again before the old
    // geometry, content size and offset can be compared.
    Clock::advance(520);
    ui::spin();
    EXPECT_EQ(form()->geometry(), made);
    EXPECT_EQ(form()->contentSize(), QSize(375, 250 + 39 + 300));
    EXPECT_EQ(form()->contentOffset(), QPoint(0, 0));
}

}  // namespace
