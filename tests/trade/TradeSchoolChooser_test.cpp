// The school chooser of the release forms: when typing searches (every change under "en-US",
// only after a committed Chinese character otherwise), "%" as a plain character, the history of
// kind "1" (newest first, one row per school, other kinds kept), and "完成" handing back the
// chosen school or nothing.

#include "TradeFixture.h"

#include "core/QX_SearchHisDB.h"
#include "platform/ui/TableViewCell.h"
#include "trade/release/QX_TradeMyReleaseBuyViewController.h"
#include "trade/release/QX_TradeSchoolViewController.h"
#include "uikit/QX_FieldButton.h"

#include <QLineEdit>
#include <QTextEdit>

namespace {

using namespace tradetest;

// Drives the ask-to-buy form and its school chooser as a user would: open the chooser from the
// form's school row, type or pick a school, finish with 完成, then read the form's field. The
// keyboard language is chosen before typing, because it decides which changes of the text run a
// search. The form lives on across several visits to the chooser, and the search history is a
// shared store, so set-up and tear-down both reset the shared stores to keep one test's choices
// out of the next.
class TradeSchoolChooserTest : public TradeTest {
protected:
    void SetUp() override {
        TradeTest::SetUp();
        QX_StoreDB::resetAllShared();
    }
    void TearDown() override {
        // The keyboard is shared state that outlives a test; without this a test that ended on the
        // Chinese keyboard would hand it to the next one.
        ui::useEnglishKeyboard();
        QX_StoreDB::resetAllShared();
        TradeTest::TearDown();
    }
    // The ask-to-buy form, then its school row: the chooser on top.
    QX_TradeSchoolViewController *openChooser() {
        // A second call within a test reuses the form, so the school handed back earlier is still
        // in its field when the chooser opens again.
        if (!form_) {
            form_ = new QX_TradeMyReleaseBuyViewController;
            nav_->pushViewController(form_, false);
            ui::spin();
        }
        // EXPECT, because gtest's ASSERT cannot be used in a function that returns a value;
        // callers check the returned pointer instead.
        EXPECT_TRUE(ui::tap(form_->releaseBuyView()->row(QX_TradeMyReleaseBuyView::kSchoolTag)));
        ui::spin();
        return ui::topViewControllerAs<QX_TradeSchoolViewController>();
    }
    static QStringList names(const QList<QX_SchoolEntity> &rows) {
        QStringList out;
        for (const QX_SchoolEntity &row : rows) {
            out << row.schoolName;
        }
        return out;
    }
    QX_TradeMyReleaseBuyViewController *form_ = nullptr;
};

TEST_F(TradeSchoolChooserTest, TheSearchRunsOnEveryChangeInEnglishAndAfterCommittedChineseOtherwise) {
    const struct {
        QString text;
        QString language;
        // For a Chinese keyboard the last character counts: "西安" searches, "西安1" and "西安a" do not,
        // and neither does empty text. U+9EFF still counts as Chinese, while its neighbour U+9F00
        // and U+4DFF, just below U+4E00, do not.
        bool searches;
    } cases[] = {
        {"xian", "en-US", true},       {"", "en-US", true},          {"xian", "zh-Hans", false},
        {"西安", "zh-Hans", true},     {"西安1", "zh-Hans", false},  {"西安a", "zh-Hans", false},
        {"", "zh-Hans", false},        {QString(QChar(0x9EFF)), "zh-Hans", true},
        {QString(QChar(0x9F00)), "zh-Hans", false}, {QString(QChar(0x4DFF)), "zh-Hans", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE((c.text + " " + c.language).toStdString());
        EXPECT_EQ(QX_TradeSchoolView::searchesText(c.text, c.language), c.searches);
    }

    QX_TradeSchoolViewController *chooser = openChooser();
    ASSERT_TRUE(chooser);
    EXPECT_TRUE(ui::visibleTexts().contains("请输入学校名称"));
    QX_TradeSchoolView *view = chooser->schoolView();
    ui::useChineseKeyboard();
    ASSERT_TRUE(ui::typeOnChineseKeyboard(view->contentTf(), "xian"));
    EXPECT_TRUE(view->schoolArr().isEmpty()) << "pinyin letters run no search";
    view->contentTf()->clear();
    ASSERT_TRUE(ui::type(view->contentTf(), "西安交通"));
    // Checked first, since the loop below would pass without looking at anything if the list were
    // empty.
    ASSERT_FALSE(view->schoolArr().isEmpty());
    for (const QString &name : names(view->schoolArr())) {
        EXPECT_TRUE(name.contains("西安交通")) << name.toStdString();
    }
    EXPECT_TRUE(view->schoolTab()->isVisible());
    EXPECT_FALSE(view->searchHisView()->isVisible());
    EXPECT_FALSE(ui::visibleTexts().contains("暂无数据"));

    // Under the English keyboard clearing the box is itself a search, so the language is switched
    // first and the "%" search then replaces that result.
    ui::useEnglishKeyboard();
    view->contentTf()->clear();
    ui::spin();
    ASSERT_TRUE(ui::type(view->contentTf(), "%"));
    // A "%" acting as a wildcard, as in SQL's LIKE, would list schools here instead of none.
    EXPECT_TRUE(view->schoolArr().isEmpty()) << "\"%\" is a plain character, matching no school";
    EXPECT_TRUE(ui::visibleTexts().contains("暂无数据")) << "the empty result list says so";
    EXPECT_FALSE(ui::screenshot("trade-school-chooser-no-result").isEmpty());
    EXPECT_TRUE(ui::tap(QStringLiteral("完成")));
    ui::spin();
    EXPECT_EQ(ui::topViewController(), form_);
    EXPECT_TRUE(form_->releaseBuyView()->schoolField()->text().isEmpty()) << "nothing chosen, nothing handed back";
    // Typing and searching alone leave no history row; a school has to be chosen.
    EXPECT_TRUE(QX_SearchHisDB::defaultSearchHistoryDB()->getAllSearchHistoryEntityToArrayWithTypeString("1").isEmpty());
}

// The school field is a search field: typing or pasting beyond 50 characters keeps the first 50.
TEST_F(TradeSchoolChooserTest, ThePastedOrTypedNameIsCutToFiftyCharacters) {
    QX_TradeSchoolViewController *chooser = openChooser();
    ASSERT_TRUE(chooser);
    QTextEdit *field = chooser->schoolView()->contentTf();
    ui::useEnglishKeyboard();
    ASSERT_TRUE(ui::paste(field, QString(10000, QChar('x'))));
    ui::spin();
    EXPECT_EQ(field->toPlainText(), QString(50, QChar('x')));
    field->clear();
    // 49 characters plus "ab" make 51, so just the "b" is cut. The limit counts characters, not
    // UTF-8 bytes, of which each of the 49 takes three.
    ASSERT_TRUE(ui::type(field, QString(49, QChar(0x5b66)) + "ab"));
    EXPECT_EQ(field->toPlainText(), QString(49, QChar(0x5b66)) + "a");
}

TEST_F(TradeSchoolChooserTest, AChosenSchoolIsHandedBackAndKeptOnceInTheHistoryNewestFirst) {
    QX_SearchHistoryEntity other;
    other.searchSchoolName = "清华大学";
    // A row of another kind is stored first, so the last check can show that the choices of kind
    // "1" leave it alone.
    other.searchPlace = "2";
    QX_SearchHisDB::defaultSearchHistoryDB()->insertSearchHistoryEntity(other);
    ui::useChineseKeyboard();
    // The first school comes again as the third choice: the history must then hold two rows, not
    // three, with the repeated school moved to the top.
    for (const QString &name : {QStringLiteral("西安交通大学"), QStringLiteral("西北工业大学"), QStringLiteral("西安交通大学")}) {
        SCOPED_TRACE(name.toStdString());
        QX_TradeSchoolViewController *chooser = openChooser();
        ASSERT_TRUE(chooser);
        QX_TradeSchoolView *view = chooser->schoolView();
        // From the second round on the box opens with the form's current school, which would
        // otherwise stay in front of the typed name.
        view->contentTf()->clear();
        ASSERT_TRUE(ui::type(view->contentTf(), name));
        // The row is looked up by its exact name, as the search may also list longer names that
        // contain it; -1 means it was not found.
        const qsizetype at = names(view->schoolArr()).indexOf(name);
        ASSERT_GE(at, 0);
        ASSERT_TRUE(ui::tap(view->schoolTab()->cellForRow({0, int(at)})));
        ui::spin();
        EXPECT_EQ(view->contentTf()->toPlainText(), name);
        EXPECT_FALSE(view->schoolTab()->isVisible());
        ASSERT_TRUE(ui::tap(QStringLiteral("完成")));
        ui::spin();
        EXPECT_EQ(form_->releaseBuyView()->schoolField()->text(), name);
        EXPECT_FALSE(form_->schoolAreaName().isEmpty());
    }
    QX_TradeSchoolViewController *chooser = openChooser();
    ASSERT_TRUE(chooser);
    QX_TradeSchoolView *view = chooser->schoolView();
    EXPECT_EQ(view->contentTf()->toPlainText(), "西安交通大学") << "the box starts with the form's school";
    ASSERT_TRUE(view->searchHisView()->isVisible());
    QStringList shown;
    for (const QX_SearchHistoryEntity &row : view->searchHisView()->searchHisArray()) {
        shown << row.searchSchoolName;
    }
    EXPECT_EQ(shown, (QStringList{"西安交通大学", "西北工业大学"}));
    EXPECT_FALSE(ui::screenshot("trade-release-school-chooser-history").isEmpty());
    // A history row chooses its school.
    ASSERT_TRUE(ui::tap(view->searchHisView()->searchList()->cellForRow({0, 1})));
    // Row 1 is the older of the two schools, so this choice really changes the text the box opened
    // with.
    EXPECT_EQ(view->contentTf()->toPlainText(), "西北工业大学");
    ASSERT_TRUE(ui::tap(QStringLiteral("完成")));
    ui::spin();
    EXPECT_EQ(form_->releaseBuyView()->schoolField()->text(), "西北工业大学");
    EXPECT_EQ(QX_SearchHisDB::defaultSearchHistoryDB()->getAllSearchHistoryEntityToArrayWithTypeString("2").size(), 1)
        << "other kinds are kept";
}

}  // namespace
