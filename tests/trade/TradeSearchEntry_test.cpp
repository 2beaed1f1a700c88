// The trade search entry: a typed search stores a non-blank keyword and opens the results of the
// entry's kind with it, the history shows as labels (a repeat once, as the last), a label opens
// its results leaving the order, and 清空搜索记录 clears labels and store at once.

#include "TradeFixture.h"
#include "TextFit.h"

#include "trade/search/QX_TradeSearchBuyViewController.h"
#include "trade/search/QX_TradeSearchSellViewController.h"
#include "trade/search/QX_TradeSearchViewController.h"
#include "platform/foundation/UserDefaults.h"
#include "trade/service/QX_TradeSearchServer.h"
#include "uikit/QX_DynamicLabel.h"
#include "uikit/QX_KitButton.h"
#include "uikit/QX_UISearchBarAndButtonView.h"

#include <QLabel>
#include <QLineEdit>

namespace {

using namespace tradetest;

// Walks the search entry as a user does: open it, search, come back from the results, open it
// again, and compare the labels on screen with the stored history. The labels are laid out when
// the entry loads, so a test that expects new ones pops the entry and opens another. The history
// is kept under the user id of the session, and the search service reads and writes it. Both
// search endpoints are given a reply beforehand, so each results screen that opens can finish
// loading before the test goes back.
class TradeSearchEntryTest : public TradeTest {
protected:
    void SetUp() override {
        TradeTest::SetUp();
        for (const char *endpoint : {"querycommodityseach.json", "querycommodityseachv7.json"}) {
            server_.on(kTradeModule, endpoint, QJsonDocument(listReply(rows(3), 1)).toJson());
        }
    }
    // Builds a new entry on each call and points `entry_` at it; the kind and the city are set
    // before the push, so they are there when the screen loads.
    QX_TradeSearchViewController *open(qint64 typeID = 0) {
        entry_ = new QX_TradeSearchViewController;
        entry_->setTypeID(typeID);
        entry_->setCityStr(QStringLiteral("上海市"));
        nav_->pushViewController(entry_, false);
        ui::spin();
        return entry_;
    }
    QStringList labels() const {
        QStringList out;
        for (QX_KitButton *button : entry_->tradeSearchView()->historyView()->keywordButtons()) {
            out << button->title();
        }
        return out;
    }
    void search(const QString &text) {
        QLineEdit *field = entry_->searchBarView()->searchBar();
        // The field keeps its text between searches, so it is cleared first; an empty `text` then
        // taps search on the empty field.
        field->clear();
        if (!text.isEmpty()) {
            ASSERT_TRUE(ui::type(field, text));
        }
        ASSERT_TRUE(ui::tap(entry_->searchBarView()->searchBtn()));
        ui::spin();
    }
    // Back from the results to the entry, the way the back-swipe does.
    void backToEntry() {
        // The results screen must have its answer and have dropped its loading view before it is
        // popped, so no reply of one step runs into the next.
        ASSERT_TRUE(server_.waitUntilAllArrived());
        ASSERT_TRUE(ui::waitFor([&] { return !loadingShown(static_cast<QX_BaseViewController *>(nav_->topViewController())); }));
        nav_->popToViewController(entry_, false);
        ui::spin();
    }
    QStringList stored() {
        // A missing history reads as "none", which keeps it apart from a stored but empty list.
        return QX_TradeSearchServer::defaultTradeSearchServer()->loadSearchKeyWords().value_or(QStringList{"none"});
    }

    QX_TradeSearchViewController *entry_ = nullptr;
};

TEST_F(TradeSearchEntryTest, ASearchStoresTheKeywordAndOpensTheResultsOfTheEntrysKind) {
    open(0);
    EXPECT_EQ(entry_->tradeSearchView()->historyLable()->text(), "历史搜索记录");
    EXPECT_EQ(entry_->tradeSearchView()->cleanButton()->text(), "清空搜索记录");
    EXPECT_TRUE(labels().isEmpty());
    EXPECT_EQ(entry_->searchBarView()->searchBar()->placeholderText(), "点击搜索");
    // 49 + 326 = 375, so the search bar reaches the right edge of the screen.
    EXPECT_EQ(entry_->searchBarView()->geometry(), QRect(49, 27, 326, 30));

    search(QStringLiteral("自行车"));
    auto *results = qobject_cast<QX_TradeSearchSellViewController *>(nav_->topViewController());
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(results->keyWords(), QStringLiteral("自行车"));
    EXPECT_EQ(results->cityString(), QStringLiteral("上海市"));
    ASSERT_TRUE(server_.waitForRequests(1));
    EXPECT_EQ(asked("querycommodityseach.json").at(0).queryValue("keyWord"), QStringLiteral("自行车"));
    EXPECT_EQ(stored(), QStringList({QStringLiteral("自行车")}));
    EXPECT_TRUE(labels().isEmpty()) << "labels are laid out only when the entry loads";

    // An empty search opens the results with an empty keyword and stores nothing.
    backToEntry();
    search(QString());
    results = qobject_cast<QX_TradeSearchSellViewController *>(nav_->topViewController());
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(results->keyWords(), "");
    backToEntry();
    search(QStringLiteral("   "));
    // The blanks were searched but not stored: the history still holds just the first keyword.
    EXPECT_EQ(stored(), QStringList({QStringLiteral("自行车")}));
    ASSERT_TRUE(server_.waitForRequests(3));
    // The third request carries the three blanks untrimmed.
    EXPECT_EQ(asked("querycommodityseach.json").at(2).queryValue("keyWord"), "   ");
}

TEST_F(TradeSearchEntryTest, TheAskToBuyEntryOpensTheAskToBuyResults) {
    open(1);
    search(QStringLiteral("台灯"));
    auto *results = qobject_cast<QX_TradeSearchBuyViewController *>(nav_->topViewController());
    ASSERT_NE(results, nullptr);
    ASSERT_TRUE(server_.waitForRequests(1));
    // Type "2" is what the ask-to-buy results send; the sell results send "1".
    EXPECT_EQ(asked("querycommodityseach.json").at(0).queryValue("type"), "2");
}

TEST_F(TradeSearchEntryTest, HistoryShowsEachKeywordOnceAndALabelOpensItsResults) {
    open(0);
    // Searching A, B, A has to leave B, A: the repeat takes A from the front and puts it last.
    search("A");
    backToEntry();
    search("B");
    backToEntry();
    search("A");
    backToEntry();
    // The entry is left and opened anew, because the one on the stack keeps the labels it loaded
    // with.
    nav_->popViewController(false);
    ui::spin();
    open(0);
    EXPECT_EQ(labels(), QStringList({"B", "A"}));
    EXPECT_FALSE(ui::screenshot("trade-search-entry-history").isEmpty());

    const QList<QX_KitButton *> buttons = entry_->tradeSearchView()->historyView()->keywordButtons();
    ASSERT_TRUE(ui::tap(buttons.at(0)));
    ui::spin();
    auto *results = qobject_cast<QX_TradeSearchSellViewController *>(nav_->topViewController());
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(results->keyWords(), "B");
    // Had the tap been stored like a typed search, B would have moved behind A.
    EXPECT_EQ(stored(), QStringList({"B", "A"})) << "a label tap leaves the order";
}

// A very long keyword kept in the history (10,000 characters pasted once, or English, mixed and
// unbroken ones) shows in a label no wider than the screen, ending in "…" inside the label's
// padding of 10 as a short one does; markup-shaped keywords show as typed.
TEST_F(TradeSearchEntryTest, LongAndMarkupShapedKeywordsStayOnTheScreen) {
    const auto store = QX_TradeSearchServer::defaultTradeSearchServer();
    // Put into the store directly, past the field's own limit. They cover one huge unbroken run,
    // text with blanks, mixed scripts, and 80 wide letters that offer no place to break.
    const QStringList longOnes = {QString(10000, QChar(0x4e66)),
                                  QStringLiteral("second hand mountain bike with disc brakes and a rear rack"),
                                  QStringLiteral("二手 mountain bike 山地自行车 with 碟刹 and 后货架 九成新"),
                                  QString(80, QLatin1Char('W'))};
    for (const QString &keyword : longOnes + ui::markupShapedTexts()) {
        store->searchKeyWordsSaveWith(keyword);
    }
    open(0);
    const QList<QX_KitButton *> buttons = entry_->tradeSearchView()->historyView()->keywordButtons();
    // One label per keyword: this count holds because none of them repeats another.
    ASSERT_EQ(buttons.size(), ui::markupShapedTexts().size() + longOnes.size());
    for (QX_KitButton *button : buttons) {
        SCOPED_TRACE(button->title().left(20).toStdString());
        // The screen is 375 wide and leaves a margin of 15, so the label's last pixel column may
        // be 360 at most.
        EXPECT_LE(button->geometry().right(), 375 - 15);
        // Measures what is really painted rather than the label's box; with a padding of 10, the
        // bound of 9 leaves one pixel for the edges of the glyphs.
        const QRectF ink = ui::drawnInk(button);
        EXPECT_GE(ink.left(), 9) << "clear of the left border";
        EXPECT_LE(ink.right(), button->width() - 9) << "clear of the right border";
    }
    EXPECT_EQ(ui::textFitProblems(), QStringList());
    EXPECT_FALSE(ui::screenshot("trade-search-entry-long-keywords").isEmpty());
}

TEST_F(TradeSearchEntryTest, ClearingRemovesTheLabelsAndTheStoredHistory) {
    auto service = QX_TradeSearchServer::defaultTradeSearchServer();
    service->searchKeyWordsSaveWith("A");
    service->searchKeyWordsSaveWith("B");
    open(0);
    ASSERT_EQ(labels(), QStringList({"A", "B"}));
    ASSERT_TRUE(ui::tap(entry_->tradeSearchView()->cleanButton()));
    ui::spin();
    EXPECT_TRUE(labels().isEmpty());
    // "none" means that the history is gone, not merely emptied of keywords.
    EXPECT_EQ(stored(), QStringList({"none"}));
    nav_->popViewController(false);
    ui::spin();
    // A new entry loads its labels from the store, so this shows that the clearing did more than
    // remove the buttons on screen.
    open(0);
    EXPECT_TRUE(labels().isEmpty());
}

TEST_F(TradeSearchEntryTest, AnotherUserOfThePhoneSeesNoHistory) {
    open(0);
    search(QStringLiteral("自行车"));
    backToEntry();
    nav_->popViewController(false);
    ui::spin();
    // Only the user id changes. The history of "12" stays stored meanwhile, which the return to
    // "12" below proves.
    session_.idUser = QStringLiteral("13");
    open(0);
    EXPECT_TRUE(labels().isEmpty());
    nav_->popViewController(false);
    ui::spin();
    session_.idUser = QStringLiteral("12");
    open(0);
    EXPECT_EQ(labels(), QStringList({QStringLiteral("自行车")}));
}

// A pasted keyword is cut to the fifty characters a server takes: the field, the search and the
// history hold no more, and a keyword kept before is cut the same way when it shows and searches.
TEST_F(TradeSearchEntryTest, APastedKeywordIsCutToWhatTheServerTakesAndSoIsTheHistory) {
    const QString kept(10000, QLatin1Char('o'));
    // Written straight into the defaults, in the stored shape of user id to keyword list, because
    // saving or typing through the app would cut the keyword first.
    UserDefaults::standard().setObject(QX_TradeSearchServer::kSearchArrKey,
                                       QVariantMap{{QStringLiteral("12"), QStringList{kept}}});
    open(0);
    EXPECT_EQ(labels(), QStringList{QString(50, QLatin1Char('o'))});
    QLineEdit *field = entry_->searchBarView()->searchBar();
    ASSERT_TRUE(ui::paste(field, QString(10000, QLatin1Char('n'))));
    EXPECT_EQ(field->text(), QString(50, QLatin1Char('n')));
    ASSERT_TRUE(ui::tap(entry_->searchBarView()->searchBtn()));
    ui::spin();
    ASSERT_TRUE(server_.waitForRequests(1));
    EXPECT_EQ(asked("querycommodityseach.json").at(0).queryValue("keyWord"), QString(50, QLatin1Char('n')));
    // The old keyword reads back cut to 50 as well, and the new one is added behind it.
    EXPECT_EQ(stored(), (QStringList{QString(50, QLatin1Char('o')), QString(50, QLatin1Char('n'))}));
    backToEntry();
    nav_->popViewController(false);
    ui::spin();
    open(0);
    // Two labels, in the stored order: the first is the keyword planted at the start, so tapping
    // it tests that what was kept before is also sent cut.
    ASSERT_EQ(entry_->tradeSearchView()->historyView()->keywordButtons().size(), 2);
    ASSERT_TRUE(ui::tap(entry_->tradeSearchView()->historyView()->keywordButtons().at(0)));
    ui::spin();
    ASSERT_TRUE(server_.waitForRequests(2));
    EXPECT_EQ(asked("querycommodityseach.json").at(1).queryValue("keyWord"), QString(50, QLatin1Char('o')));
}

}  // namespace
