/*
 * Checks the button bar of a project and the record behind it without any server. The bar tests
 * build a bar on a bare screen, from a record or from none, then read its titles, pictures and
 * rectangles, call its setters or tap its buttons into a recording delegate. The record tests turn
 * small JSON replies into QX_CooperateEntity and read back the contact id and the flags, the same
 * flags that decide the bar's first look.
 */
#include "uikit/widgets/KitTestSupport.h"

#include "cooperation/QX_CooperateACNButtons.h"
#include "cooperation/QX_CooperateEntity.h"
#include "uikit/QX_ImageButton.h"
#include "uikit/QX_KitScreen.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

namespace {

// Writes all three taps into one list, so their order can be checked too. The title noted comes
// from the button handed over, which proves that the right button was passed and not just the
// right method called.
class BarLog final : public QX_CooperateACNButtonsDelegate {
public:
    void applicationBtnAction(QX_ImageButton *button) override { calls << "apply:" + button->title(); }
    void collectBtnAction(QX_ImageButton *button) override { calls << "collect:" + button->title(); }
    void contactBtnAction(QX_ImageButton *button) override { calls << "contact:" + button->title(); }
    QStringList calls;
};

// A delegate that answers only the collect tap.
class CollectOnlyLog final : public QX_CooperateACNButtonsDelegate {
public:
    // The other two methods keep the base's own bodies, so taps on those buttons leave no trace
    // here.
    void collectBtnAction(QX_ImageButton *) override { ++collects; }
    int collects = 0;
};

// Gives each test its own screen. The bars are locals with that screen as parent, so they are
// destroyed first and take themselves off it before it goes.
class CooperateDetailBarTest : public ::testing::Test {
protected:
    void SetUp() override { screen_ = kit::makeScreen(); }

    // True when the button shows that bundle picture.
    static bool shows(const QX_ImageButton *button, const QString &image) {
        // Compares the picture's content as QImage, so two separately loaded copies of one picture
        // count as equal. A null button gives false instead of a crash.
        return button && button->image().toImage() == QX_KitScreen::imageNamed(image).toImage();
    }

    std::unique_ptr<QWidget> screen_;
};

TEST_F(CooperateDetailBarTest, TheBarsFormsAndCollectLooks) {
    QX_CooperateEntity collected;
    collected.isCollect = QStringLiteral("1");
    QX_CooperateEntity twice;
    twice.isCollect = QStringLiteral("2");
    QX_CooperateEntity notCollected;
    notCollected.isCollect = QStringLiteral("0");
    QX_CooperateEntity blank;
    blank.isCollect = QStringLiteral("");
    // The record is held by pointer so that nullptr can stand for "no record", which must look
    // like "not collected". Flag "2" looks the same as "1", and a blank flag the same as "0".
    const struct {
        const char *name;
        bool collectionOnly;
        const QX_CooperateEntity *entity;
        QString collectTitle;
        QString collectImage;
    } cases[] = {
        {"three buttons, no record", false, nullptr, "收藏", "shoucang (1)"},
        {"three buttons, collected", false, &collected, "取消收藏", "shoucang (2)"},
        {"three buttons, flag 2", false, &twice, "取消收藏", "shoucang (2)"},
        {"collection only, collected", true, &collected, "取消收藏", "shoucang (2)"},
        {"collection only, flag 0", true, &notCollected, "收藏", "shoucang (1)"},
        {"collection only, blank flag", true, &blank, "收藏", "shoucang (1)"},
        {"collection only, no record", true, nullptr, "收藏", "shoucang (1)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // 667 - 46 = 621 puts the bar at the foot of a 375 x 667 screen. The buttons' rectangles
        // below are relative to the bar, so their y is 0.
        QX_CooperateACNButtons bar(QRect(0, 667 - 46, 375, 46), screen_.get());
        bar.creatButtonWithIfShowCollectionOnly(c.collectionOnly, c.entity);
        bar.show();
        ASSERT_NE(bar.collectBtn(), nullptr);
        EXPECT_EQ(bar.collectBtn()->title(), c.collectTitle);
        EXPECT_TRUE(shows(bar.collectBtn(), c.collectImage));
        if (c.collectionOnly) {
            // The buttons left out are not created at all, so code that reaches for them must
            // expect null. The collect button then takes the full 375 width.
            EXPECT_EQ(bar.applBtn(), nullptr);
            EXPECT_EQ(bar.contactBtn(), nullptr);
            EXPECT_EQ(bar.collectBtn()->geometry(), QRect(0, 0, 375, 46));
        } else {
            ASSERT_NE(bar.applBtn(), nullptr);
            ASSERT_NE(bar.contactBtn(), nullptr);
            // 375 / 3 = 125 for each button, in the order apply, collect, contact.
            EXPECT_EQ(bar.applBtn()->geometry(), QRect(0, 0, 125, 46));
            EXPECT_EQ(bar.collectBtn()->geometry(), QRect(125, 0, 125, 46));
            EXPECT_EQ(bar.contactBtn()->geometry(), QRect(250, 0, 125, 46));
            EXPECT_EQ(bar.applBtn()->title(), "申请");
            EXPECT_EQ(bar.contactBtn()->title(), "联系");
            EXPECT_TRUE(shows(bar.applBtn(), "iconfont-shenqingdan (1)"));
            EXPECT_TRUE(shows(bar.contactBtn(), "kuaix (1)"));
            // The 26 wide picture is centred: 62.5 - 13 = 49.5. The title takes the middle half of
            // the button, from 31.25 and 62.5 wide, and ends at 33 + 10 = 43, inside the height of
            // 46. Dividing by 2.0 and 4.0 keeps the fractions.
            EXPECT_EQ(bar.applBtn()->imageRect(), QRectF(125 / 2.0 - 13, 5, 26, 26));
            EXPECT_EQ(bar.applBtn()->titleRect(), QRectF(125 / 4.0, 33, 125 / 2.0, 10));
        }
    }
}

TEST_F(CooperateDetailBarTest, TheCollectLookFollowsTheLastSetterAndTheApplyTitleChanges) {
    QX_CooperateACNButtons bar(QRect(0, 667 - 46, 375, 46), screen_.get());
    bar.creatButtonWithEntity(nullptr);
    bar.show();
    bar.setCollectButtonIamgeWhenCollectionSuccessed();
    EXPECT_EQ(bar.collectBtn()->title(), "取消收藏");
    EXPECT_TRUE(shows(bar.collectBtn(), "shoucang (2)"));
    // A second call must change nothing: the setter sets the collected look and does not toggle
    // it.
    bar.setCollectButtonIamgeWhenCollectionSuccessed();
    EXPECT_EQ(bar.collectBtn()->title(), "取消收藏");
    bar.setDisCollectButtonIamgeWhenDisCollectionSuccessed();
    EXPECT_EQ(bar.collectBtn()->title(), "收藏");
    EXPECT_TRUE(shows(bar.collectBtn(), "shoucang (1)"));
    bar.setApplyButtonTitltWithString(QStringLiteral("已申请"));
    EXPECT_EQ(bar.applBtn()->title(), "已申请");
    kit::screenshot(screen_.get(), QStringLiteral("cooperate-detail-bar"));
}

TEST_F(CooperateDetailBarTest, TapsReachTheDelegateOnlyWhereItAnswers) {
    QX_CooperateACNButtons bar(QRect(0, 667 - 46, 375, 46), screen_.get());
    bar.creatButtonWithEntity(nullptr);
    bar.show();
    // No delegate: the taps go nowhere, and nothing breaks.
    kit::tap(bar.applBtn());
    kit::tap(bar.collectBtn());
    kit::tap(bar.contactBtn());

    BarLog log;
    // The same buttons now report, with no need to build the bar again after the delegate is set.
    bar.setDelegate(&log);
    kit::tap(bar.applBtn());
    kit::tap(bar.collectBtn());
    kit::tap(bar.contactBtn());
    EXPECT_EQ(log.calls, (QStringList{"apply:申请", "collect:收藏", "contact:联系"}));

    CollectOnlyLog collectOnly;
    // A new delegate replaces the old one: the collect tap is counted here, and the first log
    // stays at its three calls.
    bar.setDelegate(&collectOnly);
    kit::tap(bar.applBtn());
    kit::tap(bar.collectBtn());
    kit::tap(bar.contactBtn());
    EXPECT_EQ(collectOnly.collects, 1);
    EXPECT_EQ(log.calls.size(), 3);
}

TEST_F(CooperateDetailBarTest, TheProjectRecordFillsByKeyAndNormalisesTheContactId) {
    // Leading digits are kept and the rest dropped (" 42 " gives "42", "15abc" gives "15"), text
    // without a number becomes "0", and a minus sign stays. An empty or blank id is left exactly
    // as it came, so it does not turn into "0". A JSON number is stored as text.
    const struct {
        const char *json;  // the "contactUserId" member, or nothing
        QString stored;
        bool absent;
    } cases[] = {
        {R"("contactUserId":" 42 ")", "42", false},
        {R"("contactUserId":"15abc")", "15", false},
        {R"("contactUserId":"abc")", "0", false},
        {R"("contactUserId":"0")", "0", false},
        {R"("contactUserId":"")", "", false},
        {R"("contactUserId":"   ")", "   ", false},
        {R"("contactUserId":42)", "42", false},
        {R"("contactUserId":"-7")", "-7", false},
        {R"("other":1)", QString(), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.json);
        // The case's member is spliced in after a known and an unknown key, so each row also shows
        // that the unknown list is skipped and the name still fills.
        const QByteArray text = QByteArray("{\"projectName\":\"智能灌溉\",\"unknown\":[1],") + c.json + "}";
        const QX_CooperateEntity entity = QX_CooperateEntity::fromReply(QJsonDocument::fromJson(text).object());
        EXPECT_EQ(entity.projectName, "智能灌溉");
        EXPECT_EQ(entity.contactUserId, c.stored);
        // Qt treats a null QString and "" as equal, so the comparison above cannot tell a missing
        // id from an empty one; isNull can.
        EXPECT_EQ(entity.contactUserId.isNull(), c.absent);
    }
}

TEST_F(CooperateDetailBarTest, TheProjectFlagsReadAsIntegers) {
    // Any number other than 0 among these cases means yes, whether sent as text or as a JSON
    // number. Empty text and a missing key both mean no. Both flags carry the same value in a row,
    // so one expected result serves for the two.
    const struct {
        const char *json;
        bool yes;
    } cases[] = {
        {R"({"isCollect":"1","isOverdue":"1"})", true},
        {R"({"isCollect":"2","isOverdue":"2"})", true},
        {R"({"isCollect":1,"isOverdue":1})", true},
        {R"({"isCollect":"0","isOverdue":"0"})", false},
        {R"({"isCollect":"","isOverdue":""})", false},
        {R"({})", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.json);
        const QX_CooperateEntity entity = QX_CooperateEntity::fromReply(QJsonDocument::fromJson(c.json).object());
        EXPECT_EQ(entity.collected(), c.yes);
        EXPECT_EQ(entity.overdue(), c.yes);
    }
}

}  // namespace
