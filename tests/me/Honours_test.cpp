// The honours list and the honour editor driven by taps and typing against the loopback server:
// rows, opening, swipe delete, reload; the editor's checks, its "attachment", the picture badges,
// a save waiting for running uploads, the four-slot strip, the leave check and the read-only form.

#include "SheetPlacement.h"
#include "MeFixture.h"
#include "ReplyGate.h"
#include "TextFit.h"

#include "me/honours/QX_AwardController.h"
#include "me/honours/QX_AwardDetailController.h"
#include "me/honours/QX_AwardDetailView.h"
#include "me/honours/QX_AwardView.h"
#include "platform/media/Camera.h"
#include "platform/media/PhotoAlbum.h"
#include "uikit/LTPhotoBrowser.h"
#include "uikit/QX_FieldButton.h"
#include "uikit/QX_FormScrollView.h"
#include "uikit/QX_KitButton.h"
#include "uikit/QX_KitDatePicker.h"
#include "uikit/QX_KitPickerToolbar.h"
#include "AlbumFiles.h"

#include <QApplication>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <atomic>

namespace {

using namespace metest;

// Plays a user's session on the honours screens and compares three results: what the widgets show,
// which requests the server received and which notifications were posted. The fixture scripts a
// reply, pushes the list or the editor on the navigation stack and waits for loading to end; the
// test then taps and types through real widgets. A reply has to be registered before the step that
// requests it, since screens load as they open and uploads start once pictures are picked. Where
// nothing may be sent, the tests first let the server catch up, then count requests.
QJsonObject honour(const char *id, const char *name, const char *unit) {
    return QJsonObject{{"grantId", id}, {"grantName", name}, {"grantUnits", unit}};
}

// Puts the rows under "list" in a successful reply. An empty array gives a reply that succeeds
// with no rows, which is a different case from a refused one.
QJsonObject listOf(const QJsonArray &rows) {
    return ok(QJsonObject{{"list", rows}});
}

QImage samplePicture(QRgb colour) {
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(colour);
    return picture;
}

// Holds the screens under test: list_ and editor_ point at the ones opened last, and form() goes
// through editor_, so openEditor must run before a helper that touches the form.
class HonoursTest : public MeTest {
public:
    // The album source, the camera source and the notification centre are shared by the whole
    // process and would outlive the test. The observers capture this fixture, so they are taken
    // off here before it is destroyed, and before the base class tears down, so closing screens
    // record nothing more.
    void TearDown() override {
        PhotoAlbum::setSource({});
        Camera::setSource({});
        NotificationCenter::defaultCenter().removeObserver(&observer_);
        MeTest::TearDown();
    }

protected:
    // Records the notifications the screens post, in order.
    void observe(const QStringList &names) {
        // Each name is registered under the address of observer_, which lets TearDown remove them
        // together. Names not passed here leave no trace in posted_, so a comparison with posted_
        // says nothing about other notifications.
        for (const QString &name : names) {
            NotificationCenter::defaultCenter().addObserver(&observer_, name,
                                                            [this, name](const auto &) { posted_ << name; });
        }
    }

    QX_AwardController *openList(const QJsonObject &reply) {
        server_.on(kPersonalModule, "querygrant.json", reply);
        // A plain screen goes to the bottom of the stack, so the list has somewhere to return to.
        // After leaving, the tests expect exactly one controller to remain.
        show(new ViewController);
        list_ = new QX_AwardController;
        nav_->pushViewController(list_, false);
        ui::spin();
        waitUntilLoaded(list_);
        return list_;
    }

    QX_AwardDetailController *openEditor(bool editable, const QString &grantId = QString()) {
        // An existing window is kept. This lets a test open several editors one after another, or
        // set the phone size first and have the editor laid out at that size.
        if (!window_) {
            show(new ViewController);
        }
        editor_ = new QX_AwardDetailController(editable);
        // An empty id means a new honour, which loads nothing. With an id the editor requests
        // querygrantbyid.json, so that reply must be registered before this helper is called.
        editor_->setGrantId(grantId);
        nav_->pushViewController(editor_, false);
        ui::spin();
        waitUntilLoaded(editor_);
        return editor_;
    }

    static void waitUntilLoaded(QX_BaseViewController *screen) {
        // A screen without a loading view counts as loaded, and so does one whose loading has not
        // begun. Callers therefore let the event loop run after the push or tap that starts the
        // loading, before they wait here.
        ui::waitFor([screen] { return !screen->viewDataLoading() || !screen->viewDataLoading()->isAnimating(); },
                    5000, "loading view hidden");
        ui::spin();
    }

    [[nodiscard]] QX_AwardDetailView *form() const { return editor_->awardView(); }
    // Replaces the row's text, as the field is cleared before typing. ASSERT_TRUE needs a function
    // returning void, and on failure it leaves this helper, not the calling test.
    void typeInto(int tag, const QString &text) {
        QLineEdit *field = form()->row(tag)->rightTf();
        field->clear();
        ASSERT_TRUE(ui::type(field, text));
    }
    // Fills the three fields without which a save is turned down. The date is set on the form
    // directly because the user picks it from a sheet and does not type it; level and rank stay
    // empty.
    void fillRequired() {
        typeInto(QX_AwardDetailView::Name, "三好学生");
        typeInto(QX_AwardDetailView::Unit, "北京大学");
        form()->setText(QX_AwardDetailView::Time, "2016-01-02");
    }
    // Uploads answer with addresses under "upload/honor/", numbered in arrival order.
    void answerUploads(std::shared_ptr<ReplyGate> gate = {}) {
        // The handler runs after this function has returned, so the counter and the gate live in
        // shared pointers. The counter is atomic so that the numbers stay distinct even when
        // requests are handled on several threads.
        auto counter = std::make_shared<std::atomic<int>>(0);
        server_.on(kPersonalModule, "uploadhonor.json", [counter, gate](const TestServer::Request &) {
            // The number is taken before waiting at the gate, so it follows arrival and not
            // release. The first request becomes 1, waits under "upload1" and is answered with
            // ".../upload/honor/p1.jpg", even if "upload2" is released earlier.
            const int n = ++*counter;
            if (gate) {
                gate->waitWhileHeld(QStringLiteral("upload%1").arg(n));
            }
            return jsonReply(ok({}, QStringLiteral("http://img.example/lomira/upload/honor/p%1.jpg").arg(n)));
        });
    }
    // Picks `count` pictures from the album through the add button's sheet.
    void pickFromAlbum(int count) {
        QList<QImage> pictures;
        for (int i = 0; i < count; ++i) {
            // The red part differs per picture, 0 for the first and 40 for the second, so the
            // files do not hold identical images.
            pictures << samplePicture(qRgb(40 * i, 120, 200));
        }
        const QStringList files = ui::albumFiles(pictures);
        // Stands in for the system album. It records how many pictures the editor would accept but
        // returns the prepared files whatever that limit is, so a caller must not ask for more
        // than the free slots.
        PhotoAlbum::setSource([this, files](int maxCount) {
            albumMax_ = maxCount;
            return std::optional<QStringList>(files);
        });
        ASSERT_TRUE(ui::tap(form()->addImgBtn()));
        ui::spin();
        ASSERT_TRUE(ui::tapAlertAction(QStringLiteral("从相册选择")));
        ui::spin();
    }
    // The count covers the whole strip, stored pictures included: two stored and two new ones need
    // 4. Waiting for the running uploads to reach zero as well makes sure no late answer changes
    // the strip afterwards.
    bool waitForPictures(int count) {
        const bool done = ui::waitFor([&] { return editor_->uploadImgArr().size() == count && editor_->runningUploads() == 0; },
                                      5000, "uploads answered");
        ui::spin();
        return done;
    }
    // Gives the form fields of the newest request to the endpoint, or an empty list if there was
    // none. Wait for the request or check the size before indexing into the result.
    [[nodiscard]] QStringList lastForm(const QString &endpoint) const {
        const auto requests = sent(endpoint);
        return requests.isEmpty() ? QStringList() : formOf(requests.last());
    }

    // Carries no data; its address is the key under which the notifications are observed.
    QObject observer_;
    QStringList posted_;
    QX_AwardController *list_ = nullptr;
    QX_AwardDetailController *editor_ = nullptr;
    // Stays -1 until the album is asked, which no real limit can be mistaken for.
    int albumMax_ = -1;
};

// ---- list ------------------------------------------------------------------------------------

TEST_F(HonoursTest, ListShowsTheHonoursInReplyOrder) {
    // The second unit is a single space, which has to be treated like a missing one.
    openList(listOf({honour("7", "三好学生", "北京大学"), honour("3", "奖学金", " ")}));
    ASSERT_EQ(sent("querygrant.json").size(), 1);
    EXPECT_EQ(sent("querygrant.json").first().query, QStringLiteral("userId=25"));
    EXPECT_TRUE(ui::visibleTexts().contains(QStringLiteral("收获")));
    EXPECT_TRUE(tabs_->isTabBarHidden());
    ASSERT_EQ(list_->awardView()->awardTab()->numberOfRows(0), 2);
    auto *first = qobject_cast<QX_AwardCell *>(list_->awardView()->awardTab()->cellForRow({0, 0}));
    auto *second = qobject_cast<QX_AwardCell *>(list_->awardView()->awardTab()->cellForRow({0, 1}));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->awardName()->text(), QStringLiteral("三好学生"));
    EXPECT_EQ(first->awardUnit()->text(), QStringLiteral("北京大学"));
    EXPECT_EQ(second->awardName()->text(), QStringLiteral("奖学金"));
    EXPECT_EQ(second->awardUnit()->text(), QString()) << "a blank unit leaves the label empty";
    // The name's line (24 high in its 16-point font) on the middle of its 20-point row.
    EXPECT_EQ(first->awardName()->geometry(), QRect(60, 8, 375 - 90, 24));
    // On the 375-point wide screen the button starts at x = 340 and ends at 365, leaving 10 points
    // to the right edge.
    EXPECT_EQ(list_->addButton()->geometry(), QRect(375 - 35, 30, 25, 25));
    EXPECT_FALSE(ui::screenshot("honours_list").isEmpty());

    // A reused cell given a record without unit shows none.
    first->setEntity(QX_AwardEntity{});
    EXPECT_EQ(first->awardUnit()->text(), QString());
}

// Names and units as the user wrote them, markup-shaped or long: drawn as typed (a long one
// ending in "…"), nothing cut; a tap on a row's name opens that honour.
TEST_F(HonoursTest, NamesShowAsTypedAndATapOnTheNameOpensTheRow) {
    QStringList names = ui::markupShapedTexts();
    names << QStringLiteral("全国大学生数学建模竞赛陕西赛区一等奖暨全国总决赛二等奖");
    QJsonArray rows;
    for (int i = 0; i < names.size(); ++i) {
        // Units take the names in reverse order, so each text is drawn once as a name and once as
        // a unit. Row 0 thus shows the long text as its unit, although as a name it stands in the
        // last row.
        rows.append(QJsonObject{{"grantId", QString::number(i + 1)},
                                {"grantName", names.at(i)},
                                {"grantUnits", names.at(names.size() - 1 - i)}});
    }
    openList(listOf(rows));
    TableView *table = list_->awardView()->awardTab();
    EXPECT_EQ(ui::textFitProblems(), QStringList());
    EXPECT_FALSE(ui::screenshot("honours_list_markup_and_long").isEmpty());
    // One reply serves the three rows opened below, because the check is on the id handed to the
    // editor and not on what it loads.
    server_.on(kPersonalModule, "querygrantbyid.json", ok(honour("1", "x", "y")));
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        auto *cell = qobject_cast<QX_AwardCell *>(table->cellForRow({0, row}));
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(ui::drawnText(cell->awardName()), names.at(row));
        // The label is much wider than a short name, so the tap aims at the middle of the drawn
        // glyphs. The middle of the label could be empty space and would not prove that the text
        // itself passes the tap on to the row.
        ASSERT_TRUE(ui::tap(cell->awardName(), ui::drawnInk(cell->awardName()).center().toPoint()));
        ui::spin();
        auto *opened = qobject_cast<QX_AwardDetailController *>(nav_->topViewController());
        ASSERT_NE(opened, nullptr);
        EXPECT_EQ(opened->grantId(), QString::number(row + 1));
        nav_->popViewController(false);
        ui::spin();
    }
}

TEST_F(HonoursTest, EmptyOrFailedListShowsNoRows) {
    openList(listOf({}));
    EXPECT_EQ(list_->awardView()->awardTab()->numberOfRows(0), 0);
    EXPECT_TRUE(ui::visibleNotices().isEmpty());
    server_.on(kPersonalModule, "querygrant.json", refused("查询失败"));
    // Loads again on the same screen, this time with a refusal: its text is shown as a notice,
    // whereas the empty success before it showed none.
    list_->dataRequest();
    ASSERT_TRUE(waitForNotice(QStringLiteral("查询失败")));
    EXPECT_EQ(list_->awardView()->awardTab()->numberOfRows(0), 0);
}

TEST_F(HonoursTest, RowAndPlusOpenTheEditor) {
    openList(listOf({honour("7", "三好学生", "北京大学")}));
    server_.on(kPersonalModule, "querygrantbyid.json", ok(honour("7", "三好学生", "北京大学")));
    TableView *table = list_->awardView()->awardTab();
    ASSERT_TRUE(ui::tap(table->cellForRow({0, 0})));
    ui::spin();
    auto *opened = qobject_cast<QX_AwardDetailController *>(nav_->topViewController());
    ASSERT_NE(opened, nullptr);
    EXPECT_TRUE(opened->editFlage());
    EXPECT_EQ(opened->grantId(), QStringLiteral("7"));
    ASSERT_TRUE(waitForSent("querygrantbyid.json"));
    EXPECT_EQ(sent("querygrantbyid.json").first().query, QStringLiteral("userId=25&grantId=7"));
    nav_->popViewController(false);
    ui::spin();

    ASSERT_TRUE(ui::tap(list_->addButton()));
    ui::spin();
    opened = qobject_cast<QX_AwardDetailController *>(nav_->topViewController());
    ASSERT_NE(opened, nullptr);
    EXPECT_TRUE(opened->editFlage());
    EXPECT_TRUE(opened->grantId().isEmpty());
    // A request still on its way would make the count below pass by accident. Once everything has
    // arrived, the single request is the one made earlier by tapping the row.
    ASSERT_TRUE(server_.waitUntilAllArrived());
    EXPECT_EQ(sent("querygrantbyid.json").size(), 1) << "a new honour loads nothing";
}

TEST_F(HonoursTest, SwipeDeleteRemovesTheRowAndTellsTheOthers) {
    openList(listOf({honour("7", "三好学生", "北京大学"), honour("3", "奖学金", "")}));
    observe({"editRefresh", "queryPersonalInfo"});
    TableView *table = list_->awardView()->awardTab();

    // The refusal comes first, while both rows are there: neither the table nor the other screens
    // may react to a delete the server turned down.
    server_.on(kPersonalModule, "delhonor.json", refused("不能删除"));
    table->showSwipeActions({0, 1});
    EXPECT_EQ(table->swipeActionTitles(), QStringList{"删除"});
    ASSERT_TRUE(table->tapSwipeAction(QStringLiteral("删除")));
    ASSERT_TRUE(waitForNotice(QStringLiteral("不能删除")));
    EXPECT_EQ(table->numberOfRows(0), 2);
    EXPECT_TRUE(posted_.isEmpty());
    // Takes the refusal's notice away, otherwise the last check for an empty screen would find it.
    takeNotice();

    server_.on(kPersonalModule, "delhonor.json", ok({}, "删除成功"));
    // Deletes the top row twice. The first pass removes honour 7 and leaves one row, which moves
    // honour 3 to the top; the second leaves none. Waiting for the row count keeps the next swipe
    // from hitting the old row.
    for (int left : {1, 0}) {
        table->showSwipeActions({0, 0});
        ASSERT_TRUE(table->tapSwipeAction(QStringLiteral("删除")));
        ASSERT_TRUE(ui::waitFor([&] { return table->numberOfRows(0) == left; }, 5000, "row gone"));
    }
    ui::spin();
    const auto deletes = sent("delhonor.json");
    // Three requests for two removed rows: the refused one for honour 3, then 7, then 3 again.
    // Only the two successes post, so the pair of notifications appears twice.
    ASSERT_EQ(deletes.size(), 3);
    EXPECT_EQ(formOf(deletes.at(0)), (QStringList{"userId=25", "honorId=3"}));
    EXPECT_EQ(formOf(deletes.at(1)), (QStringList{"userId=25", "honorId=7"}));
    EXPECT_EQ(formOf(deletes.at(2)), (QStringList{"userId=25", "honorId=3"}));
    EXPECT_EQ(posted_, (QStringList{"editRefresh", "queryPersonalInfo", "editRefresh", "queryPersonalInfo"}));
    EXPECT_TRUE(ui::visibleNotices().isEmpty()) << "the reply's text is not shown";
}

TEST_F(HonoursTest, LeavingPostsEditRefreshAndSavesReload) {
    openList(listOf({honour("7", "三好学生", "北京大学")}));
    // The second reply differs from the first, with honour 9 on top, so the rows themselves prove
    // that the notification caused a reload. The editor posts this same notification after a
    // successful add.
    server_.on(kPersonalModule, "querygrant.json",
               listOf({honour("9", "新荣誉", "学院"), honour("7", "三好学生", "北京大学")}));
    NotificationCenter::defaultCenter().post(QStringLiteral("queryAwardList"));
    ASSERT_TRUE(waitForSent("querygrant.json", 2));
    waitUntilLoaded(list_);
    ASSERT_EQ(list_->awardView()->awardArr().size(), 2);
    EXPECT_EQ(list_->awardView()->awardArr().at(0).grantId, QStringLiteral("9"));

    observe({"editRefresh"});
    ASSERT_TRUE(ui::tap(QStringLiteral("backBgBtn")));
    ui::spin();
    EXPECT_EQ(posted_, QStringList{"editRefresh"});
    EXPECT_EQ(nav_->viewControllers().size(), 1);
}

// ---- editor ----------------------------------------------------------------------------------

TEST_F(HonoursTest, SaveChecksRunInOrderAndSendNothing) {
    openEditor(true);
    struct Case {
        const char *name;
        const char *unit;
        const char *date;
        const char *notice;
    };
    // Each case fills one more field than the one before, so the notice names the first field that
    // fails: name, then unit, then date. Blanks count as empty, as in the first case's two spaces.
    for (const Case &c : {Case{"  ", "", "", "请输入收获荣誉名称"}, Case{"A", " ", "", "请输入授予单位"},
                          Case{"A", "B", "", "请选择授予时间"}}) {
        SCOPED_TRACE(c.notice);
        typeInto(QX_AwardDetailView::Name, QString::fromUtf8(c.name));
        typeInto(QX_AwardDetailView::Unit, QString::fromUtf8(c.unit));
        form()->setText(QX_AwardDetailView::Time, QString::fromUtf8(c.date));
        ASSERT_TRUE(ui::tap(QStringLiteral("buttonDone")));
        ui::spin();
        // Taking the notice also clears it, so the next case cannot read this one.
        EXPECT_EQ(takeNotice(), QString::fromUtf8(c.notice));
    }
    ASSERT_TRUE(server_.waitUntilAllArrived());
    EXPECT_TRUE(server_.requests().isEmpty());
}

TEST_F(HonoursTest, AddSendsTheTrimmedFormWithTheUploadedPaths) {
    openEditor(true);
    observe({"queryAwardList", "editRefresh", "queryPersonalInfo"});
    EXPECT_TRUE(ui::visibleTexts().contains(QStringLiteral("收获详情")));
    answerUploads();
    pickFromAlbum(2);
    ASSERT_TRUE(waitForPictures(2));
    // With no pictures yet, the album may return as many as the strip has slots.
    EXPECT_EQ(albumMax_, 4);
    const auto uploads = sent("uploadhonor.json");
    ASSERT_EQ(uploads.size(), 2);
    EXPECT_EQ(uploads.first().parts.size(), 1) << "no form fields";
    EXPECT_EQ(uploads.first().parts.first().name, QStringLiteral("file"));
    EXPECT_EQ(uploads.first().parts.first().contentType, QStringLiteral("jpg"));
    EXPECT_EQ(form()->pictureButtons().size(), 2);

    typeInto(QX_AwardDetailView::Name, " 三好学生 ");
    typeInto(QX_AwardDetailView::Unit, "北京大学");
    typeInto(QX_AwardDetailView::Rank, " 第一 ");
    form()->setText(QX_AwardDetailView::Time, "2016-01-02");
    EXPECT_FALSE(ui::screenshot("honour_editor_editable").isEmpty());
    server_.on(kPersonalModule, "addhonor.json", ok({}, "添加成功"));
    ASSERT_TRUE(ui::tap(QStringLiteral("buttonDone")));
    ASSERT_TRUE(waitForSent("addhonor.json"));
    ASSERT_TRUE(ui::waitFor([&] { return nav_->viewControllers().size() == 1; }, 5000, "editor closed"));
    const QStringList fields = lastForm("addhonor.json");
    ASSERT_EQ(fields.size(), 7);
    EXPECT_EQ(fields.at(0), QStringLiteral("userId=25"));
    // The two uploads run side by side and may be answered in either order, so the paths are
    // sorted before they are compared.
    QStringList paths = fields.at(1).mid(QStringLiteral("attachment=").size()).split(',');
    paths.sort();
    EXPECT_EQ(paths, (QStringList{"honor/p1.jpg", "honor/p2.jpg"}));
    // Surrounding blanks are gone from name and rank, and the level, never typed, is still sent as
    // an empty field.
    EXPECT_EQ(fields.mid(2), (QStringList{"grantTime=2016-01-02", "grantUnits=北京大学", "grantName=三好学生",
                                          "grantLevel=", "ranking=第一"}));
    EXPECT_EQ(posted_, (QStringList{"queryAwardList", "editRefresh", "queryPersonalInfo"}));
    EXPECT_TRUE(ui::visibleNotices().isEmpty());
}

TEST_F(HonoursTest, AttachmentTakesOnlyNewPicturesAfterUpload) {
    struct Case {
        QList<QX_AwardImageEntity> pictures;
        const char *attachment;
    };
    const Case cases[] = {
        {{}, ""},
        {{{"http://h/a/upload/x.jpg", ""}, {"http://h/a/upload/y/z.jpg", ""}}, "x.jpg,y/z.jpg"},
        {{{"http://h/upload/s1.jpg", "11"}, {"http://h/upload/s2.jpg", "12"}, {"http://h/upload/n.jpg", ""}}, "n.jpg"},
        {{{"http://h/upload/a/upload/b.jpg", ""}}, "a/upload/b.jpg"},
        {{{"http://h/files/a.jpg", ""}, {"http://h/upload/b.jpg", " "}}, "b.jpg"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(QX_AwardDetailController::attachmentOf(c.pictures), QString::fromUtf8(c.attachment));
    }
}

TEST_F(HonoursTest, UpdateSendsOnlyTheNewPictureAndTheBadgesBehave) {
    // The ids come as text for two pictures and as a number for the middle one; the editor has to
    // accept both forms.
    server_.on(kPersonalModule, "querygrantbyid.json",
               ok(QJsonObject{{"grantId", "5"},
                              {"grantName", "A"},
                              {"grantUnits", "B"},
                              {"grantTime", "2016-01-02"},
                              {"grantPicList",
                               QJsonArray{QJsonObject{{"grantPic", "http://img.example/upload/s1.jpg"}, {"grantPicId", "11"}},
                                          QJsonObject{{"grantPic", "http://img.example/upload/s2.jpg"}, {"grantPicId", 12}},
                                          QJsonObject{{"grantPic", "http://img.example/upload/s3.jpg"}, {"grantPicId", "13"}}}}}));
    openEditor(true, "5");
    ASSERT_EQ(editor_->uploadImgArr().size(), 3);
    EXPECT_EQ(form()->text(QX_AwardDetailView::Name), QStringLiteral("A"));
    // Four slots share the width left by five gaps of 10: 325 / 4 gives 81 in whole points. The
    // second picture starts at x = 101 and ends at 182; its badge starts at 172 and is 20 wide, so
    // it is centred on the picture's top right corner. The add button takes the fourth slot at x =
    // 283.
    const int s = (375 - 50) / 4;
    EXPECT_EQ(form()->pictureButtons().at(1)->geometry(), QRect(10 + s + 10, 10, s, s));
    EXPECT_EQ(form()->deleteBadges().at(1)->geometry(), QRect(10 + s + 10 + s - 10, 0, 20, 20));
    EXPECT_EQ(form()->addImgBtn()->geometry(), QRect(10 + 3 * (s + 10), 10, s, s));

    // A stored picture's badge deletes it on the server at once.
    server_.on(kPersonalModule, "delhonorpic.json", ok({}, "ok"));
    ASSERT_TRUE(ui::tap(form()->deleteBadges().at(2)));
    ASSERT_TRUE(waitForSent("delhonorpic.json"));
    waitUntilLoaded(editor_);
    EXPECT_EQ(lastForm("delhonorpic.json"), (QStringList{"userId=25", "picId=13"}));
    ASSERT_EQ(editor_->uploadImgArr().size(), 2);

    // Two free slots now: the album offers two.
    answerUploads();
    pickFromAlbum(2);
    EXPECT_EQ(albumMax_, 2);
    ASSERT_TRUE(waitForPictures(4));
    EXPECT_FALSE(form()->addImgBtn()->isVisible()) << "four pictures fill the strip";

    // A new picture's badge only drops it.
    const int before = int(sent("delhonorpic.json").size());
    // The last slot holds a picture uploaded in this session, without a stored id. Removing it
    // frees a slot, so the add button returns, but the server is not told.
    ASSERT_TRUE(ui::tap(form()->deleteBadges().at(3)));
    ui::spin();
    ASSERT_TRUE(server_.waitUntilAllArrived());
    EXPECT_EQ(sent("delhonorpic.json").size(), before);
    ASSERT_EQ(editor_->uploadImgArr().size(), 3);
    EXPECT_TRUE(form()->addImgBtn()->isVisible());
    // Either upload may have been answered first, so the remaining address is read from the editor
    // instead of being assumed to be p1 or p2.
    const QString kept = editor_->uploadImgArr().at(2).imgUrlStr;

    server_.on(kPersonalModule, "updategrant.json", ok({}, "ok"));
    ASSERT_TRUE(ui::tap(QStringLiteral("buttonDone")));
    ASSERT_TRUE(waitForSent("updategrant.json"));
    const QStringList fields = lastForm("updategrant.json");
    ASSERT_EQ(fields.size(), 8);
    EXPECT_EQ(fields.at(0), QStringLiteral("userId=25"));
    EXPECT_EQ(fields.at(1), QStringLiteral("grantId=5"));
    // Skips the 7 characters of "upload/", leaving for instance "honor/p1.jpg". The two stored
    // pictures are not sent again.
    EXPECT_EQ(fields.at(2), QStringLiteral("attachment=") + kept.mid(kept.indexOf("upload/") + 7));
    EXPECT_TRUE(kept.contains("upload/honor/p"));
}

// A save waits until every running upload answered, then sends all their paths.
TEST_F(HonoursTest, SaveWaitsForRunningUploads) {
    openEditor(true);
    auto gate = std::make_shared<ReplyGate>();
    // Both gates must be closed before the pictures are picked, or an upload could be answered
    // before the save is tapped.
    gate->hold("upload1");
    gate->hold("upload2");
    answerUploads(gate);
    pickFromAlbum(2);
    ASSERT_TRUE(waitForSent("uploadhonor.json", 2));
    gate->release("upload1");
    // One picture in the strip and one upload still held is the state in which the save has to
    // wait.
    ASSERT_TRUE(ui::waitFor([&] { return editor_->uploadImgArr().size() == 1; }, 5000, "first upload answered"));
    fillRequired();
    server_.on(kPersonalModule, "addhonor.json", ok({}, "ok"));
    ASSERT_TRUE(ui::tap(QStringLiteral("buttonDone")));
    ui::spin();
    ASSERT_TRUE(server_.waitUntilAllArrived());
    EXPECT_TRUE(sent("addhonor.json").isEmpty()) << "the save waits for the second upload";
    // Releasing the second upload is enough to send the form: the button is not tapped again.
    gate->release("upload2");
    ASSERT_TRUE(waitForSent("addhonor.json"));
    QStringList paths = lastForm("addhonor.json").at(1).mid(QStringLiteral("attachment=").size()).split(',');
    paths.sort();
    EXPECT_EQ(paths, (QStringList{"honor/p1.jpg", "honor/p2.jpg"}));
}

// An upload refused, failed or answered with no stored picture adds nothing and never reaches
// "attachment".
TEST_F(HonoursTest, BadUploadAnswersAddNoPicture) {
    openEditor(true);
    struct Case {
        QByteArray body;
        int http;
        const char *notice;
    };
    // In order: a success whose address lacks "upload/", a refusal that brings its own text, a
    // success without an address, and a usable address under HTTP status 500. Only the refusal's
    // own text reaches the user; the others show the general failure message.
    const Case cases[] = {
        {R"({"status":1,"msg":"http://img.example/files/a.jpg"})", 200, "数据请求失败！"},
        {R"({"status":0,"msg":"上传失败"})", 200, "上传失败"},
        {R"({"status":"1"})", 200, "数据请求失败！"},
        {R"({"status":1,"msg":"http://img.example/upload/a.jpg"})", 500, "数据请求失败！"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.body.constData());
        server_.on(kPersonalModule, "uploadhonor.json", c.body, c.http);
        pickFromAlbum(1);
        ASSERT_TRUE(waitForNotice(QString::fromUtf8(c.notice)));
        // The notice may appear before the upload is counted as finished. Waiting for zero keeps
        // one case from running into the next, and taking the notice matters because the last two
        // cases expect the same text.
        ui::waitFor([&] { return editor_->runningUploads() == 0; }, 5000, "upload answered");
        takeNotice();
        EXPECT_TRUE(editor_->uploadImgArr().isEmpty());
    }
    fillRequired();
    server_.on(kPersonalModule, "addhonor.json", ok({}, "ok"));
    ASSERT_TRUE(ui::tap(QStringLiteral("buttonDone")));
    ASSERT_TRUE(waitForSent("addhonor.json"));
    // Failed uploads do not block the save; the field is sent, but empty.
    EXPECT_EQ(lastForm("addhonor.json").at(1), QStringLiteral("attachment="));
}

TEST_F(HonoursTest, LeavingAsksOnlyWhenSomethingChanged) {
    struct Case {
        const char *what;
        bool existing;
        const char *level;  // typed into the level row; null: untouched
        bool asks;
    };
    // A new honour asks even when nothing was entered, while an existing one asks only if a value
    // differs from what was loaded.
    const Case cases[] = {
        {"new, untouched", false, nullptr, true},
        {"existing, unchanged", true, nullptr, false},
        {"existing, level changed", true, "省级", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        server_.on(kPersonalModule, "querygrantbyid.json",
                   ok(QJsonObject{{"grantId", "5"}, {"grantName", "A"}, {"grantUnits", "B"}, {"grantTime", "2016-01-02"}}));
        openEditor(true, c.existing ? "5" : QString());
        if (c.level) {
            typeInto(QX_AwardDetailView::Level, QString::fromUtf8(c.level));
        }
        ASSERT_TRUE(ui::tap(QStringLiteral("cancelBtn")));
        ui::spin();
        // Checked in both directions: the question must appear where it is expected and must be
        // absent where it is not. Without the question, the tap alone has to close the editor.
        EXPECT_EQ(ui::readAlert().message == QStringLiteral("您是否放弃编辑？"), c.asks);
        if (c.asks) {
            ASSERT_TRUE(ui::tapAlertAction(QStringLiteral("确定")));
            ui::spin();
        }
        EXPECT_EQ(nav_->viewControllers().size(), 1);
    }
}

TEST_F(HonoursTest, DateSheetWritesTheDayOnly) {
    openEditor(true);
    ASSERT_TRUE(ui::tap(form()->row(QX_AwardDetailView::Time)));
    ui::spin();
    QX_SelectedView *sheet = form()->selectView();
    ASSERT_NE(sheet, nullptr);
    ASSERT_NE(sheet->datePicker(), nullptr);
    // The picker is given a time of 10:00 as well, which must not reach the row.
    sheet->datePicker()->setDate(QDateTime(QDate(2015, 6, 30), QTime(10, 0)));
    ASSERT_TRUE(ui::tap(sheet->toolbar()->doneButton()));
    ui::spin();
    EXPECT_EQ(form()->text(QX_AwardDetailView::Time), QStringLiteral("2015-06-30"));
}

// On a 320 x 480 phone the form scrolls; the date sheet stands over the window, not in the form
// (which it would make taller than the screen, and take along when it scrolls).
TEST_F(HonoursTest, TheDateSheetStandsOverTheScreenNotInTheForm) {
    show(new ViewController);
    ui::setPhoneSize(QSize(320, 480));
    ui::spin();
    openEditor(true);
    QX_FormScrollView *scroll = QX_FormScrollView::of(form());
    ASSERT_NE(scroll, nullptr);
    // Measured before the sheet opens; a sheet placed inside the form would change this size.
    const QSize formSize = scroll->contentSize();
    ASSERT_TRUE(ui::tap(form()->row(QX_AwardDetailView::Time)));
    ui::spin();
    QX_SelectedView *sheet = form()->selectView();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(ui::sheetPlacementProblems(sheet), QStringList());
    EXPECT_EQ(scroll->contentSize(), formSize);
    EXPECT_FALSE(scroll->contentView()->isAncestorOf(sheet));
}

TEST_F(HonoursTest, ReadOnlyFormShowsAndOpensPicturesOnly) {
    server_.on(kPersonalModule, "querygrantbyid.json",
               ok(QJsonObject{{"grantId", "5"},
                              {"grantName", "A"},
                              {"grantUnits", "B"},
                              {"grantPicList",
                               QJsonArray{QJsonObject{{"grantPic", "http://img.example/upload/s1.jpg"}, {"grantPicId", "11"}},
                                          QJsonObject{{"grantPic", "http://img.example/upload/s2.jpg"}, {"grantPicId", "12"}}}}}));
    openEditor(false, "5");
    // The save button does not exist at all in this mode, while the add button and the badges are
    // created but hidden.
    EXPECT_EQ(ui::find<QPushButton>(QStringLiteral("buttonDone")), nullptr) << "no 保存";
    EXPECT_FALSE(form()->addImgBtn()->isVisible());
    ASSERT_EQ(form()->deleteBadges().size(), 2);
    EXPECT_FALSE(form()->deleteBadges().at(0)->isVisible());
    EXPECT_FALSE(form()->row(QX_AwardDetailView::Name)->rightTf()->isEnabled());
    // The result of the tap is not checked, because what counts is that no sheet appears.
    ui::tap(form()->row(QX_AwardDetailView::Time));
    ui::spin();
    EXPECT_EQ(form()->selectView(), nullptr) << "no date sheet";
    EXPECT_FALSE(ui::screenshot("honour_editor_read_only").isEmpty());

    ASSERT_TRUE(ui::tap(form()->pictureButtons().at(1)));
    ui::spin();
    const QList<LTPhotoBrowser *> browsers = ui::findAll<LTPhotoBrowser>();
    ASSERT_EQ(browsers.size(), 1);
    LTPhotoBrowser *browser = browsers.first();
    EXPECT_EQ(browser->currentImageIndex(), 1);
    // The browser is closed first so that the back button below can be tapped.
    browser->close();
    ui::spin();

    ASSERT_TRUE(ui::tap(QStringLiteral("backBgBtn")));
    ui::spin();
    // A read-only form leaves without the question about giving up the edit.
    EXPECT_FALSE(ui::readAlert().present);
    EXPECT_EQ(nav_->viewControllers().size(), 1);
    ASSERT_TRUE(server_.waitUntilAllArrived());
    EXPECT_TRUE(sent("delhonorpic.json").isEmpty());
}

}  // namespace
