// The release service: the category tables, the photo order of a batch, the change tests of the
// two forms, the "filePath" of a save, the edit loads, the photo upload (only a stored photo
// counts), the status answers with their clearing, the place search and the school search.

#include "TradeFixture.h"

#include "trade/release/QX_TradeMyReleaseServer.h"
#include "uikit/NSString_Common.h"

namespace {

using namespace tradetest;

using Photo = QX_TradeReleaseImgEntity;

// Arguments follow the member order of Photo: index, path, imgId. A photo built without an imgId
// carries a null QString there, so comparing whole photos, as the sell edit load does, needs the
// id spelled out.
Photo photo(qint32 index, const QString &path, const QString &imgId = QString()) { return Photo{index, path, imgId}; }

// Every request here goes through callbacks that write into an Outcome on the test's stack. A test
// starts a request, waits with ui::waitFor until done() holds, and only then reads the counts and
// the answer. Since the callbacks hold a reference, the Outcome must outlive the request, which is
// why each test waits before its Outcome goes out of scope.
class TradeReleaseServerTest : public TradeTest {
protected:
    // The endpoint is appended as it stands, so it may carry its own query string, as in
    // "queryselldetails.json?userId=12&sellId=88". Replies are registered under the bare endpoint
    // name.
    QString url(const QString &endpoint) const { return server_.moduleUrl(kTradeModule) + endpoint; }

    // Counters rather than flags, so a callback that runs twice, or both callbacks running for one
    // request, shows up in the numbers. take() fills answer, while upload() fills indices and msgs
    // instead.
    struct Outcome {
        int answered = 0;
        int failed = 0;
        QX_TradeReleaseAnswer answer;
        QList<qint32> indices;
        QStringList msgs;
    };
    // Each answer overwrites the one before, so after several answers only the last is left in
    // out.answer, while the count shows how many came.
    QX_TradeMyReleaseServer::Answered take(Outcome &out) {
        return [&out](const QX_TradeReleaseAnswer &answer) {
            ++out.answered;
            out.answer = answer;
        };
    }
    QX_TradeMyReleaseServer::Failed fail(Outcome &out) {
        return [&out] { ++out.failed; };
    }
    // A failure ends the wait as well as an answer does, so a test does not run into the timeout
    // when the wrong callback comes. The caller must then check which of the two counters moved.
    static bool done(const Outcome &out, int count = 1) { return out.answered + out.failed >= count; }

    // Sends one small photo whose name is derived from its index: index 3 gives
    // "20260309080003.jpg". The index must stay a single digit for the name to keep that length.
    // The empty second argument means no form fields.
    void upload(QX_TradeMyReleaseServer &service, qint32 index, Outcome &out) {
        // The length 6 is given explicitly: two raw bytes plus the four letters of JPEG. The J
        // also ends the \xd8 escape, because it is not a hex digit.
        service.uploadReleaseSellImgWithUrl(
            url("uploadTradeImg.json"), {}, QByteArray("\xff\xd8JPEG", 6), "file",
            QStringLiteral("2026030908000%1.jpg").arg(index), "jpg", index,
            [&out](const QX_TradeReleaseAnswer &answer, qint32 at) {
                ++out.answered;
                out.indices << at;
                // A missing msg is noted as "-", so msgs keeps one entry per answer and stays in
                // step with indices.
                out.msgs << answer.msg.value_or("-");
            },
            fail(out));
    }
};

// The two directions are not mirror images. Code 8 shows as "全部", but "全部" goes back to an empty
// code, just like a name the table does not know.
TEST_F(TradeReleaseServerTest, CategoriesTravelAsCodesAndShowAsNames) {
    // The last two rows are the fallbacks: an unknown code and an empty one both give an empty
    // name.
    const struct {
        QString code;
        QString name;
    } toName[] = {{"1", "图书/音像"}, {"2", "文体户外"}, {"3", "生活用品"}, {"4", "小家电"}, {"5", "电脑/配件"},
                  {"6", "数码产品"},  {"7", "其他"},     {"8", "全部"},     {"9", ""},       {"", ""}};
    for (const auto &c : toName) {
        SCOPED_TRACE(c.code.toStdString());
        EXPECT_EQ(NSString_Common::getCatalogueNumStringToChineseString(c.code), c.name);
        // The same table is checked through fromReply, because a sell record keeps the name and
        // not the code. With "4" in the reply the form holds "小家电".
        EXPECT_EQ(QX_TradeReleaseSellEntity::fromReply(QJsonObject{{"commodityCategory", c.code}}).commodityCategory,
                  c.name);
    }
    EXPECT_EQ(NSString_Common::getCatalogueChineseStringTonumString("小家电"), "4");
    EXPECT_EQ(NSString_Common::getCatalogueChineseStringTonumString("全部"), "");
    EXPECT_EQ(NSString_Common::getCatalogueChineseStringTonumString("家具"), "");
}

// The order of the sorted list comes from index alone: the batch is given as 2, 0, 1 and comes
// back as a, b, c.
TEST_F(TradeReleaseServerTest, ABatchIsOrderedByIndexAndASaveSendsThePathsAfterUpload) {
    const QList<Photo> batch{photo(2, "http://h/upload/c.jpg"), photo(0, "http://h/upload/a.jpg"),
                             photo(1, "http://h/upload/b.jpg")};
    const QList<Photo> sorted = QX_TradeMyReleaseServer::sortArray(batch);
    ASSERT_EQ(sorted.size(), 3);
    EXPECT_EQ(sorted.at(0).filePath, "http://h/upload/a.jpg");
    EXPECT_EQ(sorted.at(1).filePath, "http://h/upload/b.jpg");
    EXPECT_EQ(sorted.at(2).filePath, "http://h/upload/c.jpg");
    EXPECT_EQ(batch.at(0).index, 2) << "the list given is left as it was";

    const struct {
        QList<Photo> photos;
        QString filePath;
    } cases[] = {
        {{}, ""},
        {{photo(0, "http://h/upload/2026/a.jpg")}, "2026/a.jpg"},
        {{photo(0, "http://h/upload/a.jpg"), photo(1, "https://x/y/upload/b/upload/c.jpg")}, "a.jpg,b/upload/c.jpg"},
        {{photo(0, "http://h/files/a.jpg"), photo(1, "http://h/upload/b.jpg")}, "b.jpg"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.filePath.toStdString());
        EXPECT_EQ(QX_TradeMyReleaseServer::filePathParameter(c.photos), c.filePath);
    }
}

// isModifyMySell compares a loaded post with the form. Each row changes a single field, so a field
// dropped from the comparison makes exactly its own row fail.
TEST_F(TradeReleaseServerTest, TheSellChangeTestsFollowTextsThenPhotoCountThenPhotoPaths) {
    // All compared texts are filled and two photos are set, so that every change below starts from
    // a real value.
    QX_TradeReleaseSellEntity loaded;
    loaded.commodityName = "台灯";
    loaded.price = "35";
    loaded.commodityCategory = "小家电";
    loaded.quality = "九成新";
    loaded.school = "西安交通大学";
    loaded.address = "咸宁西路28号";
    loaded.introduce = "用了一年";
    loaded.cimmodityImgList = QList<Photo>{photo(0, "http://h/upload/a.jpg"), photo(1, "http://h/upload/b.jpg")};

    // Works on a copy, so loaded stays the same for all rows and changes do not add up from one
    // row to the next.
    auto with = [&](const std::function<void(QX_TradeReleaseSellEntity &)> &change) {
        QX_TradeReleaseSellEntity form = loaded;
        change(form);
        return form;
    };
    // Texts are compared untrimmed, so one added space counts as a change. Photos are compared by
    // count and then by path without regard to order: swapping a and b is no change, while z in
    // place of b is one although the count is still two. An unset photo list against two photos
    // also differs.
    const struct {
        const char *what;
        QX_TradeReleaseSellEntity form;
        bool modified;
    } cases[] = {
        {"unchanged", loaded, false},
        {"title plus a space", with([](auto &f) { f.commodityName += " "; }), true},
        {"price", with([](auto &f) { f.price = "36"; }), true},
        {"category", with([](auto &f) { f.commodityCategory = "其他"; }), true},
        {"condition", with([](auto &f) { f.quality = "全新"; }), true},
        {"school", with([](auto &f) { f.school = "西北大学"; }), true},
        {"address", with([](auto &f) { f.address = "太白北路"; }), true},
        {"description", with([](auto &f) { f.introduce = ""; }), true},
        {"same photos in another order",
         with([](auto &f) { f.cimmodityImgList = QList<Photo>{photo(0, "http://h/upload/b.jpg"), photo(1, "http://h/upload/a.jpg")}; }),
         false},
        {"one photo replaced",
         with([](auto &f) { f.cimmodityImgList = QList<Photo>{photo(0, "http://h/upload/a.jpg"), photo(1, "http://h/upload/z.jpg")}; }),
         true},
        {"one photo removed", with([](auto &f) { f.cimmodityImgList = QList<Photo>{photo(0, "http://h/upload/a.jpg")}; }),
         true},
        {"no photos", with([](auto &f) { f.cimmodityImgList.reset(); }), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(QX_TradeMyReleaseServer::isModifyMySell(loaded, c.form), c.modified);
    }

    // A post loaded without photos against a form without photos and the same texts.
    QX_TradeReleaseSellEntity bare = QX_TradeReleaseSellEntity::fromReply(QJsonObject{{"commodityName", "台灯"}});
    // The loaded side got only a title, so its price and photo list are absent, while the form has
    // an empty price and an empty list. If absent and empty counted as different, an untouched
    // form would be reported as changed.
    QX_TradeReleaseSellEntity form;
    form.commodityName = "台灯";
    form.price = "";
    form.cimmodityImgList = QList<Photo>{};
    EXPECT_FALSE(QX_TradeMyReleaseServer::isModifyMySell(bare, form)) << "absent and empty texts and lists are equal";

    // The result reads the other way round from the name: true here means both lists hold the same
    // paths, whatever their order, and false means a path differs. A caller looking for a change
    // has to negate it.
    EXPECT_TRUE(QX_TradeMyReleaseServer::isChangedImgOld({photo(0, "b"), photo(1, "a")}, {photo(0, "a"), photo(1, "b")}));
    EXPECT_FALSE(QX_TradeMyReleaseServer::isChangedImgOld({photo(0, "a"), photo(1, "b")}, {photo(0, "a"), photo(1, "c")}));
}

// isSubmitMySell and isSubmitMyBuy ask whether the user has entered anything at all, not whether
// the form is complete: a single field is enough for true.
TEST_F(TradeReleaseServerTest, ANewFormCountsAsFilledByAnyTrimmedTextOrAPhoto) {
    // Each row fills one field of an empty form. Three spaces count as nothing because the text is
    // trimmed, an empty photo list counts the same as none, and the area alone does not make a
    // form filled.
    const struct {
        const char *what;
        std::function<void(QX_TradeReleaseSellEntity &)> fill;
        bool submit;
    } sells[] = {
        {"nothing", [](auto &) {}, false},
        {"spaces in the title", [](auto &f) { f.commodityName = "   "; }, false},
        {"an empty photo list", [](auto &f) { f.cimmodityImgList = QList<Photo>{}; }, false},
        {"one photo", [](auto &f) { f.cimmodityImgList = QList<Photo>{photo(0, "http://h/upload/a.jpg")}; }, true},
        {"title", [](auto &f) { f.commodityName = " 台灯"; }, true},
        {"price", [](auto &f) { f.price = "3"; }, true},
        {"category", [](auto &f) { f.commodityCategory = "其他"; }, true},
        {"condition", [](auto &f) { f.quality = "全新"; }, true},
        {"school", [](auto &f) { f.school = "西北大学"; }, true},
        {"address", [](auto &f) { f.address = "太白北路"; }, true},
        {"description", [](auto &f) { f.introduce = "好"; }, true},
        {"area only", [](auto &f) { f.place = "西安市"; }, false},
    };
    for (const auto &c : sells) {
        SCOPED_TRACE(c.what);
        QX_TradeReleaseSellEntity form;
        c.fill(form);
        EXPECT_EQ(QX_TradeMyReleaseServer::isSubmitMySell(form), c.submit);
    }

    // Buy forms are run through both tests, which differ on blanks. Two spaces in the description
    // are not enough to submit, since that test trims, but they are a change against an empty
    // post, since the comparison does not. Area and latitude count in neither.
    const struct {
        const char *what;
        std::function<void(QX_TradeReleaseBuyEntity &)> fill;
        bool submit;
        bool modified;  // against an empty loaded post
    } buys[] = {
        {"nothing", [](auto &) {}, false, false},
        {"spaces in the description", [](auto &f) { f.commodityDetails = "  "; }, false, true},
        {"title", [](auto &f) { f.commodityName = "自行车"; }, true, true},
        {"price", [](auto &f) { f.price = "100"; }, true, true},
        {"category", [](auto &f) { f.commodityCategory = "2"; }, true, true},
        {"school", [](auto &f) { f.school = "西北大学"; }, true, true},
        {"address", [](auto &f) { f.address = "太白北路"; }, true, true},
        {"description", [](auto &f) { f.commodityDetails = "要新的"; }, true, true},
        {"area and coordinates only", [](auto &f) { f.place = "西安市"; f.latitude = 34.2f; }, false, false},
    };
    for (const auto &c : buys) {
        SCOPED_TRACE(c.what);
        QX_TradeReleaseBuyEntity form;
        c.fill(form);
        EXPECT_EQ(QX_TradeMyReleaseServer::isSubmitMyBuy(form), c.submit);
        // A default record stands for the loaded post, so modified tells whether the one filled
        // field takes part in the comparison.
        EXPECT_EQ(QX_TradeMyReleaseServer::isModifyMyBuy(QX_TradeReleaseBuyEntity{}, form), c.modified);
    }
}

// Uses a status of 0 on purpose: the data must reach the answered callback all the same, with the
// status passed along as text for the caller to judge.
TEST_F(TradeReleaseServerTest, TheSellEditLoadRenumbersPhotosAndHandsOverWhateverTheStatus) {
    // The values mix text and numbers: latitude is text and longitude a number, and one imgId is
    // "501" while the other is 502. Both kinds must be read alike. The photo indexes 7 and 3 would
    // put b first if they were used for sorting.
    const QJsonObject data{{"commodityName", "台灯"},
                           {"price", "35"},
                           {"commodityCategory", "4"},
                           {"quality", "九成新"},
                           {"school", "西安交通大学"},
                           {"address", "咸宁西路28号"},
                           {"introduce", "用了一年"},
                           {"place", "西安市"},
                           {"latitude", "34.25"},
                           {"longitude", 108.98},
                           {"sellId", "88"},
                           {"cimmodityImgList",
                            QJsonArray{QJsonObject{{"filePath", "http://h/upload/a.jpg"}, {"imgId", "501"}, {"index", 7}},
                                       QJsonObject{{"filePath", "http://h/upload/b.jpg"}, {"imgId", 502}, {"index", 3}}}}};
    server_.on(kTradeModule, "queryselldetails.json", QJsonObject{{"status", 0}, {"data", data}});
    auto service = QX_TradeMyReleaseServer::defaultReleaseServer();
    Outcome out;
    service->requestReleaseMySellWithUrl(url("queryselldetails.json?userId=12&sellId=88"), take(out), fail(out));
    ASSERT_TRUE(ui::waitFor([&] { return done(out); }));
    ASSERT_EQ(out.answered, 1);
    EXPECT_EQ(out.answer.status, "0");
    // sellData is optional, so it has to be asserted before it is dereferenced on the next line.
    ASSERT_TRUE(out.answer.sellData);
    const QX_TradeReleaseSellEntity &post = *out.answer.sellData;
    EXPECT_EQ(post.commodityName, "台灯");
    EXPECT_EQ(post.commodityCategory, "小家电");
    EXPECT_EQ(post.quality, "九成新");
    EXPECT_EQ(post.place, "西安市");
    EXPECT_FLOAT_EQ(post.latitude, 34.25f);
    EXPECT_FLOAT_EQ(post.longitude, 108.98f);
    ASSERT_TRUE(post.cimmodityImgList);
    // Photos keep the order of the reply and are numbered by position, so 7 and 3 become 0 and 1
    // and a stays first. The numeric id 502 arrives as the text "502".
    EXPECT_EQ(*post.cimmodityImgList, (QList<Photo>{photo(0, "http://h/upload/a.jpg", "501"),
                                                    photo(1, "http://h/upload/b.jpg", "502")}));

    // Bad shapes end in an empty record, never a crash.
    const struct {
        const char *what;
        QJsonObject reply;
    } bad[] = {
        {"no photo list", {{"status", 1}, {"data", QJsonObject{{"commodityName", "台灯"}}}}},
        {"an empty photo list", {{"status", 1}, {"data", QJsonObject{{"cimmodityImgList", QJsonArray{}}}}}},
        {"photos of another type", {{"status", 1}, {"data", QJsonObject{{"cimmodityImgList", "a.jpg"}}}}},
        {"data a list", {{"status", 1}, {"data", QJsonArray{1, 2}}}},
        {"no data", {{"status", "2"}}},
    };
    for (const auto &c : bad) {
        SCOPED_TRACE(c.what);
        server_.on(kTradeModule, "queryselldetails.json", c.reply);
        Outcome again;
        // The same service has just loaded a post with two photos and a latitude of 34.25. The
        // checks below therefore also show that nothing of an earlier load remains in a later
        // answer.
        service->requestReleaseMySellWithUrl(url("queryselldetails.json?userId=12&sellId=88"), take(again), fail(again));
        ASSERT_TRUE(ui::waitFor([&] { return done(again); }));
        ASSERT_TRUE(again.answer.sellData);
        EXPECT_FALSE(again.answer.sellData->cimmodityImgList);
        EXPECT_EQ(again.answer.sellData->latitude, 0.0f);
    }
    // Only a failed HTTP request takes the failure path here. The odd replies above came with a
    // good HTTP status and were all answered.
    server_.on(kTradeModule, "queryselldetails.json", QByteArray("oops"), 500);
    Outcome broken;
    service->requestReleaseMySellWithUrl(url("queryselldetails.json?userId=12&sellId=88"), take(broken), fail(broken));
    ASSERT_TRUE(ui::waitFor([&] { return done(broken); }));
    EXPECT_EQ(broken.failed, 1);
}

// Three things must hold together for an upload to count: the HTTP request succeeds, the status is
// 1, and msg contains "upload/". If one is missing, the failed callback runs instead of the
// answered one.
TEST_F(TradeReleaseServerTest, APhotoUploadSendsOneFilePartAndCountsOnlyAStoredPhoto) {
    // Each refused row breaks one condition where it can. "HTTP 500" carries a perfect body, and
    // "status 0 with a path" a perfect msg. The status may be the number 1 or the text "1", but
    // msg has to be text.
    const struct {
        const char *what;
        QByteArray body;
        int http;
        bool stored;
    } cases[] = {
        {"stored", R"({"status":1,"msg":"http://h/upload/2026/a.jpg"})", 200, true},
        {"status as decimal text", R"({"status":"1","msg":"http://h/upload/a.jpg"})", 200, true},
        {"no upload/ in msg", R"({"status":1,"msg":"保存失败"})", 200, false},
        {"no msg", R"({"status":1})", 200, false},
        {"msg a number", R"({"status":1,"msg":5})", 200, false},
        {"status 0 with a path", R"({"status":0,"msg":"http://h/upload/a.jpg"})", 200, false},
        {"status a word", R"({"status":"ok","msg":"http://h/upload/a.jpg"})", 200, false},
        {"not json", "upload/", 200, false},
        {"cut off", R"({"status":1,"msg":"http://h/upl)", 200, false},
        {"HTTP 500", R"({"status":1,"msg":"http://h/upload/a.jpg"})", 500, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        server_.on(kTradeModule, "uploadTradeImg.json", c.body, c.http);
        auto service = QX_TradeMyReleaseServer::defaultReleaseServer();
        Outcome out;
        upload(*service, 3, out);
        ASSERT_TRUE(ui::waitFor([&] { return done(out); }));
        // Both counters are compared exactly, so one upload must end in one callback and not in
        // both.
        EXPECT_EQ(out.answered, c.stored ? 1 : 0);
        EXPECT_EQ(out.failed, c.stored ? 0 : 1);
        if (c.stored) {
            // The index given to upload comes back with the answer, which lets a caller match an
            // answer to its photo.
            EXPECT_EQ(out.indices, QList<qint32>{3});
            EXPECT_TRUE(out.msgs.at(0).contains("upload/"));
        }
        // Whatever the outcome, the dictionary must hold either no msg or one with a stored path.
        // A text such as "保存失败" must not stay there, where it could be read as a photo address.
        EXPECT_FALSE(service->dataDict().msg && !service->dataDict().msg->contains("upload/"));
    }
    // This is the request of the last row. Its reply was an HTTP 500, but the request itself went
    // out whole, so its parts can be checked.
    const auto request = asked("uploadTradeImg.json").last();
    ASSERT_EQ(request.parts.size(), 1) << "no form fields";
    EXPECT_EQ(request.parts.at(0).name, "file");
    EXPECT_EQ(request.parts.at(0).fileName, "20260309080003.jpg");
    // The content type is sent exactly as the caller gave it, the bare "jpg", with no MIME prefix
    // added.
    EXPECT_EQ(request.parts.at(0).contentType, "jpg");
    EXPECT_EQ(request.parts.at(0).data, QByteArray("\xff\xd8JPEG", 6));
}

// Three uploads run at once on one service and are answered in a different order from the one they
// were sent in. Each callback must get its own index and its own msg, not those of the latest
// reply.
TEST_F(TradeReleaseServerTest, EachUploadOfABatchSeesItsOwnAddressWhateverTheAnswerOrder) {
    // The handler blocks at the gate under the file name of its request, so the test decides which
    // reply leaves first. The name is also built into msg, which makes each answer traceable to
    // its upload.
    server_.on(kTradeModule, "uploadTradeImg.json", [this](const TestServer::Request &request) {
        const QString name = request.parts.isEmpty() ? QString() : request.parts.at(0).fileName;
        gate_.waitWhileHeld(name);
        LoopbackServer::Reply reply;
        reply.body = QJsonDocument(QJsonObject{{"status", 1}, {"msg", "http://h/upload/" + name}}).toJson();
        return reply;
    });
    // All gates are closed before the first upload starts. Otherwise an early reply could leave
    // before the test controls the order.
    for (int i = 0; i < 3; ++i) {
        gate_.hold(QStringLiteral("2026030908000%1.jpg").arg(i));
    }
    auto service = QX_TradeMyReleaseServer::defaultReleaseServer();
    Outcome out;
    for (qint32 i = 0; i < 3; ++i) {
        upload(*service, i, out);
    }
    // Nothing is released until all three requests have reached the server, so the uploads really
    // overlap.
    ASSERT_TRUE(server_.waitForRequests(3));
    // Released as 2, 0, 1, which makes the expected number of answers 1, 2 and 3 in turn.
    for (int i : {2, 0, 1}) {
        gate_.release(QStringLiteral("2026030908000%1.jpg").arg(i));
        // Each answer must arrive before the next gate opens. If two were released together, their
        // order of arrival would be open and the lists below could not be compared.
        ASSERT_TRUE(ui::waitFor([&] { return out.answered == (i == 2 ? 1 : i == 0 ? 2 : 3); }));
    }
    EXPECT_EQ(out.indices, (QList<qint32>{2, 0, 1}));
    EXPECT_EQ(out.msgs, (QStringList{"http://h/upload/20260309080002.jpg", "http://h/upload/20260309080000.jpg",
                                     "http://h/upload/20260309080001.jpg"}));
}

// Runs save, update and delete calls one after another on a single service, so each one starts
// with the dictionary the previous one left behind.
TEST_F(TradeReleaseServerTest, StatusAnswersClearTheDictionaryAsEachOperationSays) {
    auto service = QX_TradeMyReleaseServer::defaultReleaseServer();
    // A load comes first to put sellData into the dictionary. Without it, the later check that an
    // earlier answer is gone would hold trivially.
    server_.on(kTradeModule, "queryselldetails.json", QJsonObject{{"status", 1}, {"data", QJsonObject{}}});
    Outcome load;
    service->requestReleaseMySellWithUrl(url("queryselldetails.json?userId=12&sellId=1"), take(load), fail(load));
    ASSERT_TRUE(ui::waitFor([&] { return done(load); }));
    ASSERT_TRUE(service->dataDict().sellData);

    // A reply that is valid JSON but not an object, such as [1], is still answered, with status
    // "0". A failed request leaves no status at all, so the two cases can be told apart.
    const struct {
        const char *endpoint;
        QByteArray body;
        int http;
        std::optional<QString> status;
    } cases[] = {
        {"addsell.json", R"({"status":1})", 200, "1"},
        {"updatesell.json", R"({"status":0,"msg":"失败"})", 200, "0"},
        {"delattachment.json", R"({"status":"1"})", 200, "1"},
        {"addbuy.json", R"([1])", 200, "0"},
        {"updatebuy.json", R"({"status":1})", 500, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.endpoint);
        server_.on(kTradeModule, c.endpoint, c.body, c.http);
        Outcome out;
        const QString endpoint = QString::fromLatin1(c.endpoint);
        const QX_FormParameters parameters{{"userId", "12"}, {"sellId", "88"}};
        // The endpoint name picks the operation. "addbuy" and "updatebuy" contain "buy",
        // "delattachment" contains "del", and the two sell endpoints fall through to the last
        // branch.
        if (endpoint.contains("buy")) {
            service->uploadReleaseBuyWithUrl(url(endpoint), parameters, take(out), fail(out));
        } else if (endpoint.contains("del")) {
            service->uploadDeleteSellImgWithUrl(url(endpoint), parameters, take(out), fail(out));
        } else {
            service->uploadReleaseSellWithUrl(url(endpoint), parameters, take(out), fail(out));
        }
        ASSERT_TRUE(ui::waitFor([&] { return done(out); }));
        EXPECT_EQ(out.answered == 1, c.status.has_value());
        // Order matters in the last row: addbuy has just left "0", so an empty status after the
        // HTTP 500 shows that the old value was cleared and not merely left alone.
        EXPECT_EQ(service->dataDict().status, c.status);
        EXPECT_FALSE(service->dataDict().sellData) << "an earlier answer is gone";
        // The parameters must arrive complete and in the order they were given, because the
        // comparison is between lists of pairs.
        EXPECT_EQ(asked(endpoint).last().form, (QList<QPair<QString, QString>>{{"userId", "12"}, {"sellId", "88"}}));
    }
}

// Unlike the sell load, this one fills data and leaves the category as its code: "2" stays "2" and
// does not become "文体户外".
TEST_F(TradeReleaseServerTest, TheBuyEditLoadReadsDataOnlyAndClearsBeforeSending) {
    auto service = QX_TradeMyReleaseServer::defaultReleaseServer();
    server_.on(kTradeModule, "querybuydetails.json",
               QJsonObject{{"status", 0},
                           {"data", QJsonObject{{"commodityName", "自行车"}, {"price", 100}, {"commodityCategory", "2"},
                                                {"school", "西北大学"}, {"address", "太白北路229号"}, {"place", "西安市"},
                                                {"commodityDetails", "要新的"}, {"latitude", 34.2}, {"longitude", "108.9"},
                                                {"buyId", "9"}}}});
    Outcome out;
    service->requestReleaseMyBuyDataWithUrl(url("querybuydetails.json?userId=12&buyId=9"), take(out), fail(out));
    ASSERT_TRUE(ui::waitFor([&] { return done(out); }));
    ASSERT_TRUE(out.answer.data);
    EXPECT_FALSE(out.answer.status) << "the status is not read";
    // Number and text are accepted for the same kind of field here too: the price 100 becomes
    // "100", and the longitude is read from the text "108.9".
    const QX_TradeReleaseBuyEntity expected{"自行车", "100", "2", "西北大学", "太白北路229号", "西安市", "要新的", 34.2, 108.9};
    EXPECT_EQ(*out.answer.data, expected);

    server_.on(kTradeModule, "querybuydetails.json", QByteArray(), 500);
    Outcome failed;
    service->requestReleaseMyBuyDataWithUrl(url("querybuydetails.json?userId=12&buyId=9"), take(failed), fail(failed));
    // This is checked before the test waits for the reply, so the buy record from the first load
    // must already have been removed by the call itself, not by the failure that follows.
    EXPECT_FALSE(service->dataDict().data) << "cleared before sending";
    ASSERT_TRUE(ui::waitFor([&] { return done(failed); }));
    EXPECT_EQ(failed.failed, 1);
}

// The total decides whether places are handed over at all, and a missing result list is told apart
// from an empty one.
TEST_F(TradeReleaseServerTest, ThePlaceSearchGivesTheTotalAndItsPlacesInReplyOrder) {
    // The second place has no location and no uid, so it shows what a sparse entry turns into.
    const QJsonArray places{QJsonObject{{"name", "西安交通大学"}, {"address", "咸宁西路28号"},
                                        {"location", QJsonObject{{"lat", 34.25}, {"lng", 108.98}}},
                                        {"uid", "u1"}, {"detail", 1}, {"telephone", "029-1"}},
                            QJsonObject{{"name", "西安交通大学(雁塔校区)"}, {"address", "雁塔西路76号"}}};
    // With a total of 0 or none, the results stay unset even though two places are in the reply.
    // With a total of 3 but no usable array, they are set and empty. A missing total reads as "0",
    // and the text "2" counts like the number.
    const struct {
        const char *what;
        QJsonObject reply;
        QString total;
        int results;  // -1: none
    } cases[] = {
        {"two places", {{"status", 0}, {"total", 2}, {"results", places}}, "2", 2},
        {"total as text", {{"total", "2"}, {"results", places}}, "2", 2},
        {"total 0", {{"total", 0}, {"results", places}}, "0", -1},
        {"no total", {{"results", places}}, "0", -1},
        {"no results", {{"total", 3}}, "3", 0},
        {"results of another type", {{"total", 3}, {"results", "x"}}, "3", 0},
    };
    auto service = QX_TradeMyReleaseServer::defaultReleaseServer();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        server_.on(kTradeModule, "placesearch.json", c.reply);
        Outcome out;
        service->requestSchoolAddsDataWithUrl(url("placesearch.json?q=a"), take(out), fail(out));
        ASSERT_TRUE(ui::waitFor([&] { return done(out); }));
        EXPECT_EQ(out.answer.total, c.total);
        EXPECT_EQ(out.answer.results ? int(out.answer.results->size()) : -1, c.results);
        // Only the rows with two places can be looked into; with fewer results, at(0) and at(1)
        // would be out of range.
        if (c.results == 2) {
            EXPECT_EQ(out.answer.results->at(0).address, "咸宁西路28号");
            EXPECT_FLOAT_EQ(out.answer.results->at(0).latitude(), 34.25f);
            EXPECT_FLOAT_EQ(out.answer.results->at(0).longitude(), 108.98f);
            EXPECT_EQ(out.answer.results->at(0).uid, "u1");
            EXPECT_EQ(out.answer.results->at(1).name, "西安交通大学(雁塔校区)");
            // A place without a location reports latitude 0, so zero can mean "not known" here.
            EXPECT_EQ(out.answer.results->at(1).latitude(), 0.0f);
        }
    }
}

TEST_F(TradeReleaseServerTest, TheSchoolSearchReadsTheReferenceDatabaseWithPlainCharacters) {
    auto service = QX_TradeMyReleaseServer::defaultReleaseServer();
    const QList<QX_SchoolEntity> found = service->loadAllSchoolWithKeyword("西安交通");
    // An empty result would make the loop below pass without checking anything.
    ASSERT_FALSE(found.isEmpty());
    for (const QX_SchoolEntity &school : found) {
        EXPECT_TRUE(school.schoolName.contains("西安交通")) << school.schoolName.toStdString();
    }
    // In an SQL LIKE pattern "%" matches any text and "_" any one character, so "西安_通" would match
    // the "西安交通" schools found above. Both must be taken as plain characters, and then nothing
    // matches.
    EXPECT_TRUE(service->loadAllSchoolWithKeyword("%").isEmpty());
    EXPECT_TRUE(service->loadAllSchoolWithKeyword("西安_通").isEmpty());
}

}  // namespace
