// The search header's field keeps a keyword within the fifty characters a server takes: a paste
// is cut, typing stops at the limit, a character of two halves is never cut in half, and a longer
// text the field was given before stays whole.

#include "KitTestSupport.h"

#include "uikit/QX_SearchKeyword.h"
#include "uikit/QX_UISearchBarAndButtonView.h"

#include <QLineEdit>

namespace {

// Lies beyond U+FFFF, so a QString stores it as two units and it counts as two towards the limit
// of fifty.
const QString kSmile = QStringLiteral("\U0001F600");

class SearchKeywordTest : public ::testing::Test {
protected:
    void SetUp() override {
        screen_ = kit::makeScreen();
        header_ = new QX_UISearchBarAndButtonView(QRect(0, 0, 375, 60), QRect(10, 10, 280, 40), QRect(300, 10, 65, 40),
                                                  screen_.get());
        header_->show();
        kit::spin();
    }
    [[nodiscard]] QLineEdit *field() const { return header_->searchBar(); }

    std::unique_ptr<QWidget> screen_;
    // Owned by the screen it is parented to; the pointer is only a way in.
    QX_UISearchBarAndButtonView *header_ = nullptr;
};

TEST_F(SearchKeywordTest, APasteIsCutAndTypingStopsAtTheLimit) {
    ASSERT_TRUE(ui::paste(field(), QString(10000, QLatin1Char('a'))));
    EXPECT_EQ(field()->text(), QString(50, QLatin1Char('a')));
    ASSERT_TRUE(ui::type(field(), QStringLiteral("b")));
    EXPECT_EQ(field()->text(), QString(50, QLatin1Char('a')));
    // The field is full at this point, and a full field would refuse the typing that follows.
    field()->clear();
    ASSERT_TRUE(ui::type(field(), QStringLiteral("自行车")));
    // Three characters are already there, so 47 of the 60 pasted ones fit: 3 + 47 = 50.
    ASSERT_TRUE(ui::paste(field(), QString(60, QChar(u'车'))));
    EXPECT_EQ(field()->text(), QStringLiteral("自行车") + QString(47, QChar(u'车')));
    EXPECT_FALSE(kit::screenshot(screen_.get(), QStringLiteral("uikit-search-keyword-cut")).isEmpty());
}

TEST_F(SearchKeywordTest, ACharacterOfTwoHalvesGoesWholeOrNotAtAll) {
    // The pair would take places 50 and 51, so it is dropped whole. The "z" after it does not move
    // up into the free place: the text is cut there and stays at 49.
    ASSERT_TRUE(ui::paste(field(), QString(49, QLatin1Char('a')) + kSmile + QStringLiteral("z")));
    EXPECT_EQ(field()->text(), QString(49, QLatin1Char('a')));
    field()->clear();
    // Here the pair takes places 49 and 50 and just fits; only the "z" goes.
    ASSERT_TRUE(ui::paste(field(), QString(48, QLatin1Char('a')) + kSmile + QStringLiteral("z")));
    EXPECT_EQ(field()->text(), QString(48, QLatin1Char('a')) + kSmile);
}

TEST_F(SearchKeywordTest, ALongerTextGivenBeforeStaysWhole) {
    QLineEdit named;
    named.setText(QString(60, QChar(u'院')));
    // A QLineEdit truncates its text when its maximum length is set below it, so the limit for
    // this field has to be 60, the length of the text it already holds, rather than 50.
    QX_SearchKeyword::limit(&named);
    EXPECT_EQ(named.text(), QString(60, QChar(u'院')));
    EXPECT_EQ(named.maxLength(), 60);
}

TEST(SearchKeywordCut, KeepsTheFirstFiftyCharacters) {
    const struct {
        QString keyword;
        QString kept;
    } cases[] = {
        {QString(), QString()},
        {QStringLiteral("自行车"), QStringLiteral("自行车")},
        {QString(50, QLatin1Char('x')), QString(50, QLatin1Char('x'))},
        {QString(10000, QLatin1Char('x')), QString(50, QLatin1Char('x'))},
        {QString(49, QLatin1Char('x')) + kSmile, QString(49, QLatin1Char('x'))},
        {QString(48, QLatin1Char('x')) + kSmile + kSmile, QString(48, QLatin1Char('x')) + kSmile},
    };
    for (const auto &c : cases) {
        // The length names the case in a failure: the two cases with pairs are 51 and 52 units
        // long, against 49 and 50 kept.
        SCOPED_TRACE(c.keyword.size());
        EXPECT_EQ(QX_SearchKeyword::cut(c.keyword), c.kept);
    }
}

}  // namespace
