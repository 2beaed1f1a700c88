// The sell release form and its screen: the strip, rows and sheets, the typing rules, the photo
// batches picked from the album and uploaded at once (answer order, a failed photo, the limit of
// four), viewing and removing photos, the eight save checks with the exact "addsell.json" form,
// the edit road ("updatesell.json" first, then the removed photos only), the failed edit load,
// the leave questions and the lift of the description above the keyboard.

#include "TradeFixture.h"
#include "TradeReleaseFixture.h"

#include "core/QX_SessionMark.h"
#include "core/refdb/QX_SchoolEntity.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/media/Camera.h"
#include "platform/media/PhotoAlbum.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NoticeView.h"
#include "trade/release/QX_TradeMyReleaseSellViewController.h"
#include "uikit/LTPhotoBrowser.h"
#include "uikit/QX_FieldButton.h"
#include "uikit/QX_PlaceholderTextView.h"
#include "uikit/QX_SelectedView.h"
#include "uikit/UIView_Common.h"
#include "AlbumFiles.h"

#include <QApplication>
#include <QTextCursor>
#include <QLineEdit>
#include <QMutex>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

namespace {

using namespace tradetest;
using Form = QList<QPair<QString, QString>>;
using View = QX_TradeMyReleaseSellView;

// Picks in seconds of their own across the whole run: the picker numbers the photos of one second.
int picks_ = 0;

// The upload answers and the loaded post give photo addresses with this prefix. The save tests
// expect the "filePath" field without it, as "trade/" plus the name, so the screen has to cut it
// off before sending.
const QString kStore = QStringLiteral("http://files.test/lomira-file-common/upload/");

// A one-coloured square photo. pick() gives each photo of a batch its own side length, so the
// pictures of one pick differ from each other.
MediaImage solid(int side) {
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    return {image, ImageOrientation::Up};
}

// The fixture drives one sell screen at a time against the test server. open() pushes it, pick()
// and addPhotos() feed the strip through a faked album, and fillRows() and save() finish the form.
// gate_ holds chosen upload answers back and refused_ makes chosen uploads fail, both by photo
// name, so a test must know the names before it picks; nextNames() gives them.
class TradeReleaseSellTest : public TradeTest {
public:
    void SetUp() override {
        TradeTest::SetUp();
        // observer_ serves as the key under which TearDown() takes this registration out again.
        // reloads_ then counts how often the screen told the rest of the app to reload its sell
        // data.
        NotificationCenter::defaultCenter().addObserver(&observer_, "reloadSellData",
                                                        [this](const Notification &) { ++reloads_; });
        // Each photo is stored under its own name; a name in `refused_` is answered as not stored.
        server_.on(kTradeModule, "uploadTradeImg.json", [this](const TestServer::Request &request) {
            const QString name = request.parts.isEmpty() ? QString() : request.parts.at(0).fileName;
            // The wait comes before the mutex is taken. A held photo that waited with the mutex
            // locked would stop the other uploads of its batch from being answered, and refuse()
            // would block as well.
            gate_.waitWhileHeld(name);
            LoopbackServer::Reply reply;
            QMutexLocker lock(&mutex_);
            // A refusal is a status 0 in the JSON body. A success carries the photo's full address
            // in "msg", and stored() builds the same address, so tests can compare the strip with
            // the names they picked.
            reply.body = refused_.contains(name)
                             ? QByteArray(R"({"status":0,"msg":"上传失败"})")
                             : QJsonDocument(QJsonObject{{"status", 1}, {"msg", kStore + "trade/" + name}}).toJson();
            return reply;
        });
    }
    // Undoes what outlives a single test. The observer block captures this fixture, and the album
    // and camera sources may capture the fixture or a test's local variables, so they must be gone
    // before those are. A test may also end on the Chinese keyboard. The base class is torn down
    // last.
    void TearDown() override {
        NotificationCenter::defaultCenter().removeObserver(&observer_);
        PhotoAlbum::setSource({});
        Camera::setSource({});
        ui::useEnglishKeyboard();
        TradeTest::TearDown();
    }

    // An empty id opens a new release, any other id opens the edit of that post. The call returns
    // without waiting for the edit data, so edit tests wait themselves, usually until the three
    // loaded photos are in the strip. A test that opens several screens takes the earlier one off
    // the stack first.
    void open(const QString &sellId = QString()) {
        screen_ = new QX_TradeMyReleaseSellViewController;
        screen_->setSellId(sellId);
        nav_->pushViewController(screen_, false);
        ui::spin();
    }
    View *form() const { return screen_->releaseSellView(); }

    // The names the picker gives the photos of the next pick (each pick in a second of its own).
    QStringList nextNames(int count) {
        // The counter moves on with each call and is not reset between tests. The first call of a
        // run fixes the clock at 09:00:01, so three photos are named 20260309090001.jpg,
        // 20260309090001_1.jpg and 20260309090001_2.jpg. A test that needs the names before pick()
        // calls this itself and then lowers picks_ by one, so that pick() arrives at the same
        // second and the same names.
        const QDateTime at = QDateTime(QDate(2026, 3, 9), QTime(9, 0, 0)).addSecs(++picks_);
        Clock::setNow(at);
        QStringList names;
        for (int i = 0; i < count; ++i) {
            names << at.toString("yyyyMMddHHmmss") + (i == 0 ? QString() : QStringLiteral("_%1").arg(i)) + ".jpg";
        }
        return names;
    }
    // Picks `count` photos from the album through the add tile; the album's offered maximum is
    // kept in `offered_`.
    QStringList pick(int count) {
        // This must come before the tap, because it also sets the clock from which the photo names
        // are made.
        const QStringList names = nextNames(count);
        QList<QImage> pictures;
        for (int i = 0; i < count; ++i) {
            pictures << solid(20 + i).bitmap;
        }
        const QStringList files = ui::albumFiles(pictures);
        // The source stays installed after pick() returns, so it holds the file list by value. It
        // returns the whole list whatever maximum it is offered; the maximum is just recorded for
        // the test to check.
        PhotoAlbum::setSource([this, files](int maxCount) -> std::optional<QStringList> {
            offered_ = maxCount;
            return files;
        });
        // The checks in this helper are EXPECT and not ASSERT, because the ASSERT macros of
        // GoogleTest can only be used in functions that return void.
        EXPECT_TRUE(ui::tap(form()->addPhotoBtn()));
        ui::spin();
        EXPECT_EQ(ui::readAlert().actions, (QStringList{"拍照", "从相册选择", "取消"}));
        EXPECT_TRUE(ui::tapAlertAction("从相册选择"));
        // The uploads may still be on their way here. Tests that look at photos in flight, or at a
        // batch with a refused photo, use pick() and do their own waiting.
        return names;
    }
    // Picks and waits until the photos are in the strip.
    QStringList addPhotos(int count) {
        // The wait is for exactly `count` more photos. A batch with a refused photo never gets
        // there, so such a batch has to go through pick().
        const qsizetype before = form()->upImgArr().size();
        const QStringList names = pick(count);
        EXPECT_TRUE(ui::waitFor([&] { return form()->upImgArr().size() == before + count; }));
        return names;
    }
    static QStringList stored(const QStringList &names) {
        QStringList out;
        for (const QString &name : names) {
            out << kStore + "trade/" + name;
        }
        return out;
    }
    // Call this before the pick: the upload handler looks the name up at the moment it answers.
    // The mutex is the one that handler takes around its own look at the set.
    void refuse(const QString &name) {
        QMutexLocker lock(&mutex_);
        refused_.insert(name);
    }

    // `entries` must list the names in the order of the sheet, since only the index is handed on.
    // An ASSERT failing in here leaves this helper but not the test that called it.
    void chooseSheet(int rowTag, const QStringList &entries, const QString &name) {
        ASSERT_TRUE(ui::tap(form()->row(rowTag)));
        ui::spin();
        pickInSheet(form()->selectedView(), entries.indexOf(name));
    }
    // Every row and the description, photos aside.
    void fillRows() {
        // The title and the description are typed with spaces around them on purpose: the sent
        // form must have them trimmed while the fields keep them.
        ASSERT_TRUE(ui::type(form()->titleField(), "  台灯 "));
        ASSERT_TRUE(ui::type(form()->priceField(), "35.5"));
        chooseSheet(View::kClassTag, {"图书/音像", "文体户外", "生活用品", "小家电"}, "小家电");
        chooseSheet(View::kQualityTag, View::qualityNames(), "9成新");
        // The school has to come before the place. Without a school the address row only shows a
        // notice, and choosing a different school later empties the address again.
        chooseSchool(screen_, "西安交通大学", "西安市");
        choosePlace(screen_, "咸宁西路28号", 34.25, 108.98);
        ASSERT_TRUE(ui::type(form()->introduceTv(), " 护眼台灯 "));
    }
    void save() {
        // Returns once the tap is processed, not once the server has answered. What follows a save
        // needs a waitFor() on its visible result.
        ASSERT_TRUE(ui::tap(QStringLiteral("保存")));
        ui::spin();
    }
    // A notice left from an earlier step would satisfy the next check for the same text, so tests
    // with several rounds clear them in between.
    static void clearNotices() {
        for (QWidget *widget : QApplication::allWidgets()) {
            if (auto *notice = qobject_cast<NoticeView *>(widget)) {
                notice->hideNotice();
            }
        }
        ui::spin();
    }
    // Endpoints in the order in which the server recorded the requests, so that a test can compare
    // the positions of two of them.
    QStringList endpointsAsked() const {
        QStringList out;
        for (const TestServer::Request &request : server_.requests()) {
            out << request.endpoint;
        }
        return out;
    }

    QObject observer_;
    int reloads_ = 0;
    // -1 means the album was not opened; otherwise the number of photos the screen last allowed it
    // to give.
    int offered_ = -1;
    QMutex mutex_;
    QSet<QString> refused_;
    // The screen pushed by the latest open(). Once it has left the stack the tests use this
    // pointer only to compare it with the top controller, and do not reach through it until open()
    // has replaced it.
    QX_TradeMyReleaseSellViewController *screen_ = nullptr;
};

// The answer to the edit load: a post with three photos. The category is a code ("2" is shown as
// "文体户外"), and each photo has an id that its deletion must carry. The coordinates are JSON numbers
// here; the coordinate test puts other values in their place.
QJsonObject loadedPost() {
    return QJsonObject{
        {"status", 1},
        {"data", QJsonObject{{"commodityName", "自行车"}, {"price", "120"}, {"commodityCategory", "2"},
                             {"quality", "8成新"}, {"school", "西北大学"}, {"address", "太白北路229号"},
                             {"introduce", "骑了一年"}, {"place", "西安市"}, {"latitude", 34.1}, {"longitude", 108.9},
                             {"cimmodityImgList",
                              QJsonArray{QJsonObject{{"filePath", kStore + "trade/a.jpg"}, {"imgId", "501"}},
                                         QJsonObject{{"filePath", kStore + "trade/b.jpg"}, {"imgId", "502"}},
                                         QJsonObject{{"filePath", kStore + "trade/c.jpg"}, {"imgId", "503"}}}}}}};
}

TEST_F(TradeReleaseSellTest, TheFormShowsItsStripRowsAndSheets) {
    open();
    const QStringList texts = ui::visibleTexts();
    for (const char *text : {"出售", "取消", "保存", "标题", "期望价格", "元", "商品类别", "成色", "学校", "地址",
                             "商品描述", "请介绍商品要求（200字以内)"}) {
        EXPECT_TRUE(texts.contains(QString::fromUtf8(text))) << text;
    }
    EXPECT_TRUE(tabs_->isTabBarHidden());
    // Tiles of (375 - 50) / 4 = 81 points in a band of 101; the rows 1 point below it, 50 apart.
    EXPECT_EQ(form()->geometry(), QRect(0, 64, 375, 603));
    EXPECT_EQ(form()->sellImgView()->geometry(), QRect(0, 0, 375, 101));
    EXPECT_EQ(form()->addPhotoBtn()->geometry(), QRect(10, 10, 81, 81));
    // The loop relies on the row tags being consecutive. The title row starts at 102, the price
    // row at 152 and so on; each is 49 high, which leaves one point between neighbours.
    for (int tag = View::kTitleTag; tag <= View::kSchoolAddsTag; ++tag) {
        EXPECT_EQ(form()->row(tag)->geometry(), QRect(0, 102 + (tag - View::kTitleTag) * 50, 375, 49));
    }
    // The image at the right end belongs to rows that open something. Title and price are typed in
    // place, so theirs is hidden.
    EXPECT_FALSE(form()->row(View::kTitleTag)->rightImg()->isVisible());
    EXPECT_FALSE(form()->row(View::kPriceTag)->rightImg()->isVisible());
    EXPECT_TRUE(form()->row(View::kQualityTag)->rightImg()->isVisible());
    EXPECT_EQ(form()->goodLabel()->geometry().top(), 401);
    // 401 is where the caption of the description starts: the band of 101 and six rows of 50. With
    // 39 for the caption and 300 below it the content is 740 high, more than the 603 visible, so
    // the form scrolls.
    EXPECT_EQ(form()->contentSize(), QSize(375, 401 + 39 + 300));
    EXPECT_FALSE(ui::screenshot("trade-release-sell-empty").isEmpty());

    // The category sheet starts on the first entry for a blank row, on the row's text otherwise.
    const struct {
        int tag;
        QString shown;
        QString title;
        QString chosen;
    } sheets[] = {{View::kClassTag, "", "请选择商品类别", "图书/音像"},
                  {View::kClassTag, "小家电", "请选择商品类别", "小家电"},
                  {View::kQualityTag, "", "请选择商品成色", "全新"},
                  {View::kQualityTag, "7成新", "请选择商品成色", "7成新"}};
    for (const auto &c : sheets) {
        SCOPED_TRACE(c.chosen.toStdString());
        // The rounds share one form, so the row is set each time, also to the empty text.
        // Otherwise the third and fourth rounds, or a second run over the same row, would start
        // from the previous choice.
        form()->row(c.tag)->rightTf()->setText(c.shown);
        ASSERT_TRUE(ui::tap(form()->row(c.tag)));
        ui::spin();
        ASSERT_TRUE(form()->selectedView());
        EXPECT_TRUE(ui::visibleTexts().contains(c.title));
        if (c.tag == View::kClassTag && c.shown.isEmpty()) {
            EXPECT_FALSE(ui::screenshot("trade-release-sell-category-sheet").isEmpty());
        }
        // Completing without moving the wheel gives back the entry the sheet opened on, which is
        // how the row's text reveals the starting position.
        ASSERT_TRUE(ui::tap(form()->selectedView()->completeButton()));
        ui::spin();
        EXPECT_EQ(form()->row(c.tag)->rightTf()->text(), c.chosen);
        EXPECT_FALSE(form()->selectedView()) << "the choice removes the sheet";
    }
}

// On every phone the category and condition sheets lie at the bottom of the window with all
// above them dimmed and blocked, and still give their choice.
TEST_F(TradeReleaseSellTest, TheSheetsLieAtTheBottomOfTheWindowOnEveryPhone) {
    for (const QSize size : {QSize(320, 480), QSize(375, 667), QSize(414, 736)}) {
        SCOPED_TRACE(size.width());
        // The size is set before the screen is built, and the screen is popped at the end of the
        // round, so each phone size gets a fresh form with blank rows.
        ui::setPhoneSize(size);
        open();
        for (const int tag : {View::kClassTag, View::kQualityTag}) {
            ASSERT_TRUE(ui::tap(form()->row(tag)));
            ui::spin();
            expectSheetOverTheWindow(form()->selectedView(), form());
            ui::screenshot(QStringLiteral("trade-release-sell-sheet-%1-%2").arg(tag).arg(size.width()));
            pickInSheet(form()->selectedView(), 0);
            EXPECT_FALSE(form()->row(tag)->rightTf()->text().isEmpty());
        }
        nav_->popViewController(false);
        ui::spin();
    }
}

// The title keeps what was typed: it may hold 30 characters whatever they weigh, and a key that
// would make it longer is refused; a paste and a composition give what fits, and nothing typed
// before is taken back.
TEST_F(TradeReleaseSellTest, TheTitleKeepsWhatWasTypedWithinItsLength) {
    for (const QSize phone : {QSize(320, 480), QSize(375, 667)}) {
        SCOPED_TRACE(phone.width());
        ui::setPhoneSize(phone);
        open();
        // Each of the three titles is exactly 30 characters long. "Used textbook set " takes 18,
        // followed by 4 Chinese and 8 Latin characters, by 3 and 9, or by 12 Chinese ones. A rule
        // that counted a Chinese character as two would stop earlier in each of them.
        expectTitleKeepsWhatWasTyped(form()->titleField(),
                                     {QStringLiteral("Used textbook set 二手教材 in good"),
                                      QStringLiteral("Used textbook set 二手教condition"),
                                      QStringLiteral("Used textbook set 二手教材很多书都是九成新")});
        EXPECT_EQ(ui::textFitProblems(form()), QStringList());
        nav_->popViewController(false);
        ui::spin();
    }
}

TEST_F(TradeReleaseSellTest, TheTitleBudgetTheNoBreakSpaceAndThePriceRule) {
    open();
    const struct {
        QString typed;
        QString kept;
    } titles[] = {{QString(31, QChar('a')), QString(30, QChar('a'))},
                  {QString(20, QChar(0x4E66)), QString(20, QChar(0x4E66))},
                  {QString(31, QChar(0x4E66)), QString(30, QChar(0x4E66))}};
    // The second case is the telling one: 20 Chinese characters would already be 40 if they
    // weighed double, yet they are kept whole. The other two show that the 31st character is
    // refused in either script.
    for (const auto &c : titles) {
        form()->titleField()->clear();
        ASSERT_TRUE(ui::type(form()->titleField(), c.typed));
        EXPECT_EQ(form()->titleField()->text(), c.kept) << c.typed.size();
    }
    // The keyboard is asserted after the typing, to prove that the text really went in through the
    // one meant. On both, the space between the letters must arrive as U+00A0. The Chinese round
    // goes first, so the second also shows that ui::type() returns to the English keyboard.
    for (const bool chinese : {true, false}) {
        SCOPED_TRACE(chinese ? "Chinese keyboard" : "English keyboard");
        form()->titleField()->clear();
        if (chinese) {
            ui::useChineseKeyboard();
            ASSERT_TRUE(ui::typeOnChineseKeyboard(form()->titleField(), "a b"));
            ASSERT_EQ(Keyboard::shared().primaryLanguage(), Keyboard::kChineseLanguage);
        } else {
            ASSERT_TRUE(ui::type(form()->titleField(), "a b"));
            ASSERT_EQ(Keyboard::shared().primaryLanguage(), Keyboard::kEnglishLanguage);
        }
        EXPECT_EQ(form()->titleField()->text(), QString("a") + QChar(0x00A0) + "b");
    }
    const struct {
        QString price;
        bool kept;
    } prices[] = {{"12.5", true}, {"12345678", true}, {"0.5", false}, {"12.", false}, {"12.345", false},
                  {"123456789", false}};
    // Refused are a price starting with 0, one ending in the point, one with three decimals and
    // one of nine digits; eight digits still pass.
    for (const auto &c : prices) {
        SCOPED_TRACE(c.price.toStdString());
        form()->priceField()->clear();
        ASSERT_TRUE(ui::type(form()->priceField(), c.price));
        // Moving to the title ends the editing of the price, and the check happens then. A refused
        // price is emptied, not corrected.
        ASSERT_TRUE(ui::tap(form()->titleField()));
        ui::spin();
        EXPECT_EQ(form()->priceField()->text(), c.kept ? c.price : "");
        EXPECT_EQ(ui::visibleNotices().contains("请正确输入价格！"), !c.kept);
        clearNotices();
    }
    // The description is cut at 200 and the notice follows half a second later.
    Clock::setNowMs(Clock::nowMs());
    form()->introduceTv()->setFocus();
    form()->introduceTv()->setText(QString(150, QChar('a')));
    // Setting the text leaves the cursor at its start, so it has to be moved for the typed
    // characters to be appended.
    form()->introduceTv()->moveCursor(QTextCursor::End);
    ASSERT_TRUE(ui::type(form()->introduceTv(), QString(100, QChar('b'))));
    // Of the 100 characters typed after the 150, the first 50 fit. Reaching the limit also puts
    // the keyboard away, which the next check covers.
    EXPECT_EQ(form()->introduceTv()->text(), QString(150, QChar('a')) + QString(50, QChar('b')));
    EXPECT_FALSE(Keyboard::shared().isVisible());
    EXPECT_FALSE(ui::visibleNotices().contains("您最多只能输入200字的简介！"));
    // The clock was fixed above, so just these calls move it. After 499 ms the notice must be
    // absent and with one more millisecond it must be there, which pins the delay to 500.
    Clock::advance(499);
    ui::spin();
    EXPECT_FALSE(ui::visibleNotices().contains("您最多只能输入200字的简介！"));
    Clock::advance(1);
    ui::spin();
    EXPECT_TRUE(ui::visibleNotices().contains("您最多只能输入200字的简介！"));
}

// On the running clock, as in the app: the description's limit notice comes on the real timer.
TEST_F(TradeReleaseSellTest, TheDescriptionLimitNoticeComesOnTheRunningClock) {
    open();
    // Switched after open(), so the notice has to arrive without anyone advancing the clock. The
    // wait below allows five seconds for a delay of half a second, to leave room on a slow
    // machine.
    Clock::useSystemClock();
    form()->introduceTv()->setFocus();
    form()->introduceTv()->setText(QString(199, QChar('a')));
    form()->introduceTv()->moveCursor(QTextCursor::End);
    ASSERT_TRUE(ui::type(form()->introduceTv(), "bc"));
    EXPECT_EQ(form()->introduceTv()->text(), QString(199, QChar('a')) + "b");
    EXPECT_TRUE(ui::waitFor([] { return ui::visibleNotices().contains("您最多只能输入200字的简介！"); }, 5000,
                            "the limit notice"));
}

TEST_F(TradeReleaseSellTest, ABatchIsShownInPickOrderWhateverTheAnswerOrder) {
    open();
    const QStringList names = nextNames(3);
    for (const QString &name : names) {
        // The names must be held before the pick, or the uploads could be answered before the test
        // looks at them.
        gate_.hold(name);
    }
    --picks_;  // pick() takes the same second again
    ASSERT_EQ(pick(3), names);
    // Three requests have arrived while none is answered, so the photos are sent side by side and
    // not one after the other.
    ASSERT_TRUE(ui::waitFor([&] { return asked("uploadTradeImg.json").size() == 3; }));
    EXPECT_EQ(offered_, 4) << "an empty strip offers four photos";
    EXPECT_EQ(screen_->uploadTimes(), 3.0f) << "photos in flight count against the four";
    EXPECT_TRUE(loadingShown(screen_));
    for (const TestServer::Request &request : asked("uploadTradeImg.json")) {
        EXPECT_TRUE(request.form.isEmpty()) << "no form fields beside the photo";
        ASSERT_EQ(request.parts.size(), 1);
        EXPECT_EQ(request.parts.at(0).name, "file");
        EXPECT_EQ(request.parts.at(0).contentType, "jpg");
        // FF D8 are the two bytes every JPEG file starts with, so the part really holds a JPEG
        // picture.
        EXPECT_TRUE(request.parts.at(0).data.startsWith("\xff\xd8"));
    }
    // The last photo is answered first, then the first one, while the middle one stays held. The
    // loading view goes away with the first answer, although the batch is not complete and the
    // strip is still empty.
    for (int at : {2, 0}) {
        gate_.release(names.at(at));
        ASSERT_TRUE(ui::waitFor([&] { return !loadingShown(screen_); }));
        ui::spin();
        EXPECT_TRUE(form()->upImgArr().isEmpty()) << "an incomplete batch shows nothing";
    }
    gate_.release(names.at(1));
    ASSERT_TRUE(ui::waitFor([&] { return form()->upImgArr().size() == 3; }));
    EXPECT_EQ(form()->upImgArr(), stored(names));
    for (int i = 0; i < 3; ++i) {
        QPushButton *tile = form()->imgButtons().at(i);
        // A tile and its gap take 91 points, so the tiles start at 10, 101 and 192 and the add
        // tile follows at 283. Each 20-point delete button is centred on the top right corner of
        // its tile: for the first, x from 81 to 101 around the edge at 91.
        EXPECT_EQ(tile->geometry(), QRect(10 + 91 * i, 10, 81, 81));
        EXPECT_EQ(UIView_Common::tag(tile), 90 + i);
        EXPECT_EQ(UIView_Common::tag(form()->deleteButtons().at(i)), 110 + i);
        EXPECT_EQ(form()->deleteButtons().at(i)->geometry(), QRect(81 + 91 * i, 0, 20, 20));
        EXPECT_EQ(screen_->imgUpArr().at(i).index, i);
    }
    EXPECT_EQ(form()->addPhotoBtn()->geometry(), QRect(283, 10, 81, 81));
    EXPECT_FALSE(ui::screenshot("trade-release-sell-photos").isEmpty());

    // Two held: the album offers two more.
    form()->deleteButtons().at(2)->click();
    ui::spin();
    EXPECT_EQ(screen_->uploadTimes(), 2.0f);
    pick(2);
    ASSERT_TRUE(ui::waitFor([&] { return form()->upImgArr().size() == 4; }));
    EXPECT_EQ(offered_, 2);
    EXPECT_EQ(form()->addPhotoBtn()->geometry().left(), 374) << "with four photos the add tile is beyond the band";
}

TEST_F(TradeReleaseSellTest, AFailedPhotoShowsTheNoticeAndKeepsTheOthersOfItsBatch) {
    open();
    const QStringList names = nextNames(3);
    --picks_;
    // The refusal sits between learning the names and the pick, so that the server knows it before
    // the photo arrives.
    refuse(names.at(1));
    pick(3);
    ASSERT_TRUE(ui::waitFor([&] { return form()->upImgArr().size() == 2; }));
    EXPECT_TRUE(ui::visibleNotices().contains("上传失败！"));
    EXPECT_EQ(form()->upImgArr(), (QStringList{kStore + "trade/" + names.at(0), kStore + "trade/" + names.at(2)}));
    EXPECT_EQ(screen_->uploadTimes(), 2.0f) << "only the photos held count";
    // The photo kept in second place was third in its batch, yet its tile is tagged 91 and not 92:
    // tags follow the place in the strip, not the place in the batch.
    EXPECT_EQ(UIView_Common::tag(form()->imgButtons().at(1)), 91);
    pick(2);
    ASSERT_TRUE(ui::waitFor([&] { return form()->upImgArr().size() == 4; }));
    EXPECT_EQ(offered_, 2) << "the failed photo's place is free again";
}

TEST_F(TradeReleaseSellTest, AShotFromTheCameraIsUploadedAsABatchOfOne) {
    open();
    // Here only the clock setting and the expected name are needed. The camera goes round pick(),
    // so the second is not taken again and picks_ stays as it is.
    const QStringList names = nextNames(1);
    Camera::setSource([]() -> std::optional<MediaImage> { return solid(30); });
    ASSERT_TRUE(ui::tap(form()->addPhotoBtn()));
    ui::spin();
    ASSERT_TRUE(ui::tapAlertAction("拍照"));
    ASSERT_TRUE(ui::waitFor([&] { return form()->upImgArr().size() == 1; }));
    EXPECT_EQ(form()->upImgArr(), stored(names));
    EXPECT_EQ(asked("uploadTradeImg.json").size(), 1);
    EXPECT_EQ(screen_->uploadTimes(), 1.0f);
}

TEST_F(TradeReleaseSellTest, FourPhotosHeldOrInFlightOpenNothing) {
    open();
    const QStringList names = nextNames(4);
    for (const QString &name : names) {
        gate_.hold(name);
    }
    --picks_;
    pick(4);
    ASSERT_TRUE(ui::waitFor([&] { return asked("uploadTradeImg.json").size() == 4; }));
    // Reset after the first pick, so that a later value other than -1 would show that the album
    // was opened once more.
    offered_ = -1;
    int shots = 0;
    Camera::setSource([&]() -> std::optional<MediaImage> {
        ++shots;
        return solid(10);
    });
    // Four in flight (the loading view covers the form meanwhile).
    screen_->takePhotoFromPhotoAlbum();
    // The two methods are called directly, as a tap on the add tile is not possible in this state.
    // Neither may present anything, ask the album or the camera, or show a notice: the calls
    // simply do nothing.
    screen_->takePhotoFromcamera();
    ui::spin();
    EXPECT_EQ(screen_->presentedViewController(), nullptr);
    for (const QString &name : names) {
        gate_.release(name);
    }
    ASSERT_TRUE(ui::waitFor([&] { return form()->upImgArr().size() == 4; }));
    // Four held.
    screen_->takePhotoFromPhotoAlbum();
    screen_->takePhotoFromcamera();
    ui::spin();
    EXPECT_EQ(screen_->presentedViewController(), nullptr);
    EXPECT_EQ(offered_, -1);
    EXPECT_EQ(shots, 0);
    EXPECT_EQ(asked("uploadTradeImg.json").size(), 4);
    EXPECT_TRUE(ui::visibleNotices().isEmpty());
}

TEST_F(TradeReleaseSellTest, TilesCarryTheirListPositionForViewingAndRemoving) {
    open();
    // Two batches are needed here. The tile tapped below is the first of the second batch, so its
    // place in the batch is 0 but its place in the list is 2, and the browser must open on 2.
    const QStringList first = addPhotos(2);
    const QStringList second = addPhotos(2);
    const QStringList all = stored(first + second);
    ASSERT_EQ(form()->upImgArr(), all);
    ASSERT_TRUE(ui::tap(form()->imgButtons().at(2)));
    ui::spin();
    LTPhotoBrowser *browser = window_->findChild<LTPhotoBrowser *>();
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->images(), all);
    EXPECT_EQ(browser->currentImageIndex(), 2);
    browser->close();
    ui::spin(8);

    // Removing the second rebuilds the strip from its first slot, tagged by the new positions.
    ASSERT_TRUE(ui::tap(form()->deleteButtons().at(1)));
    ui::spin();
    EXPECT_EQ(form()->upImgArr(), (QStringList{all.at(0), all.at(2), all.at(3)}));
    ASSERT_EQ(form()->imgButtons().size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(form()->imgButtons().at(i)->geometry().left(), 10 + 91 * i);
        EXPECT_EQ(UIView_Common::tag(form()->imgButtons().at(i)), 90 + i);
    }
    EXPECT_EQ(form()->addPhotoBtn()->geometry(), QRect(283, 10, 81, 81)) << "the add tile is back in the fourth slot";
    EXPECT_EQ(screen_->uploadTimes(), 3.0f);
    EXPECT_EQ(asked("delattachment.json").size(), 0) << "removing sends nothing";
}

TEST_F(TradeReleaseSellTest, SavingChecksTheFormInOrderThenSendsTheExactForm) {
    server_.on(kTradeModule, "addsell.json", QJsonObject{{"status", 1}});
    QStringList names;
    // The steps build on one another on the same form: each fills one more field, and the save
    // that follows must stop at the next check. The order of the table is therefore the order of
    // the checks under test.
    const struct {
        std::function<void(TradeReleaseSellTest &)> fill;
        QString notice;
    } steps[] = {
        {[](TradeReleaseSellTest &) {}, "至少上传一张照片！"},
        {[&](TradeReleaseSellTest &t) { names = t.addPhotos(2); }, "请输入标题！"},
        {[](TradeReleaseSellTest &t) { ASSERT_TRUE(ui::type(t.form()->titleField(), "  test 台灯 ")); }, "请输入价格！"},
        {[](TradeReleaseSellTest &t) { ASSERT_TRUE(ui::type(t.form()->priceField(), "35.5")); }, "请输入类别！"},
        {[](TradeReleaseSellTest &t) { t.form()->classField()->setText("小家电"); }, "请输入成色！"},
        {[](TradeReleaseSellTest &t) { t.form()->qualityField()->setText("9成新"); }, "请输入学校！"},
        {[](TradeReleaseSellTest &t) { chooseSchool(t.screen_, "西安交通大学", "西安市"); }, "请输入学校地址！"},
        {[](TradeReleaseSellTest &t) { choosePlace(t.screen_, "咸宁西路28号", 34.25, 108.98); }, "请输入商品描述！"},
    };
    open();
    for (const auto &step : steps) {
        SCOPED_TRACE(step.notice.toStdString());
        step.fill(*this);
        // Cleared after the filling and before the save, because the comparison below demands
        // exactly one notice, the one this save gave.
        clearNotices();
        save();
        EXPECT_EQ(ui::visibleNotices(), QStringList{step.notice});
    }
    EXPECT_EQ(asked("addsell.json").size(), 0) << "no failed check sent anything";
    ASSERT_TRUE(ui::type(form()->introduceTv(), " 护眼台灯 "));
    EXPECT_FALSE(ui::screenshot("trade-release-sell-filled").isEmpty());
    save();
    ASSERT_TRUE(ui::waitFor([&] { return reloads_ == 1; }));
    const auto sent = asked("addsell.json");
    ASSERT_EQ(sent.size(), 1);
    // The form is a list of pairs, so the order of the fields counts as well as their values.
    // "小家电" goes out as 4, its place in the category sheet counted from 1. Title and description
    // are trimmed, and the photo paths are joined by commas in strip order.
    EXPECT_EQ(sent.at(0).form, (Form{{"userId", "12"},
                                     {"commodityName", "test 台灯"},
                                     {"price", "35.5"},
                                     {"commodityCategory", "4"},
                                     {"quality", "9成新"},
                                     {"school", "西安交通大学"},
                                     {"address", "咸宁西路28号"},
                                     {"introduce", "护眼台灯"},
                                     {"place", "西安市"},
                                     {"longitude", "108.98"},
                                     {"latitude", "34.25"},
                                     {"filePath", "trade/" + names.at(0) + ",trade/" + names.at(1)}}));
    ASSERT_TRUE(ui::waitFor([&] { return ui::topViewController() != screen_; }));
}

TEST_F(TradeReleaseSellTest, AFailedReleaseKeepsTheForm) {
    for (const QByteArray &answer : {QByteArray(R"({"status":0,"msg":"no"})"), QByteArray("not json")}) {
        server_.on(kTradeModule, "addsell.json", answer);
        open();
        addPhotos(1);
        fillRows();
        save();
        ASSERT_TRUE(ui::waitFor([&] { return ui::visibleNotices().contains("发布失败！"); }));
        EXPECT_EQ(reloads_, 0);
        EXPECT_EQ(ui::topViewController(), screen_);
        // The outer spaces are still there, so the trimming is done for the sent form and not in
        // the field itself.
        EXPECT_EQ(form()->introduceTv()->text(), " 护眼台灯 ") << "the form stays as it was";
        nav_->popViewController(false);
        ui::spin();
    }
}

TEST_F(TradeReleaseSellTest, TheEditRoadUpdatesFirstThenDeletesOnlyTheRemovedPhotos) {
    server_.on(kTradeModule, "queryselldetails.json", loadedPost());
    server_.on(kTradeModule, "updatesell.json", QJsonObject{{"status", 1}});
    server_.on(kTradeModule, "delattachment.json", QJsonObject{{"status", 1}});
    open("77");
    ASSERT_TRUE(ui::waitFor([&] { return form()->upImgArr().size() == 3; }));
    const auto load = asked("queryselldetails.json");
    ASSERT_EQ(load.size(), 1);
    EXPECT_EQ(load.at(0).queryValue("userId"), "12");
    EXPECT_EQ(load.at(0).queryValue("sellId"), "77");
    EXPECT_EQ(form()->titleField()->text(), "自行车");
    EXPECT_EQ(form()->classField()->text(), "文体户外") << "the loaded code is shown by its name";
    EXPECT_EQ(form()->qualityField()->text(), "8成新");
    EXPECT_EQ(form()->introduceTv()->text(), "骑了一年");
    // Directly after the load this list holds the ids of all three photos although nothing has
    // been removed yet. It must not be read as the list of deletions to send; those are worked out
    // at the save.
    EXPECT_EQ(screen_->deleImgs(), (QStringList{"501", "502", "503"}));
    EXPECT_EQ(screen_->uploadTimes(), 3.0f);

    ASSERT_TRUE(ui::tap(form()->deleteButtons().at(1)));
    ui::spin();
    const QStringList added = addPhotos(1);
    save();
    // Both conditions are needed, since the deletion goes out only after the update has been
    // answered.
    ASSERT_TRUE(ui::waitFor([&] { return reloads_ == 1 && asked("delattachment.json").size() == 1; }));
    const auto update = asked("updatesell.json");
    ASSERT_EQ(update.size(), 1);
    // The category name on the form is turned back into its code 2. The kept photos come first in
    // their old order and the new one is last; the removed b.jpg is missing.
    EXPECT_EQ(update.at(0).form, (Form{{"userId", "12"},
                                       {"sellId", "77"},
                                       {"commodityName", "自行车"},
                                       {"price", "120"},
                                       {"commodityCategory", "2"},
                                       {"quality", "8成新"},
                                       {"school", "西北大学"},
                                       {"address", "太白北路229号"},
                                       {"introduce", "骑了一年"},
                                       {"place", "西安市"},
                                       {"longitude", "108.9"},
                                       {"latitude", "34.1"},
                                       {"filePath", "trade/a.jpg,trade/c.jpg,trade/" + added.at(0)}}));
    // Photo b.jpg has the id 502. The ids of the kept photos must not appear, and the added photo
    // was not in the loaded post, so it has no id to send.
    EXPECT_EQ(asked("delattachment.json").at(0).form, (Form{{"userId", "12"}, {"attachmentId", "502"}}));
    const QStringList order = endpointsAsked();
    EXPECT_LT(order.indexOf("updatesell.json"), order.indexOf("delattachment.json"))
        << "a photo is deleted only once the change is stored";
    ASSERT_TRUE(ui::waitFor([&] { return ui::topViewController() != screen_; }));
}

// The deletions outlive the screen and the sign-in they were sent for: with the user signed out
// and in again (a new turn of the session) while they are on their way, both still reach the
// server, and their answers are taken in by nobody (nothing of them is left when the app ends).
TEST_F(TradeReleaseSellTest, DeletionsOnTheirWayOutliveTheScreenAndTheSignIn) {
    server_.on(kTradeModule, "queryselldetails.json", loadedPost());
    server_.on(kTradeModule, "updatesell.json", QJsonObject{{"status", 1}});
    server_.on(kTradeModule, "delattachment.json", [this](const TestServer::Request &) {
        // Both deletions wait under one common name, so the single release below lets them both
        // go.
        gate_.waitWhileHeld("delattachment");
        return TestServer::Reply{200, "application/json", QByteArray(R"({"status":1})")};
    });
    gate_.hold("delattachment");
    open("77");
    ASSERT_TRUE(ui::waitFor([&] { return form()->upImgArr().size() == 3; }));
    // The last photo is removed before the first, so the second removal is not affected by the
    // strip being renumbered. The two removed are those with the ids 503 and 501.
    ASSERT_TRUE(ui::tap(form()->deleteButtons().at(2)));
    ui::spin();
    ASSERT_TRUE(ui::tap(form()->deleteButtons().at(0)));
    ui::spin();
    save();
    ASSERT_TRUE(ui::waitFor([&] { return asked("delattachment.json").size() == 2; }));
    // The deletions are still unanswered at this point, so the screen does not wait for them
    // before it closes.
    ASSERT_TRUE(ui::waitFor([&] { return ui::topViewController() != screen_; }));
    QX_SessionMark::beginTurn();
    gate_.release("delattachment");
    // First the server has to finish both requests, then the spin lets the answers reach the
    // application. That is when an answer meeting a closed screen or an ended session would do
    // harm.
    ASSERT_TRUE(server_.waitUntilAllHandled());
    ui::spin();
    QStringList deleted;
    for (const TestServer::Request &request : asked("delattachment.json")) {
        deleted << request.value("attachmentId");
    }
    // The two requests are on their way together, so the order in which they arrive is not fixed.
    deleted.sort();
    EXPECT_EQ(deleted, (QStringList{"501", "503"}));
}

// A coordinate goes out with every digit it came with, loaded (as a number or as text) or chosen:
// six significant digits would put the school a hundred metres off.
TEST_F(TradeReleaseSellTest, CoordinatesGoOutWithEveryDigitTheyCameWith) {
    // Mind the order of the columns: the values put in are latitude then longitude, the values
    // expected are longitude then latitude. With six significant digits 108.983597 would become
    // 108.984. The texts have one digit more than the numbers and must come through unchanged.
    const struct {
        const char *what;
        QJsonValue latitude;
        QJsonValue longitude;
        std::function<void(TradeReleaseSellTest &)> choose;
        QString sentLongitude;
        QString sentLatitude;
    } cases[] = {
        {"loaded numbers", 34.263161, 108.983597, {}, "108.983597", "34.263161"},
        {"loaded texts", "34.2631607", "108.9835971", {}, "108.9835971", "34.2631607"},
        {"a chosen place", 34.1, 108.9,
         [](TradeReleaseSellTest &t) { choosePlace(t.screen_, "太白北路229号", 34.263161, 108.983597); }, "108.983597",
         "34.263161"},
    };
    server_.on(kTradeModule, "updatesell.json", QJsonObject{{"status", 1}});
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QJsonObject post = loadedPost();
        // The object taken out of the post is a copy, so it has to be put back after the change.
        QJsonObject data = post.value("data").toObject();
        data.insert("latitude", c.latitude);
        data.insert("longitude", c.longitude);
        post.insert("data", data);
        server_.on(kTradeModule, "queryselldetails.json", post);
        // The server keeps its requests from round to round. Without this the count of one update
        // and the request at index 0 would belong to an earlier case.
        server_.clearRequests();
        open("77");
        ASSERT_TRUE(ui::waitFor([&] { return form()->upImgArr().size() == 3; }));
        // The first two cases leave the function empty, and an empty std::function tests as false:
        // the loaded coordinates are then saved untouched.
        if (c.choose) {
            c.choose(*this);
        }
        save();
        ASSERT_TRUE(ui::waitFor([&] { return asked("updatesell.json").size() == 1; }));
        EXPECT_EQ(asked("updatesell.json").at(0).value("longitude"), c.sentLongitude);
        EXPECT_EQ(asked("updatesell.json").at(0).value("latitude"), c.sentLatitude);
        ASSERT_TRUE(ui::waitFor([&] { return ui::topViewController() != screen_; }));
    }
}

TEST_F(TradeReleaseSellTest, AFailedUpdateDeletesNothingAndKeepsTheForm) {
    server_.on(kTradeModule, "queryselldetails.json", loadedPost());
    server_.on(kTradeModule, "updatesell.json", QJsonObject{{"status", 0}, {"msg", "no"}});
    open("77");
    ASSERT_TRUE(ui::waitFor([&] { return form()->upImgArr().size() == 3; }));
    ASSERT_TRUE(ui::tap(form()->deleteButtons().at(0)));
    ui::spin();
    save();
    // The notice comes from the same answer that would send the deletions.
    ASSERT_TRUE(ui::waitFor([&] { return ui::visibleNotices().contains("修改失败！"); }));
    EXPECT_EQ(asked("delattachment.json").size(), 0);
    EXPECT_EQ(reloads_, 0);
    EXPECT_EQ(ui::topViewController(), screen_);
    // The photo taken out before the save stays out of the strip, so the user can try the same
    // change again.
    EXPECT_EQ(form()->upImgArr().size(), 2);
}

TEST_F(TradeReleaseSellTest, AFailedEditLoadShowsItsTextAndASaveStillUpdates) {
    // The first case has a good body under an HTTP error, so the HTTP status alone must be enough
    // for a failure. In the last case the status is good but "data" is an array.
    const struct {
        const char *what;
        QByteArray body;
        int http;
    } loads[] = {{"HTTP 500", R"({"status":1})", 500},
                 {"status 0", R"({"status":0,"msg":"无此商品"})", 200},
                 {"not json", "<html>", 200},
                 {"data of another type", R"({"status":1,"data":[1,2]})", 200}};
    server_.on(kTradeModule, "updatesell.json", QJsonObject{{"status", 1}});
    for (const auto &c : loads) {
        SCOPED_TRACE(c.what);
        server_.on(kTradeModule, "queryselldetails.json", c.body, c.http);
        open("77");
        // This case shows no notice that could be waited for. The count of 4 works because the
        // requests add up over the rounds, so the case must stay fourth in the table, or the
        // number has to change with it.
        if (QByteArray(c.what) == "data of another type") {
            // A post of no fields: the form stays empty.
            ASSERT_TRUE(ui::waitFor([&] { return asked("queryselldetails.json").size() == 4 && !loadingShown(screen_); }));
        } else {
            ASSERT_TRUE(ui::waitFor([&] { return ui::visibleNotices().contains("数据获取失败！"); }));
        }
        EXPECT_TRUE(form()->titleField()->text().isEmpty());
        EXPECT_TRUE(form()->upImgArr().isEmpty());
        clearNotices();
        nav_->popViewController(false);
        ui::spin();
    }
    // A failed load once more, but this time the screen stays open and is filled by hand. It still
    // knows its sell id, so the save must go to the update and not to a new release.
    server_.on(kTradeModule, "queryselldetails.json", QByteArray(), 500);
    open("77");
    ASSERT_TRUE(ui::waitFor([&] { return ui::visibleNotices().contains("数据获取失败！"); }));
    addPhotos(1);
    fillRows();
    save();
    ASSERT_TRUE(ui::waitFor([&] { return reloads_ == 1; }));
    EXPECT_EQ(asked("updatesell.json").size(), 1);
    EXPECT_EQ(asked("updatesell.json").at(0).value("sellId"), "77");
    EXPECT_EQ(asked("addsell.json").size(), 0);
}

TEST_F(TradeReleaseSellTest, LeavingAsksOnlyWhenSomethingChanged) {
    // An untouched new form pops at once; the address row first wants a school.
    open();
    ASSERT_TRUE(ui::tap(form()->row(View::kSchoolAddsTag)));
    EXPECT_EQ(ui::visibleNotices(), QStringList{"请先选择学校！"});
    ASSERT_TRUE(ui::tap(QStringLiteral("取消")));
    ASSERT_TRUE(ui::waitFor([&] { return ui::topViewController() != screen_; }));
    EXPECT_FALSE(ui::readAlert().present);

    // Only a category chosen.
    open();
    // The text is set directly, without the sheet, so the question must depend on what the fields
    // hold and not on a sheet having been used.
    form()->classField()->setText("其他");
    ASSERT_TRUE(ui::tap(QStringLiteral("取消")));
    ui::AlertInfo alert = ui::readAlert();
    EXPECT_EQ(alert.title, "提示");
    EXPECT_EQ(alert.message, "是否放弃编辑？");
    // This is the cancel of the question, not the one of the screen: it must leave the screen
    // where it is.
    ASSERT_TRUE(ui::tapAlertAction("取消"));
    ui::spin();
    EXPECT_EQ(ui::topViewController(), screen_);
    nav_->popViewController(false);
    ui::spin();

    // A loaded post left untouched pops at once; one photo replaced by another asks.
    server_.on(kTradeModule, "queryselldetails.json", loadedPost());
    open("77");
    ASSERT_TRUE(ui::waitFor([&] { return form()->upImgArr().size() == 3; }));
    ASSERT_TRUE(ui::tap(QStringLiteral("取消")));
    ASSERT_TRUE(ui::waitFor([&] { return ui::topViewController() != screen_; }));
    open("77");
    ASSERT_TRUE(ui::waitFor([&] { return form()->upImgArr().size() == 3; }));
    // One photo goes and another comes, so there are three again. Comparing the number of photos
    // would miss the change. The question is also worded differently for an edit than for a new
    // release.
    ASSERT_TRUE(ui::tap(form()->deleteButtons().at(2)));
    ui::spin();
    addPhotos(1);
    ASSERT_TRUE(ui::tap(QStringLiteral("取消")));
    alert = ui::readAlert();
    EXPECT_EQ(alert.message, "是否放弃修改？");
    ASSERT_TRUE(ui::tapAlertAction("确定"));
    ASSERT_TRUE(ui::waitFor([&] { return ui::topViewController() != screen_; }));
}

TEST_F(TradeReleaseSellTest, TheSchoolChoiceKeepsOrEmptiesTheAddress) {
    open();
    addPhotos(1);
    fillRows();
    // The same school is chosen a second time, which must not count as a change; a different one
    // must empty the address, as it belonged to the old school.
    chooseSchool(screen_, "西安交通大学", "西安市");
    EXPECT_EQ(form()->schoolAddsField()->text(), "咸宁西路28号") << "the same school keeps the address";
    chooseSchool(screen_, "西北大学", "西安市");
    EXPECT_TRUE(form()->schoolAddsField()->text().isEmpty());
    save();
    // The other fields are still filled, so the emptied address is the one thing the save can
    // object to.
    EXPECT_EQ(ui::visibleNotices(), QStringList{"请输入学校地址！"});
    // The address row hands over the school, not the address.
    ASSERT_TRUE(ui::tap(form()->row(View::kSchoolAddsTag)));
    ui::spin();
    auto *chooser = qobject_cast<QX_TradeSchoolAddsViewController *>(ui::topViewController());
    ASSERT_TRUE(chooser);
    EXPECT_EQ(chooser->schoolName(), "西北大学");
}

TEST_F(TradeReleaseSellTest, TheDescriptionRisesAboveTheKeyboardWhileEdited) {
    // Fixes the clock at its present time, so that the movement of the form goes on only when the
    // test advances it.
    Clock::setNowMs(Clock::nowMs());
    open();
    EXPECT_EQ(form()->keyH(), 0.0);
    ASSERT_TRUE(ui::tap(form()->titleField()));
    ui::spin();
    // The window is 667 high; the keyboard of 216 with its 30-point bar ends at the bottom.
    EXPECT_EQ(form()->keyH(), 667 - 123.0);
    form()->introduceTv()->setFocus();
    ui::spin();
    Clock::advance(250);
    ui::spin();
    EXPECT_NE(form()->geometry(), QRect(0, 64, 375, 603)) << "half way";
    Clock::advance(300);
    ui::spin();
    // The form keeps its top at 64 and now ends at keyH, which makes it 480 high. The content
    // grows by 64 to 804 for as long as the description is edited.
    EXPECT_EQ(form()->geometry(), QRect(0, 64, 375, 544 - 64));
    EXPECT_EQ(form()->contentSize(), QSize(375, 740 + 64));
    EXPECT_EQ(form()->contentOffset(), QPoint(0, 401)) << "the caption at the top";
    form()->dismissInputKeyBoard();
    ui::spin();
    // As long as the 250 and 300 ms of the way up together. After it the frame, content size and
    // offset must be exactly those from before.
    Clock::advance(550);
    ui::spin();
    EXPECT_EQ(form()->geometry(), QRect(0, 64, 375, 603));
    EXPECT_EQ(form()->contentSize(), QSize(375, 740));
    EXPECT_EQ(form()->contentOffset(), QPoint(0, 0));
}

}  // namespace
