// The development server's ask-to-buy release and edit: a new post of the acting user heads the
// ask-to-buy list and answers its detail; only its owner can change it; a title typed with any
// space is found by a search for its words.

#include "TradeFixture.h"

#include "platform/foundation/DeploymentConfig.h"
#include "platform/map/MapWebService.h"
#include "tools/devserver/lib/DevSessions.h"
#include "tools/devserver/lib/FileStore.h"
#include "tools/devserver/lib/PersonalData.h"
#include "tools/devserver/lib/TradeData.h"
#include "tools/devserver/lib/TradeReleaseData.h"
#include "trade/release/QX_TradeMyReleaseBuyViewController.h"
#include "trade/release/QX_TradeMyReleaseServer.h"
#include "trade/search/QX_TradeSearchBuyViewController.h"
#include "trade/search/QX_TradeSearchViewController.h"
#include "trade/service/QX_TradeServer.h"
#include "uikit/QX_UISearchBarAndButtonView.h"

#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>

namespace {

using namespace tradetest;

class TradeReleaseDevServerTest : public TradeTest {
protected:
    // The base fixture is set up first, then the user is signed in and the three handlers join its
    // server. personal_ is not installed, as it serves one test as a source of names and answers
    // no requests here.
    void SetUp() override {
        TradeTest::SetUp();
        signIn("10001", QStringLiteral("dev-cert-10001-7f3a9c2e5b8d4e61"));
        files_.install(server_.server());
        trade_.install(server_.server());
        release_.install(server_.server());
    }
    // Switches the acting user without sending a request. The id and the stored "cert" have to
    // change together; the helpers read session_.idUser at each call, so the next save or load
    // already acts as the new user.
    void signIn(const QString &user, const QString &cert) {
        session_.idUser = user;
        UserDefaults::standard().setString("cert", cert);
    }
    QString base() const { return server_.moduleUrl(kTradeModule); }

    // A save as the signed-in user: its "status", or "failed".
    QString saveBuy(const QString &endpoint, const QString &buyId, const QString &title,
                    const QString &latitude = "34.25", const QString &longitude = "108.98",
                    const QString &realName = "林晓") {
        // The client's own release service sends the form, so the test covers how its answer is
        // parsed as well as what the server decides.
        auto service = QX_TradeMyReleaseServer::defaultReleaseServer();
        QX_FormParameters form{{"userId", session_.idUser}, {"place", "西安市"}};
        // An empty id leaves "buyId" out of the form altogether, which lets one helper serve both
        // addbuy.json and updatebuy.json.
        if (!buyId.isEmpty()) {
            form.append("buyId", buyId);
        }
        for (const auto &[key, value] : QList<QPair<QString, QString>>{{"commodityTitle", title},
                                                                        {"commodityCategory", "2"},
                                                                        {"price", "120"},
                                                                        {"realName", realName},
                                                                        {"commodityDetails", "要九成新"},
                                                                        {"school", "西安交通大学"},
                                                                        {"longitude", longitude},
                                                                        {"latitude", latitude},
                                                                        {"address", "咸宁西路28号"}}) {
            form.append(key, value);
        }
        // Empty means "not answered yet". An answer without a status becomes "none", so it ends
        // the wait and still differs from "0", "1" and "failed". The callbacks write to this local
        // by reference, so the wait has to come before the return.
        QString out;
        service->uploadReleaseBuyWithUrl(
            base() + endpoint, form, [&](const QX_TradeReleaseAnswer &a) { out = a.status.value_or("none"); },
            [&] { out = "failed"; });
        EXPECT_TRUE(ui::waitFor([&] { return !out.isEmpty(); }));
        return out;
    }
    // Returns the list in the server's order, one "id:title" string per row, so callers take the
    // id with section(':', 0, 0). The query names user 10001 whoever is signed in.
    QStringList buyList() {
        auto server = QX_TradeServer::defaultTradeServer();
        QStringList names;
        server->requestTradeDataWithUrl(
            base() + "querycommoditylist.json?userId=10001&typeId=2&pageNow=1&place=61",
            [&](const QList<QX_TradeEntity> &rows, qint64) {
                for (const QX_TradeEntity &row : rows) {
                    names << row.commodityId + ":" + row.commodityName;
                }
            },
            {});
        // No failure callback is given, so the wait watches the service itself. A failed request
        // leaves the list empty, which is why callers check it or read it with value(0).
        EXPECT_TRUE(ui::waitFor([&] { return server->isFinished(); }));
        return names;
    }
    // Loads an ask-to-buy post as the signed-in user. The result is empty both when the request
    // fails and when the answer carries no post.
    std::optional<QX_TradeReleaseBuyEntity> detail(const QString &buyId) {
        auto service = QX_TradeMyReleaseServer::defaultReleaseServer();
        std::optional<QX_TradeReleaseBuyEntity> out;
        // A separate flag ends the wait, because an empty result is also a valid outcome and could
        // not tell "no post" from "no answer yet".
        bool done = false;
        service->requestReleaseMyBuyDataWithUrl(
            base() + "querybuydetails.json?userId=" + session_.idUser + "&buyId=" + buyId,
            [&](const QX_TradeReleaseAnswer &a) {
                out = a.data;
                done = true;
            },
            [&] { done = true; });
        EXPECT_TRUE(ui::waitFor([&] { return done; }));
        return out;
    }

    // Members are built in the order they are declared, and the lines below depend on it: the
    // sessions and the folder come before the file store, the file store before trade_, which
    // takes its address, and trade_ before release_, which refers to it.
    std::shared_ptr<DevSessions> sessions_ = std::make_shared<DevSessions>(devServerDataDir());
    // The file store works in this folder, which is deleted together with the fixture, so no test
    // finds the uploads of another.
    QTemporaryDir folder_;
    FileStore files_{folder_.path(), sessions_};
    // The date here and the clock below are fixed to the same day, so the results do not depend on
    // when the tests run.
    TradeData trade_{devServerDataDir(), sessions_, &files_, QDate(2026, 3, 9)};
    TradeReleaseData release_{trade_, [] { return QDateTime(QDate(2026, 3, 9), QTime(9, 30)); }};
    PersonalData personal_{devServerDataDir(), sessions_, &files_, devReferenceDatabasePath()};
};

TEST_F(TradeReleaseDevServerTest, ANewAskToBuyPostHeadsTheListAndOnlyItsOwnerChangesIt) {
    EXPECT_EQ(saveBuy("addbuy.json", "", "二手自行车"), "1");
    const QStringList rows = buyList();
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_TRUE(rows.first().endsWith(":二手自行车")) << rows.first().toStdString();
    // The save answers a status but no id, so the new post's id is read from the head of the list.
    const QString id = rows.first().section(':', 0, 0);
    std::optional<QX_TradeReleaseBuyEntity> post = detail(id);
    ASSERT_TRUE(post);
    EXPECT_EQ(post->commodityName, "二手自行车");
    EXPECT_EQ(post->commodityCategory, "2");
    EXPECT_EQ(post->commodityDetails, "要九成新");
    EXPECT_EQ(post->address, "咸宁西路28号");

    EXPECT_EQ(saveBuy("addbuy.json", "", "   "), "0") << "a blank title is refused";
    EXPECT_EQ(saveBuy("updatebuy.json", id, "山地自行车"), "1");
    EXPECT_EQ(detail(id)->commodityName, "山地自行车");
    // An id that no post has is refused; the update does not fall back to creating a post.
    EXPECT_EQ(saveBuy("updatebuy.json", "999999", "山地自行车"), "0");

    signIn("10002", QStringLiteral("dev-cert-10002-2c81e4d07a9f5b36"));
    // The same id was accepted from its owner a moment ago, so what differs here is the user, not
    // the form.
    EXPECT_EQ(saveBuy("updatebuy.json", id, "别人的"), "0") << "another user's post";
    signIn("10001", QStringLiteral("dev-cert-10001-7f3a9c2e5b8d4e61"));
    // Signed in as the owner again, the test reads the earlier title, which shows that the refused
    // save changed nothing.
    EXPECT_EQ(detail(id)->commodityName, "山地自行车");
}

// The edit loads answer where the post's school is, so an edit saves it again: a save's pair is
// kept, a save without a usable pair (none chosen sends 0, 0) keeps the earlier one, and the
// sample posts answer their school's.
TEST_F(TradeReleaseDevServerTest, TheEditLoadsAnswerTheSavedCoordinates) {
    ASSERT_EQ(saveBuy("addbuy.json", "", "二手自行车"), "1");
    const QString id = buyList().first().section(':', 0, 0);
    // The rows run in order on one post, so what a row expects depends on the rows before it. The
    // first keeps 34.25, 108.98 from the post's creation, the second replaces the pair, and the
    // last three still expect the second row's values. The coordinates are text because the form
    // sends text, which allows values that are not numbers.
    const struct {
        const char *what;
        const char *latitude;
        const char *longitude;
        float wantLatitude;
        float wantLongitude;
    } saves[] = {
        {"none chosen", "0", "0", 34.25f, 108.98f},
        {"a new place", "34.2471", "108.9840", 34.2471f, 108.984f},
        {"not numbers", "北", "东", 34.2471f, 108.984f},
        {"out of range", "134.2", "108.9", 34.2471f, 108.984f},
        {"left out", "", "", 34.2471f, 108.984f},
    };
    std::optional<QX_TradeReleaseBuyEntity> post = detail(id);
    ASSERT_TRUE(post);
    // The starting pair is checked before the edits, since the "none chosen" row relies on it
    // being stored.
    EXPECT_FLOAT_EQ(post->latitude, 34.25f);
    EXPECT_FLOAT_EQ(post->longitude, 108.98f);
    // A pair is taken or dropped as a whole. In the "out of range" row the latitude 134.2 lies
    // beyond 90 while the longitude 108.9 would do on its own, yet the expected longitude stays
    // 108.984.
    for (const auto &save : saves) {
        SCOPED_TRACE(save.what);
        // The save must succeed even when its coordinates are unusable: the other fields are taken
        // and only the pair is passed over.
        ASSERT_EQ(saveBuy("updatebuy.json", id, "山地自行车", save.latitude, save.longitude), "1");
        post = detail(id);
        ASSERT_TRUE(post);
        EXPECT_FLOAT_EQ(post->latitude, save.wantLatitude);
        EXPECT_FLOAT_EQ(post->longitude, save.wantLongitude);
    }
    // With a new post there is no earlier pair to keep, so 0, 0 stays 0 here, whereas the same
    // values in an edit leave the old place standing.
    EXPECT_EQ(saveBuy("addbuy.json", "", "没有地点的", "0", "0"), "1");
    post = detail(buyList().first().section(':', 0, 0));
    ASSERT_TRUE(post);
    EXPECT_FLOAT_EQ(post->latitude, 0.0f) << "a post saved without a place answers none";

    // A sell post of the sample, loaded for its edit, then saved at another place of the school.
    signIn("10002", QStringLiteral("dev-cert-10002-2c81e4d07a9f5b36"));
    // The sell counterpart of detail(): it reads sellData instead of data and is empty on a
    // failure or when no post came back.
    auto sellLoad = [&](const QString &sellId) {
        auto service = QX_TradeMyReleaseServer::defaultReleaseServer();
        std::optional<QX_TradeReleaseSellEntity> out;
        bool done = false;
        service->requestReleaseMySellWithUrl(
            base() + "queryselldetails.json?userId=" + session_.idUser + "&sellId=" + sellId,
            [&](const QX_TradeReleaseAnswer &a) {
                out = a.sellData;
                done = true;
            },
            [&] { done = true; });
        EXPECT_TRUE(ui::waitFor([&] { return done; }));
        return out;
    };
    QString sellId;
    QStringList photoPaths;
    // The lists are only read here. The test needs a sample post of the signed-in user at this
    // school that has photos, and taking it from the server's data avoids fixing a sample id in
    // the test.
    trade_.changePosts([&](QList<TradeData::Post> &sells, QList<TradeData::Post> &) {
        for (const TradeData::Post &p : sells) {
            // The last condition keeps the first match, because once sellId is set no later post
            // passes.
            if (p.userId == session_.idUser && p.school == "西北工业大学" && !p.photos.isEmpty() && sellId.isEmpty()) {
                sellId = p.id;
                photoPaths = p.photos;
            }
        }
    });
    ASSERT_FALSE(sellId.isEmpty());
    std::optional<QX_TradeReleaseSellEntity> sell = sellLoad(sellId);
    ASSERT_TRUE(sell);
    EXPECT_FLOAT_EQ(sell->latitude, 34.2446f);
    EXPECT_FLOAT_EQ(sell->longitude, 108.9105f);
    auto service = QX_TradeMyReleaseServer::defaultReleaseServer();
    QX_FormParameters form{{"userId", session_.idUser}, {"sellId", sellId}};
    // The form sends all of the post's fields again with a slightly moved place. "filePath"
    // repeats the photos the post already has, since an update replaces the photos with those it
    // names.
    for (const auto &[key, value] : QList<QPair<QString, QString>>{{"commodityName", "台灯"},
                                                                    {"price", "35"},
                                                                    {"commodityCategory", "4"},
                                                                    {"quality", "9成新"},
                                                                    {"school", "西北工业大学"},
                                                                    {"address", "友谊西路127号"},
                                                                    {"introduce", "护眼"},
                                                                    {"place", "西安市"},
                                                                    {"longitude", "108.9112"},
                                                                    {"latitude", "34.2451"},
                                                                    {"filePath", photoPaths.join(",")}}) {
        form.append(key, value);
    }
    QString status;
    service->uploadReleaseSellWithUrl(
        base() + "updatesell.json", form, [&](const QX_TradeReleaseAnswer &a) { status = a.status.value_or("none"); },
        [&] { status = "failed"; });
    ASSERT_TRUE(ui::waitFor([&] { return !status.isEmpty(); }));
    EXPECT_EQ(status, "1");
    // The post is loaded again through the server, so the new pair is checked by the same path an
    // edit screen would use.
    sell = sellLoad(sellId);
    ASSERT_TRUE(sell);
    EXPECT_FLOAT_EQ(sell->latitude, 34.2451f);
    EXPECT_FLOAT_EQ(sell->longitude, 108.9112f);
}

}  // namespace

namespace {

// A photo upload as the signed-in user: the stored address, or "" when refused.
QString uploadPhoto(const QString &base, const QByteArray &jpeg) {
    // A refusal that arrives as an answer without "msg" and a request that fails both end as an
    // empty string, and the done flag ends the wait in either case.
    auto service = QX_TradeMyReleaseServer::defaultReleaseServer();
    QString out;
    bool done = false;
    service->uploadReleaseSellImgWithUrl(
        base + "uploadTradeImg.json", {}, jpeg, "file", "20260309093000.jpg", "jpg", 0,
        [&](const QX_TradeReleaseAnswer &a, qint32) {
            out = a.msg.value_or(QString());
            done = true;
        },
        [&] { done = true; });
    EXPECT_TRUE(ui::waitFor([&] { return done; }));
    return out;
}

QString afterUpload(const QString &address) { return address.mid(address.indexOf("upload/") + 7); }

TEST_F(TradeReleaseDevServerTest, SellPostsTakeOnlyTheirOwnPhotosAndAnUpdateReplacesThem) {
    // The literal is split because a hex escape takes in every hex digit that follows, so the "f"
    // of "first" would become part of the escape. The length 7 is the two bytes plus the five
    // letters.
    const QString first = uploadPhoto(base(), QByteArray("\xff\xd8" "first", 7));
    ASSERT_TRUE(first.contains("upload/")) << first.toStdString();
    // The photo is served back from its address.
    QNetworkAccessManager net;
    QNetworkReply *fetched = net.get(QNetworkRequest(QUrl(first)));
    ASSERT_TRUE(ui::waitFor([&] { return fetched->isFinished(); }));
    EXPECT_EQ(fetched->readAll(), QByteArray("\xff\xd8" "first", 7));
    fetched->deleteLater();

    // Only the endpoint, the post id and the photos vary between calls; the other fields stay
    // valid, so a "0" comes from one of those three or from the signed-in user.
    auto save = [&](const QString &endpoint, const QString &sellId, const QString &filePath) {
        auto service = QX_TradeMyReleaseServer::defaultReleaseServer();
        QX_FormParameters form{{"userId", session_.idUser}};
        if (!sellId.isEmpty()) {
            form.append("sellId", sellId);
        }
        for (const auto &[key, value] : QList<QPair<QString, QString>>{{"commodityName", "台灯"},
                                                                        {"price", "35"},
                                                                        {"commodityCategory", "4"},
                                                                        {"quality", "9成新"},
                                                                        {"school", "西安交通大学"},
                                                                        {"address", "咸宁西路28号"},
                                                                        {"introduce", "护眼"},
                                                                        {"place", "西安市"},
                                                                        {"longitude", "108.98"},
                                                                        {"latitude", "34.25"},
                                                                        {"filePath", filePath}}) {
            form.append(key, value);
        }
        QString out;
        service->uploadReleaseSellWithUrl(
            base() + endpoint, form, [&](const QX_TradeReleaseAnswer &a) { out = a.status.value_or("none"); },
            [&] { out = "failed"; });
        EXPECT_TRUE(ui::waitFor([&] { return !out.isEmpty(); }));
        return out;
    };
    // Lists a post's photos in order as "path#id", so one string shows both which file is attached
    // and under which id. An answer without a post or without a photo list gives an empty list.
    auto photos = [&](const QString &sellId) {
        auto service = QX_TradeMyReleaseServer::defaultReleaseServer();
        QStringList out;
        bool done = false;
        service->requestReleaseMySellWithUrl(
            base() + "queryselldetails.json?userId=" + session_.idUser + "&sellId=" + sellId,
            [&](const QX_TradeReleaseAnswer &a) {
                // The last value_or returns the list by value and the loop keeps that list alive.
                // A reference into the temporary entity would be left dangling once the loop
                // starts.
                for (const QX_TradeReleaseImgEntity &photo :
                     a.sellData.value_or(QX_TradeReleaseSellEntity{}).cimmodityImgList.value_or(QList<QX_TradeReleaseImgEntity>{})) {
                    out << afterUpload(photo.filePath) + "#" + photo.imgId;
                }
                done = true;
            },
            [&] { done = true; });
        EXPECT_TRUE(ui::waitFor([&] { return done; }));
        return out;
    };

    EXPECT_EQ(save("addsell.json", "", ""), "0") << "a post without photos";
    // A path that climbs out of the upload folder is refused like a missing photo, and no post is
    // made from it.
    EXPECT_EQ(save("addsell.json", "", "trade/image/../../../etc/passwd"), "0");
    EXPECT_EQ(save("addsell.json", "", afterUpload(first)), "1");
    QString id;
    // The save answers no id, so it is read from the head of the sell list, where a new post is
    // placed.
    trade_.changePosts([&](QList<TradeData::Post> &sells, QList<TradeData::Post> &) { id = sells.first().id; });
    QStringList shown = photos(id);
    ASSERT_EQ(shown.size(), 1);
    // Only the beginning is compared, as the id behind the "#" is given by the server and not
    // known beforehand.
    EXPECT_TRUE(shown.at(0).startsWith(afterUpload(first) + "#"));
    EXPECT_EQ(save("addsell.json", "", afterUpload(first)), "0") << "an upload joins one post only";

    // Another user can neither take this user's upload nor change or strip the post.
    const QString second = uploadPhoto(base(), QByteArray("\xff\xd8" "second", 8));
    signIn("10002", QStringLiteral("dev-cert-10002-2c81e4d07a9f5b36"));
    EXPECT_EQ(save("addsell.json", "", afterUpload(second)), "0");
    EXPECT_EQ(save("updatesell.json", id, afterUpload(first)), "0");
    // Kept for the rest of the test: 10002 tries to delete by this id, and the owner's update must
    // leave it unchanged.
    const QString firstId = shown.at(0).section('#', 1);
    auto remove = [&](const QString &attachmentId) {
        auto service = QX_TradeMyReleaseServer::defaultReleaseServer();
        QString out;
        service->uploadDeleteSellImgWithUrl(
            base() + "delattachment.json", {{"userId", session_.idUser}, {"attachmentId", attachmentId}},
            [&](const QX_TradeReleaseAnswer &a) { out = a.status.value_or("none"); }, [&] { out = "failed"; });
        EXPECT_TRUE(ui::waitFor([&] { return !out.isEmpty(); }));
        return out;
    };
    EXPECT_EQ(remove(firstId), "0");
    signIn("10001", QStringLiteral("dev-cert-10001-7f3a9c2e5b8d4e61"));

    // The update replaces the photos by "filePath": the kept one keeps its id, the new one joins.
    EXPECT_EQ(save("updatesell.json", id, afterUpload(first) + "," + afterUpload(second)), "1");
    shown = photos(id);
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown.at(0), afterUpload(first) + "#" + firstId);
    EXPECT_TRUE(shown.at(1).startsWith(afterUpload(second) + "#"));
    // Naming only the second photo drops the first from the post, which is why deleting firstId is
    // refused afterwards.
    EXPECT_EQ(save("updatesell.json", id, afterUpload(second)), "1");
    EXPECT_EQ(photos(id).size(), 1);
    EXPECT_EQ(remove(firstId), "0") << "the replaced photo is gone already";
    // shown still holds the list from before the last update. Its second id works here because a
    // photo that stays on the post keeps its id through an update.
    EXPECT_EQ(remove(shown.at(1).section('#', 1)), "1");
    EXPECT_TRUE(photos(id).isEmpty());
}

// Every school of the sample has its places (13800000001's 西北工业大学 too), around the school's
// street address; a name that is no school of the posts has none.
TEST_F(TradeReleaseDevServerTest, ThePlaceSearchAnswersEverySchoolOfTheSample) {
    // The place search builds its address from this setting, so it has to point at the test server
    // before placeSearchUrl is called below.
    DeploymentConfig::setValue(DeploymentConfig::kMapWebHost, server_.baseUrl() + "/map/");
    auto service = QX_TradeMyReleaseServer::defaultReleaseServer();
    // The total is text, as the answer carries it, and listed counts the rows that came with it.
    // The two can differ: the first school has 24 places but lists 20. A listed of -1 stands for
    // an answer with no result list at all, as opposed to an empty one.
    const struct {
        QString school;
        QString total;
        int listed;
        QString firstAddress;
    } cases[] = {{"西安交通大学", "24", 20, "陕西省西安市碑林区咸宁西路28号主楼"},
                 {"西北工业大学", "14", 14, "陕西省西安市碑林区友谊西路127号主楼"},
                 {"上海交通大学", "14", 14, "上海市闵行区东川路800号主楼"},
                 {"北京大学", "14", 14, "北京市海淀区颐和园路5号主楼"},
                 {"清华大学", "0", -1, ""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.school.toStdString());
        QX_TradeReleaseAnswer answer;
        bool done = false;
        service->requestSchoolAddsDataWithUrl(
            MapWebService::placeSearchUrl(c.school, "西安市"),
            [&](const QX_TradeReleaseAnswer &a) {
                answer = a;
                done = true;
            },
            [&] { done = true; });
        ASSERT_TRUE(ui::waitFor([&] { return done; }));
        EXPECT_EQ(answer.total, c.total);
        EXPECT_EQ(answer.results ? int(answer.results->size()) : -1, c.listed);
        // The school without places has no first row to compare, so the name and address checks
        // are skipped for it.
        if (answer.results && !answer.results->isEmpty()) {
            EXPECT_EQ(answer.results->first().name, c.school + "-主楼");
            EXPECT_EQ(answer.results->first().address, c.firstAddress);
        }
    }
    // The host was set through a static call and not on the fixture, so it would outlive this test
    // if it were not reset.
    DeploymentConfig::reset();
}

// A post's contact is its author: a sell post takes the author's name, an ask-to-buy post the name
// its form sent or else the author's; the other account's posts carry theirs.
TEST_F(TradeReleaseDevServerTest, APostCarriesItsAuthorsName) {
    // The release handler gets a lookup from user id to the "fullName" in that user's personal
    // record. It is set before the first save, since the names checked below depend on it.
    release_.setAuthorNames([this](const QString &userId) {
        return personal_.record(userId).value(QLatin1String("fullName")).toString();
    });
    // Reads the name from the server's own newest post, at the head of the chosen list, so the
    // check does not depend on which fields an answer shows.
    auto newest = [&](bool sell) {
        QString name;
        trade_.changePosts([&](QList<TradeData::Post> &sells, QList<TradeData::Post> &buys) {
            name = (sell ? sells : buys).first().realName;
        });
        return name;
    };
    // The upload is needed only because a sell post without a photo is refused.
    const QString photo = afterUpload(uploadPhoto(base(), QByteArray("\xff\xd8" "photo", 7)));
    auto service = QX_TradeMyReleaseServer::defaultReleaseServer();
    QString status;
    service->uploadReleaseSellWithUrl(
        base() + "addsell.json",
        QX_FormParameters{{"userId", "10001"}, {"commodityName", "台灯"}, {"price", "35"}, {"commodityCategory", "4"},
                          {"quality", "9成新"}, {"school", "西安交通大学"}, {"address", "咸宁西路28号"},
                          {"introduce", "护眼"}, {"place", "西安市"}, {"longitude", "108.98"},
                          {"latitude", "34.25"}, {"filePath", photo}},
        [&](const QX_TradeReleaseAnswer &a) { status = a.status.value_or("none"); }, [&] { status = "failed"; });
    ASSERT_TRUE(ui::waitFor([&] { return !status.isEmpty(); }));
    ASSERT_EQ(status, "1");
    // The sell form above sends no "realName", so this name can only come from the lookup.
    EXPECT_EQ(newest(true), "林晓");

    ASSERT_EQ(saveBuy("addbuy.json", "", "二手自行车"), "1");
    EXPECT_EQ(newest(false), "林晓");
    signIn("10002", QStringLiteral("dev-cert-10002-2c81e4d07a9f5b36"));
    // The coordinates are written out only to reach the last parameter, whose empty value replaces
    // the default name.
    ASSERT_EQ(saveBuy("addbuy.json", "", "二手台灯", "34.24", "108.91", ""), "1");
    EXPECT_EQ(newest(false), "周远") << "no name sent: the author's";
    // Goes over both lists in full, sample posts included. A post not owned by 10001 is expected
    // to carry the second account's name, so the check also relies on the sample having no third
    // author.
    trade_.changePosts([](QList<TradeData::Post> &sells, QList<TradeData::Post> &buys) {
        for (const QList<TradeData::Post> *posts : {&sells, &buys}) {
            for (const TradeData::Post &post : *posts) {
                EXPECT_EQ(post.realName, post.userId == "10001" ? "林晓" : "周远") << post.id.toStdString();
            }
        }
    });
}

// A title typed with any space separator (an ideographic space from a Chinese keyboard, an en
// space, a narrow no-break space, …) goes out with an ordinary space, as does a keyword typed with
// any of them, so the search finds the post by its words whichever space each was typed with.
TEST_F(TradeReleaseDevServerTest, ATitleTypedWithAnySpaceIsFoundByASearchForItsWords) {
    const QList<char16_t> spaces{0x0020, 0x00A0, 0x1680, 0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005,
                                0x2006, 0x2007, 0x2008, 0x2009, 0x200A, 0x202F, 0x205F, 0x3000};
    // A single post is created and then edited in each round, so the search always has exactly one
    // right answer.
    ASSERT_EQ(saveBuy("addbuy.json", "", "台灯"), "1");
    const QString id = buyList().value(0).section(':', 0, 0);
    ASSERT_FALSE(id.isEmpty());
    for (qsizetype i = 0; i < spaces.size(); ++i) {
        const QString space(QChar(spaces.at(i)));
        // The search is typed with the next separator, so each is met in a title and in a keyword.
        const QString other(QChar(spaces.at((i + 1) % spaces.size())));
        SCOPED_TRACE(QString::number(spaces.at(i), 16).toStdString());
        auto *form = new QX_TradeMyReleaseBuyViewController;
        form->setBuyId(id);
        nav_->pushViewController(form, false);
        QLineEdit *title = form->releaseBuyView()->titleField();
        // A filled title shows that the post has been loaded into the form. Typing earlier would
        // risk the answer arriving late and overwriting the new title.
        ASSERT_TRUE(ui::waitFor([&] { return !title->text().isEmpty() && !loadingShown(form); }));
        title->clear();
        ASSERT_TRUE(ui::type(title, "二手" + space + "台灯"));
        ASSERT_TRUE(ui::tap(QStringLiteral("保存")));
        // A successful save closes the form, so its leaving the navigation stack is the sign to go
        // on. The pointer is only compared here, not followed.
        ASSERT_TRUE(ui::waitFor([&] { return !nav_->viewControllers().contains(form); }, 5000, "saved"));
        // The expected title has an ordinary space in each round, so what is checked is the stored
        // text and not what the field displays.
        EXPECT_EQ(detail(id)->commodityName, "二手 台灯");

        auto *entry = new QX_TradeSearchViewController;
        entry->setTypeID(1);
        entry->setCityStr(QStringLiteral("陕西省"));
        nav_->pushViewController(entry, false);
        ui::spin();
        ASSERT_TRUE(ui::type(entry->searchBarView()->searchBar(), "二手" + other + "台灯"));
        ASSERT_TRUE(ui::tap(entry->searchBarView()->searchBtn()));
        // The cast gives null if the tap opened any other screen, so this also checks that the
        // search led to the ask-to-buy results.
        auto *results = qobject_cast<QX_TradeSearchBuyViewController *>(nav_->topViewController());
        ASSERT_NE(results, nullptr);
        EXPECT_EQ(results->keyWords(), "二手 台灯");
        // Collects the ids from the view at the moment it is called, so it has to run after the
        // loading has ended.
        const auto found = [&] {
            QStringList ids;
            for (const QX_TradeEntity &row : results->searchBuyView()->buyEntitys()) {
                ids << row.commodityId;
            }
            return ids;
        };
        ASSERT_TRUE(ui::waitFor([&] { return !loadingShown(results); }));
        EXPECT_EQ(found(), QStringList{id});
        // Removes the search and result screens, so the next round starts from the same stack and
        // a tap on the save button finds the new form.
        nav_->popToRootViewController(false);
        ui::spin();
    }
}

}  // namespace
