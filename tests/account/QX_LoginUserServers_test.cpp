/*
 * Drives the entry service against a local test server and checks what a sign-in leaves on the
 * phone: the user record file, the module table file and the "cert" setting. The Login fixture
 * sends one request per login() call, and its callbacks write into a shared Result, which wait()
 * polls until one of them has reported. A reply has to pass every check before anything is stored,
 * and a failed table write must leave the previous user's state as it was. The last test sends the
 * other form requests (code, account check, registration, password reset) with complete addresses
 * and a Result for each.
 */
#include "account/QX_LoginUserServers.h"
#include "core/QX_ModuleTable.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/support/TestServer.h"
#include "WaitLimit.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// The module name that the replies are registered under and that moduleUrl() turns into the
// address the service is given; the two must agree, or the request finds no reply.
const QString kEntry = QStringLiteral("lomira-entry-mobile");

// What the service's callbacks reported.
struct Result {
    // Counted and not just flagged, so a callback that runs twice before the check shows up as 2
    // where the tests ask for 1.
    int successes = 0;
    QStringList failures;
    QJsonValue data;
    QX_UserLoginEntity record;
    // Ends at the first callback of either kind. The counts are never reset here, so a Result used
    // for a second request has to be emptied first, or the wait is over before the new reply has
    // come.
    [[nodiscard]] bool wait() const {
        return ui::waitUntil([this] { return successes + failures.size() > 0; }, 5000);
    }
};

QJsonObject loginReply(const QString &base) {
    return QJsonDocument::fromJson(QStringLiteral(R"({"status":1,"msg":"登录成功","data":{
        "name":"李雷","userId":10086,"portraitURL":"http://img/p.png","cert":"CERT-NEW",
        "modules":[{"symbol":"lomira-schedule-mobile2","apiUrl":"%1lomira-schedule-mobile2/"},
                   {"symbol":"lomira-chat-mobile2","apiUrl":"%1lomira-chat-mobile2/"},
                   {"symbol":"lomira-personal-mobile2","apiUrl":"%1lomira-personal-mobile2/"}]}})")
                                      .arg(base)
                                      .toUtf8())
        .object();
}

// Server and result are made anew for each test, so only tests that sign in more than once have to
// empty result_ themselves.
class Login : public ::testing::Test {
protected:
    // The service is a local object, so the wait at the end also keeps it alive until its callback
    // has run. A failed ASSERT in here leaves this helper only; the calling test goes on, which is
    // why the tests check result_ afterwards.
    void login(const QString &phone = "13800138000", const QString &password = "s3cret!") {
        QX_LoginUserServers service;
        // Takes the module's base address, not the full one: the request is expected at
        // applogin.json below it, so the service adds the endpoint itself.
        service.loginWithipAddress(
            server_.moduleUrl(kEntry), phone, password,
            [this](const QJsonValue &data, const QX_UserLoginEntity &record) {
                ++result_.successes;
                result_.data = data;
                result_.record = record;
            },
            [this](const QString &text) { result_.failures.append(text); });
        ASSERT_TRUE(result_.wait());
    }
    TestServer server_;
    Result result_;
};
}  // namespace

// Follows one good reply into each place it has to reach: the request as sent, the data handed to
// the callback, the setting, the record file and the module table.
TEST_F(Login, SuccessStoresCertRecordAndModuleTable) {
    server_.on(kEntry, "applogin.json", loginReply("http://10.0.0.8/"));
    login();
    ASSERT_EQ(result_.successes, 1) << result_.failures.join(",").toStdString();

    const auto request = server_.lastRequest();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.endpoint, "applogin.json");
    // The fields below are compared in plain text although the request is marked as enciphered, so
    // both the marking and the content are checked.
    EXPECT_TRUE(request.enciphered);
    EXPECT_EQ(request.formValue("phoneNumber"), "13800138000");
    EXPECT_EQ(request.formValue("password"), "s3cret!");
    EXPECT_EQ(request.header("mode"), "dev");

    EXPECT_EQ(result_.data.toObject().value("cert").toString(), "CERT-NEW");
    EXPECT_EQ(UserDefaults::standard().stringForKey("cert"), "CERT-NEW");

    const auto stored = QX_UserLoginEntity::unarchive();
    ASSERT_TRUE(stored);
    // Sent as the number 10086, kept as the text "10086".
    EXPECT_EQ(stored->userId, "10086");
    EXPECT_EQ(stored->name, QStringLiteral("李雷"));
    EXPECT_EQ(stored->portraitURL, "http://img/p.png");
    EXPECT_EQ(stored->acountNum, "13800138000");
    // The reply has no such field; a value that is missing is stored as the text "(null)", not as
    // an empty one.
    EXPECT_EQ(stored->highestEducation, "(null)");
    // The stored password is not the typed one but a hash of it, so it is compared with the record
    // the callback got instead of with a literal.
    EXPECT_EQ(stored->passWord, result_.record.passWord);
    EXPECT_EQ(result_.record.userId, "10086");

    EXPECT_EQ(QX_ModuleTable::read(),
              (QX_ModuleTable::Table{{"lomira-schedule-mobile2", "http://10.0.0.8/lomira-schedule-mobile2/"},
                                     {"lomira-chat-mobile2", "http://10.0.0.8/lomira-chat-mobile2/"},
                                     {"lomira-personal-mobile2", "http://10.0.0.8/lomira-personal-mobile2/"}}));
}

TEST_F(Login, PasswordNeverReachesTheRecordFileInClear) {
    server_.on(kEntry, "applogin.json", loginReply("http://h/"));
    login("13800138000", "s3cret!");
    ASSERT_EQ(result_.successes, 1);
    // Reads the raw bytes of the file, because unarchive() shows the named fields and would not
    // reveal the password lying elsewhere in it.
    QFile file(QX_UserLoginEntity::archivePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("s3cret!"));
    const auto stored = QX_UserLoginEntity::unarchive();
    ASSERT_TRUE(stored);
    EXPECT_TRUE(QX_UserLoginEntity::isHashedPassword(stored->passWord));
    EXPECT_TRUE(stored->checkPassword("s3cret!"));
    // One character short of the real password: a comparison that stops at a common beginning
    // would let it pass.
    EXPECT_FALSE(stored->checkPassword("s3cret"));
}

// The service has to accept looser types: status "1" counts like 1, the number 7 becomes the id
// "7", and a portrait that is left out is stored as "(null)".
TEST_F(Login, ReplyWithoutPortraitWithANumberIdAndTextStatusStillSucceeds) {
    QJsonObject reply = loginReply("http://h/");
    QJsonObject data = reply.value("data").toObject();
    data.remove("portraitURL");
    data.insert("userId", 7);
    reply.insert("data", data);
    reply.insert("status", "1");
    server_.on(kEntry, "applogin.json", reply);
    login();
    ASSERT_EQ(result_.successes, 1);
    EXPECT_EQ(QX_UserLoginEntity::unarchive()->portraitURL, "(null)");
    EXPECT_EQ(QX_UserLoginEntity::unarchive()->userId, "7");
}

// A reply that says yes but carries values no session can work with stores nothing: the sign-in
// fails with its own text, whatever the user or the table held before.
TEST_F(Login, ValuesNoSessionCanUseStoreNothing) {
    // Compact output matters: the cases below edit this text by searching for exact pieces such as
    // "[{", which indented JSON would not contain. A search that finds nothing changes nothing,
    // and the case would then send a good list and sign in.
    const QString good = QString::fromUtf8(QJsonDocument(loginReply("http://h/").value("data").toObject()
                                                             .value("modules").toArray())
                                               .toJson(QJsonDocument::Compact));
    // Each case spoils one value and keeps the others good, so a failure can be put down to that
    // value. The texts are raw JSON: 1.5 goes out as a number, while "u10001" carries its own
    // quotes.
    const struct {
        const char *what;
        QString userId;  // JSON
        QString modules;  // JSON
        // Used by the cases that list three values; only the last one gives a certificate of its
        // own.
        QString cert = QStringLiteral(R"("C")");
    } cases[] = {
        {"no modules", "10001", "[]"},
        {"modules of no shape", "10001", R"([1,"x",null])"},
        {"symbol and address numbers", "10001", R"([{"symbol":5,"apiUrl":7}])"},
        {"a needed module missing", "10001",
         R"([{"symbol":"lomira-schedule-mobile2","apiUrl":"http://h/s/"},{"symbol":"lomira-chat-mobile2","apiUrl":"http://h/c/"}])"},
        {"an address that is no URL", "10001", QString(good).replace("http://h/lomira-chat-mobile2/", "7")},
        {"an address of another scheme", "10001",
         QString(good).replace("http://h/lomira-schedule-mobile2/", "file:///etc/")},
        {"an address without a host", "10001", QString(good).replace("http://h/lomira-personal-mobile2/", "http:///p/")},
        {"a bad entry beside good ones", "10001", QString(good).replace("[{", R"([{"apiUrl":"http://h/x/"},{)")},
        {"a letter in the id", R"("u10001")", good},
        {"a fraction", "1.5", good},
        {"a negative id", "-7", good},
        {"a path for an id", R"("../../x")", good},
        {"id zero", R"("0")", good},
        {"an id too long for an account", R"("1234567890123456789")", good},
        {"an id with a blank", R"(" 10001")", good},
        {"a blank certificate", "10001", good, R"(" ")"},
    };
    // The files are not removed between the cases. A case that wrongly stored something would
    // therefore make the later ones fail too; look at the first failing case.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        server_.on(kEntry, "applogin.json",
                   QStringLiteral(R"({"status":1,"data":{"name":"n","userId":%1,"cert":%2,"modules":%3}})")
                       .arg(c.userId, c.cert, c.modules)
                       .toUtf8());
        // Without this, wait() would see the failure of the case before and return at once.
        result_ = {};
        login();
        EXPECT_EQ(result_.successes, 0);
        EXPECT_EQ(result_.failures, QStringList{QStringLiteral("登录异常")});
        EXPECT_FALSE(QFile::exists(QX_UserLoginEntity::archivePath()));
        EXPECT_FALSE(QFile::exists(QX_ModuleTable::path()));
        EXPECT_FALSE(UserDefaults::standard().contains("cert"));
    }
}

// A message from the server is shown as it came; without one, or without a usable reply, the text
// is the service's own. The HTTP error case carries status 1 in its body, so it also shows that
// the HTTP status outweighs the body.
TEST_F(Login, FailureTexts) {
    struct Case {
        const char *name;
        QByteArray body;
        int httpStatus;
        QString text;
    };
    for (const Case &c : {Case{"server says no", R"({"status":0,"msg":"密码错误"})", 200, QStringLiteral("密码错误")},
                          Case{"no status", R"({"msg":"维护中"})", 200, QStringLiteral("维护中")},
                          Case{"no msg: the service's own text", R"({"status":2})", 200, QStringLiteral("网络异常")},
                          Case{"http error", R"({"status":1})", 500, QStringLiteral("网络异常")},
                          // A list is no envelope: the request counts as failed, as in every service.
                          Case{"no envelope", R"([{"status":1}])", 200, QStringLiteral("网络异常")},
                          Case{"not json", "<html>", 200, QStringLiteral("网络异常")}}) {
        SCOPED_TRACE(c.name);
        server_.on(kEntry, "applogin.json", c.body, c.httpStatus);
        result_ = {};
        login();
        EXPECT_EQ(result_.successes, 0);
        ASSERT_EQ(result_.failures.size(), 1);
        EXPECT_EQ(result_.failures.first(), c.text);
        EXPECT_FALSE(QX_UserLoginEntity::unarchive());
        EXPECT_FALSE(UserDefaults::standard().contains("cert"));
        EXPECT_FALSE(QFile::exists(QX_ModuleTable::path()));
    }
}

// The table write is made to fail for a second user, and the record, the certificate and the table
// must all still be those of the first one.
TEST_F(Login, FailedModuleTableWriteReportsLoginErrorAndKeepsThePreviousSignedInState) {
    // A first user is signed in.
    server_.on(kEntry, "applogin.json", loginReply("http://old/"));
    login("13900000001", "first-pw");
    ASSERT_EQ(result_.successes, 1);
    // The record is compared byte by byte, so that a rewrite with equal fields but other content
    // would be noticed as well.
    QFile recordFile(QX_UserLoginEntity::archivePath());
    ASSERT_TRUE(recordFile.open(QIODevice::ReadOnly));
    const QByteArray recordBefore = recordFile.readAll();
    recordFile.close();
    const auto tableBefore = QX_ModuleTable::read();

    // The second login cannot replace the module table.
    ASSERT_TRUE(QDir().mkpath(QX_ModuleTable::path() + ".writing/blocker"));
    QJsonObject second = loginReply("http://new/");
    QJsonObject data = second.value("data").toObject();
    // Id, certificate, addresses and phone number all differ from the first login's, so a value of
    // the second user shows up wherever it might have been stored.
    data.insert("userId", "20002");
    data.insert("cert", "CERT-SECOND");
    second.insert("data", data);
    server_.on(kEntry, "applogin.json", second);
    result_ = {};
    login("13900000002", "second-pw");
    EXPECT_EQ(result_.successes, 0);
    EXPECT_EQ(result_.failures, QStringList{QStringLiteral("登录异常")});

    ASSERT_TRUE(recordFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(recordFile.readAll(), recordBefore);
    recordFile.close();
    const auto stored = QX_UserLoginEntity::unarchive();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->acountNum, "13900000001");
    EXPECT_TRUE(stored->checkPassword("first-pw"));
    // Despite its name this is the first user's certificate, the one loginReply() gives; the
    // second reply carried CERT-SECOND.
    EXPECT_EQ(UserDefaults::standard().stringForKey("cert"), "CERT-NEW");
    EXPECT_EQ(QX_ModuleTable::read(), tableBefore);
}

TEST_F(Login, FailedModuleTableWriteWithNobodySignedInLeavesNoRecord) {
    // The table is written through a neighbour named with ".writing". A folder of that name with
    // something inside stands in the way, so the write fails while the rest of the disk stays
    // writable.
    ASSERT_TRUE(QDir().mkpath(QX_ModuleTable::path() + ".writing/blocker"));
    server_.on(kEntry, "applogin.json", loginReply("http://h/"));
    login();
    EXPECT_EQ(result_.failures, QStringList{QStringLiteral("登录异常")});
    EXPECT_FALSE(QX_UserLoginEntity::unarchive());
    // Checked besides unarchive(), which finding no record does not by itself show that no file
    // was left behind.
    EXPECT_FALSE(QFile::exists(QX_UserLoginEntity::archivePath()));
    EXPECT_FALSE(UserDefaults::standard().contains("cert"));
}

// The opposite of a failed table write: the record may fail to be written and the login still
// succeeds, with certificate and table stored.
TEST_F(Login, FailedRecordWriteDoesNotDecideTheOutcome) {
    // A folder in place of userLogin.plist: the record cannot be written, the table can.
    ASSERT_TRUE(QDir().mkpath(QX_UserLoginEntity::archivePath() + "/blocker"));
    server_.on(kEntry, "applogin.json", loginReply("http://h/"));
    login();
    EXPECT_EQ(result_.successes, 1);
    EXPECT_EQ(UserDefaults::standard().stringForKey("cert"), "CERT-NEW");
    EXPECT_TRUE(QX_ModuleTable::read().has_value());
}

// Two of the requests are answered with status 1 and two with status 0, once as the text "0". A
// refusal has to reach the failure callback with the server's own message.
TEST(EntryService, FormRequestsReportDataOrMsg) {
    TestServer server;
    server.on(kEntry, "appgetcode.json", QByteArray(R"({"status":1,"data":{"code":"1234","encryptStr":"E"}})"));
    server.on(kEntry, "appinfovalidate.json", QByteArray(R"({"status":"0","msg":"账号不存在"})"));
    server.on(kEntry, "appreg.json", QByteArray(R"({"status":1,"msg":"ok"})"));
    server.on(kEntry, "appresetpwd.json", QByteArray(R"({"status":0,"msg":"验证失败"})"));
    // These calls take the complete address, so each endpoint is added here, unlike the login
    // call, which takes the base.
    const QString base = server.moduleUrl(kEntry);
    QX_LoginUserServers service;

    // A Result per request: with a shared one, the wait for the second reply would end on the
    // count left by the first.
    Result code;
    service.getCodeWithUrl(base + "appgetcode.json",
                           {{"phoneNumber", "138"}, {"isValidate", "1"}, {"moduleType", "1"}},
                           [&code](const QJsonValue &data) { ++code.successes; code.data = data; },
                           [&code](const QString &t) { code.failures.append(t); });
    ASSERT_TRUE(code.wait());
    EXPECT_EQ(code.data.toObject().value("code").toString(), "1234");
    EXPECT_EQ(server.lastRequest().formValue("moduleType"), "1");

    Result validate;
    service.validateAccount(base + "appinfovalidate.json", {{"phoneNumber", "138"}},
                            [&validate](const QJsonValue &) { ++validate.successes; },
                            [&validate](const QString &t) { validate.failures.append(t); });
    ASSERT_TRUE(validate.wait());
    EXPECT_EQ(validate.failures, QStringList{QStringLiteral("账号不存在")});

    Result regist;
    // The success callbacks of registration and reset carry no data; even the "ok" message of this
    // reply has nowhere to go.
    service.registWithUrl(base + "appreg.json", {{"areaCode", "860661"}},
                          [&regist]() { ++regist.successes; },
                          [&regist](const QString &t) { regist.failures.append(t); });
    ASSERT_TRUE(regist.wait());
    EXPECT_EQ(regist.successes, 1);

    Result reset;
    service.resetPassword(base + "appresetpwd.json", {{"userId", "7"}},
                          [&reset]() { ++reset.successes; },
                          [&reset](const QString &t) { reset.failures.append(t); });
    ASSERT_TRUE(reset.wait());
    EXPECT_EQ(reset.successes, 0);
    EXPECT_EQ(reset.failures, QStringList{QStringLiteral("验证失败")});

    Result down;
    // No test server listens at this address, so the failure comes from the connection and not
    // from a reply. The wait is longer because giving up on a connection may take its time.
    service.registWithUrl("http://127.0.0.1:9/lomira-entry-mobile/appreg.json", {},
                          [&down]() { ++down.successes; },
                          [&down](const QString &t) { down.failures.append(t); });
    ASSERT_TRUE(ui::waitUntil([&down] { return !down.failures.isEmpty(); }, 10000));
    EXPECT_EQ(down.failures, QStringList{QStringLiteral("网络异常")});
}
