// The honours service: the list and detail records, the changes, the picture upload and delete,
// the viewer's start picture and the change-detection text, with good and bad replies.

#include "MeFixture.h"

#include "me/honours/QX_AwardServers.h"
#include "uikit/LTPhotoBrowser.h"

#include <QJsonArray>
#include <QPointer>

namespace {

using namespace metest;

struct AwardOutcome {
    int calls = 0;
    bool success = false;
    QString text;
    QList<QX_AwardEntity> list;
    QX_AwardEntity entity;
    QX_AwardImageEntity image;

    QX_AwardServers::Failed failed() {
        return [this](const QString &t) {
            ++calls;
            text = t;
        };
    }
    QX_AwardServers::TextSuccess succeeded() {
        return [this](const QString &t) {
            ++calls;
            success = true;
            text = t;
        };
    }
    QX_AwardServers::ListSuccess listed() {
        return [this](const QList<QX_AwardEntity> &l) {
            ++calls;
            success = true;
            list = l;
        };
    }
    QX_AwardServers::DetailSuccess detailed() {
        return [this](const QX_AwardEntity &e) {
            ++calls;
            success = true;
            entity = e;
        };
    }
    QX_AwardServers::ImageSuccess uploaded() {
        return [this](const QX_AwardImageEntity &i) {
            ++calls;
            success = true;
            image = i;
        };
    }
};

class AwardServersTest : public MeTest {
protected:
    bool wait(AwardOutcome &outcome) {
        const bool done = ui::waitFor([&] { return outcome.calls > 0; }, 5000, "service callback");
        ui::spin();
        EXPECT_EQ(outcome.calls, 1);
        return done;
    }

    QX_AwardServers service_;
};

TEST_F(AwardServersTest, ListKeepsReplyOrderAndEmptyOrMissingListGivesNone) {
    server_.on(kPersonalModule, "querygrant.json",
               ok(QJsonObject{{"list", QJsonArray{QJsonObject{{"grantId", 7}, {"grantName", "三好学生"},
                                                              {"grantUnits", "北京大学"}, {"extra", "x"}},
                                                  QJsonObject{{"grantId", "3"}, {"grantName", "奖学金"}}}}}));
    AwardOutcome two;
    service_.requestAwardListDataWithUrlString(personalBase() + "querygrant.json?userId=25", two.listed(), two.failed());
    ASSERT_TRUE(wait(two));
    ASSERT_EQ(two.list.size(), 2);
    EXPECT_EQ(two.list.at(0).grantId, QStringLiteral("7"));
    EXPECT_EQ(two.list.at(0).grantName, QStringLiteral("三好学生"));
    EXPECT_EQ(two.list.at(0).grantUnits, QStringLiteral("北京大学"));
    EXPECT_EQ(two.list.at(1).grantId, QStringLiteral("3"));
    EXPECT_TRUE(two.list.at(1).grantUnits.isNull());
    ASSERT_EQ(sent("querygrant.json").size(), 1);
    EXPECT_EQ(sent("querygrant.json").first().method, QStringLiteral("GET"));
    EXPECT_EQ(sent("querygrant.json").first().query, QStringLiteral("userId=25"));

    struct Case {
        const char *what;
        QByteArray body;
    };
    for (const Case &c : {Case{"empty list", R"({"status":1,"data":{"list":[]}})"},
                          Case{"missing list", R"({"status":1,"data":{}})"},
                          Case{"missing data", R"({"status":"1"})"},
                          Case{"list an object", R"({"status":1,"data":{"list":{"grantId":1}}})"},
                          Case{"data a list", R"({"status":1,"data":[{"grantId":1}]})"}}) {
        SCOPED_TRACE(c.what);
        server_.on(kPersonalModule, "querygrant.json", c.body);
        AwardOutcome none;
        service_.requestAwardListDataWithUrlString(personalBase() + "querygrant.json?userId=25", none.listed(),
                                                   none.failed());
        ASSERT_TRUE(wait(none));
        EXPECT_TRUE(none.success);
        EXPECT_TRUE(none.list.isEmpty());
    }
}

TEST_F(AwardServersTest, DetailKeepsThePictureObjectsAsReceived) {
    const QJsonArray pictures{QJsonObject{{"grantPic", "http://h/upload/a.jpg"}, {"grantPicId", 11}, {"x", true}},
                              QJsonObject{{"grantPic", "http://h/upload/b.jpg"}, {"grantPicId", "12"}}};
    server_.on(kPersonalModule, "querygrantbyid.json",
               ok(QJsonObject{{"grantId", "5"}, {"grantName", "A"}, {"grantTime", "2016-01-02"},
                              {"grantLevel", 3}, {"ranking", "第一"}, {"grantPicList", pictures}}));
    AwardOutcome detail;
    service_.requestAwardDetailDataWithUrlString(personalBase() + "querygrantbyid.json?userId=25&grantId=5",
                                                 detail.detailed(), detail.failed());
    ASSERT_TRUE(wait(detail));
    EXPECT_EQ(detail.entity.grantId, QStringLiteral("5"));
    EXPECT_EQ(detail.entity.grantLevel, QStringLiteral("3"));
    EXPECT_EQ(detail.entity.grantPicList, pictures);
    EXPECT_EQ(sent("querygrantbyid.json").first().query, QStringLiteral("userId=25&grantId=5"));
    EXPECT_EQ(QX_AwardImageEntity::fromReply(pictures.at(0).toObject()),
              (QX_AwardImageEntity{QStringLiteral("http://h/upload/a.jpg"), QStringLiteral("11")}));

    server_.on(kPersonalModule, "querygrantbyid.json",
               QByteArray(R"({"status":1,"data":{"grantId":"5","grantPicList":"none"}})"));
    AwardOutcome odd;
    service_.requestAwardDetailDataWithUrlString(personalBase() + "querygrantbyid.json?userId=25&grantId=5",
                                                 odd.detailed(), odd.failed());
    ASSERT_TRUE(wait(odd));
    EXPECT_TRUE(odd.entity.grantPicList.isEmpty());
}

// The four changes send the caller's form unchanged and hand the reply's "msg" on.
TEST_F(AwardServersTest, ChangesSendTheFormAsBuilt) {
    using Change = void (QX_AwardServers::*)(const QString &, const QX_NetworkHandle::Parameters &,
                                             QX_AwardServers::TextSuccess, QX_AwardServers::Failed);
    struct Case {
        const char *endpoint;
        Change change;
    };
    for (const Case &c : {Case{"addhonor.json", &QX_AwardServers::addAwardWithUrl},
                          Case{"updategrant.json", &QX_AwardServers::updateAwardWithUrl},
                          Case{"delhonor.json", &QX_AwardServers::deleteAwardWithUrl},
                          Case{"delhonorpic.json", &QX_AwardServers::deleteAwardImageWithUrl}}) {
        SCOPED_TRACE(c.endpoint);
        server_.on(kPersonalModule, c.endpoint, QJsonObject{{"status", "1"}, {"msg", "成功"}});
        AwardOutcome outcome;
        (service_.*c.change)(personalBase() + c.endpoint, {{"userId", "25"}, {"honorId", "7"}}, outcome.succeeded(),
                             outcome.failed());
        ASSERT_TRUE(wait(outcome));
        EXPECT_TRUE(outcome.success);
        EXPECT_EQ(outcome.text, QStringLiteral("成功"));
        ASSERT_EQ(sent(c.endpoint).size(), 1);
        EXPECT_EQ(sent(c.endpoint).first().method, QStringLiteral("POST"));
        EXPECT_EQ(formOf(sent(c.endpoint).first()), (QStringList{"userId=25", "honorId=7"}));
    }
}

TEST_F(AwardServersTest, UploadSendsOneFilePartAndGivesThePictureWithoutId) {
    server_.on(kPersonalModule, "uploadhonor.json", ok({}, "http://h/lomira/upload/honor/p1.jpg"));
    AwardOutcome upload;
    service_.uploadAwardImageWithUrl(personalBase() + "uploadhonor.json", {},
                                     QX_PhotoDataModel{QByteArray("JPEGDATA"), "20260309080005.jpg"},
                                     upload.uploaded(), upload.failed());
    ASSERT_TRUE(wait(upload));
    EXPECT_TRUE(upload.success);
    EXPECT_EQ(upload.image.imgUrlStr, QStringLiteral("http://h/lomira/upload/honor/p1.jpg"));
    EXPECT_TRUE(upload.image.imgId.isEmpty());
    const auto uploads = sent("uploadhonor.json");
    ASSERT_EQ(uploads.size(), 1);
    ASSERT_EQ(uploads.first().parts.size(), 1);
    EXPECT_EQ(uploads.first().parts.at(0).name, QStringLiteral("file"));
    EXPECT_EQ(uploads.first().parts.at(0).fileName, QStringLiteral("20260309080005.jpg"));
    EXPECT_EQ(uploads.first().parts.at(0).contentType, QStringLiteral("jpg"));
    EXPECT_EQ(uploads.first().parts.at(0).data, QByteArray("JPEGDATA"));
}

// Bad replies to every request end in the failure text; an upload answer naming no stored
// picture never becomes a picture.
TEST_F(AwardServersTest, BadRepliesEndInTheFailureText) {
    struct Reply {
        const char *what;
        QByteArray body;
        int httpStatus;
        const char *text;  // null: success
        bool uploadOnly = false;
    };
    const Reply replies[] = {
        {"status 0 with msg", R"({"status":0,"msg":"无权操作"})", 200, "无权操作"},
        {"status as text 0", R"({"status":"0","msg":"拒绝"})", 200, "拒绝"},
        {"status missing", R"({"msg":"无状态"})", 200, "无状态"},
        {"a list", R"([1])", 200, "数据请求失败！"},
        {"not JSON", "<html>", 200, "数据请求失败！"},
        {"HTTP 500", R"({"status":1,"msg":"http://h/upload/a.jpg"})", 500, "数据请求失败！"},
        {"upload answer without upload/", R"({"status":1,"msg":"http://h/files/a.jpg"})", 200, "数据请求失败！",
         true},
        {"upload answer a number", R"({"status":1,"msg":5})", 200, "数据请求失败！", true},
        {"upload answer missing", R"({"status":1})", 200, "数据请求失败！", true},
    };
    const QStringList endpoints{"querygrant.json", "querygrantbyid.json", "uploadhonor.json", "delhonor.json"};
    for (const Reply &r : replies) {
        for (const QString &endpoint : endpoints) {
            if (r.uploadOnly && endpoint != QStringLiteral("uploadhonor.json")) {
                continue;
            }
            SCOPED_TRACE(std::string(r.what) + " / " + endpoint.toStdString());
            server_.on(kPersonalModule, endpoint, r.body, r.httpStatus);
            AwardOutcome outcome;
            const QString url = personalBase() + endpoint;
            if (endpoint == QStringLiteral("querygrant.json")) {
                service_.requestAwardListDataWithUrlString(url + "?userId=25", outcome.listed(), outcome.failed());
            } else if (endpoint == QStringLiteral("querygrantbyid.json")) {
                service_.requestAwardDetailDataWithUrlString(url + "?userId=25&grantId=1", outcome.detailed(),
                                                             outcome.failed());
            } else if (endpoint == QStringLiteral("uploadhonor.json")) {
                service_.uploadAwardImageWithUrl(url, {}, {QByteArray("x"), "a.jpg"}, outcome.uploaded(),
                                                 outcome.failed());
            } else {
                service_.deleteAwardWithUrl(url, {{"userId", "25"}}, outcome.succeeded(), outcome.failed());
            }
            ASSERT_TRUE(wait(outcome));
            EXPECT_FALSE(outcome.success);
            EXPECT_EQ(outcome.text, QString::fromUtf8(r.text));
        }
    }
}

TEST_F(AwardServersTest, ChangeTextTakesNonBlankFieldsUntrimmed) {
    QX_AwardEntity e;
    e.grantName = QStringLiteral("A");
    e.grantUnits = QStringLiteral("B");
    e.grantTime = QStringLiteral("2016-01-02");
    e.grantLevel = QString();
    e.ranking = QStringLiteral(" ");
    e.grantId = QStringLiteral("9");
    e.grantPic = QStringLiteral("p");
    EXPECT_EQ(QX_AwardServers::appendStringWithEntity(e), QStringLiteral("AB2016-01-02"));
    e.grantUnits = QStringLiteral(" B ");
    EXPECT_EQ(QX_AwardServers::appendStringWithEntity(e), QStringLiteral("A B 2016-01-02"));
    EXPECT_EQ(QX_AwardServers::appendStringWithEntity(QX_AwardEntity{}), QString());
}

TEST_F(AwardServersTest, ViewerStartsAtTheTappedPicture) {
    show(new ViewController);
    const QList<QX_AwardImageEntity> pictures{{"http://h/upload/a.jpg", "1"},
                                              {"http://h/upload/b.jpg", ""},
                                              {"http://h/upload/c.jpg", "3"}};
    QPointer<LTPhotoBrowser> browser = QX_AwardServers::awardImageButtonClicked(102, pictures);
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->currentImageIndex(), 2);
    EXPECT_EQ(browser->images(),
              (QStringList{"http://h/upload/a.jpg", "http://h/upload/b.jpg", "http://h/upload/c.jpg"}));
    EXPECT_TRUE(browser->isVisible());
    browser->close();
    delete browser.data();
    EXPECT_EQ(QX_AwardServers::awardImageButtonClicked(103, pictures), nullptr);
    EXPECT_EQ(QX_AwardServers::awardImageButtonClicked(99, pictures), nullptr);
}

}  // namespace
