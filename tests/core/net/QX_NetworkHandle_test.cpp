/*
 * Checks how callers read replies through the envelope, and how the request handle sends, fails,
 * cancels and delivers. The envelope tests work on parsed JSON alone. The handle tests register
 * endpoints on a TestServer, send through a QX_NetworkHandle, wait on an Outcome for the handlers
 * and then compare what the server recorded. Some tests change state that outlives a single
 * request, such as the stored cert, the bundle, the application delegate or the reachability
 * monitor, so the order of set-up, send and wait matters there. The sign-in test also holds
 * replies back at a gate, to change the user while a request is under way.
 */
#include "core/AppDelegate.h"
#include "core/QX_StoreDB.h"
#include "core/QX_UserLoginEntity.h"
#include "core/net/QX_BrevantoCrypto.h"
#include "core/net/QX_NetworkHandle.h"
#include "core/net/QX_ReplyEnvelope.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/Application.h"
#include "support/ReplyGate.h"
#include "support/ScriptedReachability.h"
#include "tests/core/net/NetTestSupport.h"
#include "tests/support/TestServer.h"
#include "WaitLimit.h"

#include <QJsonDocument>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace {
const QString kSchedule = QStringLiteral("lomira-schedule-mobile2");
const QString kResources = QStringLiteral("lomira-share-mobile2");

// Whatever is not an object goes through array(), so a list stays a list, while text that does not
// parse comes out as an empty array and not as an error. A typing slip in a row's JSON therefore
// shows up as a status of 0.
QJsonValue parse(const char *json) {
    const QJsonDocument doc = QJsonDocument::fromJson(json);
    return doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array());
}
}  // namespace

// The rows fix the conversion: a number or its text gives the integer, a leading blank in the text
// is ignored, and what cannot be read as a number gives 0. A missing key, a null, a nested list
// and a reply that is itself a list fall into that last group, so a reply without a usable status
// counts as refused.
TEST(ReplyEnvelope, StatusIsReadAsAnIntegerFromNumberOrText) {
    struct Case {
        const char *json;
        qint64 status;
    };
    for (const Case &c : {Case{R"({"status":1})", 1}, Case{R"({"status":"1"})", 1},
                          Case{R"({"status":" 1"})", 1}, Case{R"({"status":1.0})", 1},
                          Case{R"({"status":0})", 0}, Case{R"({"status":"0"})", 0},
                          Case{R"({"status":"ok"})", 0}, Case{R"({"status":2})", 2},
                          Case{R"({"status":null})", 0}, Case{R"({})", 0}, Case{R"([1])", 0},
                          Case{R"({"status":[1]})", 0}}) {
        SCOPED_TRACE(c.json);
        const QX_ReplyEnvelope envelope(parse(c.json));
        EXPECT_EQ(envelope.status(), c.status);
        // Success means exactly 1. The row with status 2 shows that a non-zero status is not
        // enough.
        EXPECT_EQ(envelope.isSuccess(), c.status == 1);
    }
}

// A status a service passed on, as a number or as its text, is judged as the envelope judges
// "status": the screens that get it read success the same way as the services.
TEST(ReplyEnvelope, PassedOnStatusIsJudgedAsTheEnvelopeJudgesIt) {
    struct Case {
        const char *text;
        bool success;
    };
    // The row "2" rules out a test for non-zero and the row "-1" a test by sign, while " 1" needs
    // the same tolerance for a leading blank as the envelope has.
    for (const Case &c : {Case{"1", true}, Case{" 1", true}, Case{"0", false}, Case{"2", false},
                          Case{"-1", false}, Case{"", false}, Case{"ok", false}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(QX_ReplyEnvelope::isSuccessStatus(QString::fromUtf8(c.text)), c.success);
        // The same text also goes through a whole envelope, so the static check and the member
        // cannot drift apart on these rows without a failure.
        const QJsonObject reply{{"status", QString::fromUtf8(c.text)}};
        EXPECT_EQ(QX_ReplyEnvelope(reply).isSuccess(), c.success);
    }
    // A status can be passed on as an integer too, with the same outcome: 1 passes, 0 and 2 do
    // not.
    EXPECT_TRUE(QX_ReplyEnvelope::isSuccessStatus(qint64(1)));
    EXPECT_FALSE(QX_ReplyEnvelope::isSuccessStatus(qint64(0)));
    EXPECT_FALSE(QX_ReplyEnvelope::isSuccessStatus(qint64(2)));
}

// The accessors do not depend on success: msg is readable on a refused reply. A missing data is
// undefined, and a msg that came as a number is given as its text, so 404 reads as "404".
TEST(ReplyEnvelope, MsgAndDataAsTheyCame) {
    const QX_ReplyEnvelope failed(parse(R"({"status":0,"msg":"密码错误"})"));
    EXPECT_EQ(failed.msg(), QStringLiteral("密码错误"));
    EXPECT_TRUE(failed.data().isUndefined());
    // isNull() is stricter than isEmpty(): a reply without a msg has to give a null string, not
    // merely an empty one.
    EXPECT_TRUE(QX_ReplyEnvelope(parse(R"({"status":0})")).msg().isNull());
    EXPECT_EQ(QX_ReplyEnvelope(parse(R"({"msg":404})")).msg(), "404");

    // data is a list here, so its view as an object is empty. A caller that asks for the wrong
    // shape gets an empty value and no error.
    const QX_ReplyEnvelope list(parse(R"({"status":1,"data":[{"id":1}]})"));
    EXPECT_EQ(list.dataArray().size(), 1);
    EXPECT_TRUE(list.dataObject().isEmpty());
    EXPECT_EQ(QX_ReplyEnvelope(parse(R"({"status":1,"data":{"a":"b"}})")).dataObject().value("a"), "b");
}

// handlers() folds three outcomes into two callbacks. A reply with status 1 goes to the first one
// as an envelope; a refused reply and a failed request both end in the second one with a text.
// That text is the reply's msg if it holds more than blanks, otherwise the service's own:
// {"status":0,"msg":"  "} gives the service's text, {"msg":"维护中"} gives 维护中.
TEST(ReplyEnvelope, ServiceHandlersGiveTheEnvelopeTheMsgOrTheServicesText) {
    struct Case {
        const char *name;
        std::optional<QJsonValue> reply;  // none: the request failed
        bool accepted;
        QString text;
    };
    const Case cases[] = {
        {"status 1", parse(R"({"status":1,"msg":"好","data":{"a":"b"}})"), true, {}},
        {"status as text", parse(R"({"status":"1"})"), true, {}},
        {"refused", parse(R"({"status":0,"msg":"密码错误"})"), false, QStringLiteral("密码错误")},
        {"no status", parse(R"({"msg":"维护中"})"), false, QStringLiteral("维护中")},
        {"refused without msg: the service's text", parse(R"({"status":2})"), false, QStringLiteral("服务的文字")},
        {"refused with a blank msg", parse(R"({"status":0,"msg":"  "})"), false, QStringLiteral("服务的文字")},
        {"refused with a null msg", parse(R"({"status":0,"msg":null})"), false, QStringLiteral("服务的文字")},
        {"a list is no envelope", parse(R"([{"status":1}])"), false, QStringLiteral("服务的文字")},
        {"request failed", std::nullopt, false, QStringLiteral("服务的文字")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Lists instead of flags, so that a callback that runs twice fails the size checks below.
        QList<QJsonObject> accepted;
        QStringList refused;
        const QX_ReplyEnvelope::Handlers handlers = QX_ReplyEnvelope::handlers(
            QStringLiteral("服务的文字"),
            [&](const QX_ReplyEnvelope &envelope) { accepted.append(envelope.dataObject()); },
            [&](const QString &text) { refused.append(text); });
        if (c.reply) {
            handlers.success(*c.reply);
        } else {
            handlers.fail();
        }
        EXPECT_EQ(accepted.size(), c.accepted ? 1 : 0);
        // This has to be an ASSERT, because refused.first() below needs an element.
        ASSERT_EQ(refused.size(), c.accepted ? 0 : 1);
        if (!c.accepted) {
            EXPECT_EQ(refused.first(), c.text);
            // A null QString compares equal to an empty one, so the comparison above cannot tell
            // them apart and the null state is checked separately.
            EXPECT_EQ(refused.first().isNull(), c.text.isNull());
        }
    }
    // Unset handlers are not called.
    const QX_ReplyEnvelope::Handlers quiet = QX_ReplyEnvelope::handlers(QStringLiteral("x"), {}, {});
    quiet.success(parse(R"({"status":1})"));
    quiet.success(parse(R"({"status":0})"));
    quiet.fail();
}

// Fields given as a braced list keep their order, and a blank, an ampersand and Chinese text
// survive the form encoding: "a b&c" has to come back as one value and not be split at the "&".
TEST(NetworkHandle, FormFieldsGoOutInTheOrderGiven) {
    TestServer server;
    server.on(kSchedule, "a.json", QJsonObject{{"status", 1}});
    const QString url = server.moduleUrl(kSchedule) + "a.json";
    using Fields = QList<QPair<QString, QString>>;
    QX_NetworkHandle handle;

    Outcome listed;
    handle.postJSONWithUrl(url, {{"userId", "7"}, {"pwd", "a b&c"}, {"newPwd", "新密码"}}, listed.success(),
                           listed.fail());
    ASSERT_TRUE(listed.wait());
    EXPECT_EQ(server.lastRequest().form, (Fields{{"userId", "7"}, {"pwd", "a b&c"}, {"newPwd", "新密码"}}));

    // A dictionary from elsewhere goes out in key order.
    Outcome map;
    // QVariantMap sorts by key, so count arrives before userId although userId is written first.
    // The integer 2 arrives as the text "2".
    handle.postJSONWithUrl(url, QVariantMap{{"userId", "7"}, {"count", 2}}, map.success(), map.fail());
    ASSERT_TRUE(map.wait());
    EXPECT_EQ(server.lastRequest().form, (Fields{{"count", "2"}, {"userId", "7"}}));
}

TEST(NetworkHandle, DetachedPostRunsItsHandlersAfterItsSenderIsGone) {
    TestServer server;
    server.on(kSchedule, "a.json", QJsonObject{{"status", 1}, {"msg", "ok"}});
    const QString url = server.moduleUrl(kSchedule) + "a.json";
    // Declared outside the block, so it is still there when the detached post's handlers run after
    // the sender has gone.
    auto outcome = std::make_shared<Outcome>();
    {
        // The sender's own handle goes with it and cancels what it sent.
        QX_NetworkHandle sender;
        Outcome cancelled;
        sender.postJSONWithUrl(url, {{"kept", "no"}}, cancelled.success(), cancelled.fail());
        // The call is static and takes nothing from sender, so the end of the block does not
        // cancel it. The two posts differ in the value of "kept", which shows below which of them
        // the server recorded last.
        QX_NetworkHandle::postJSONWithUrlDetached(url, {{"kept", "yes"}}, outcome->success(), outcome->fail());
    }
    ASSERT_TRUE(outcome->wait());
    EXPECT_EQ(outcome->successes, 1);
    EXPECT_EQ(QX_ReplyEnvelope(outcome->reply).msg(), "ok");
    EXPECT_EQ(server.lastRequest().formValue("kept"), "yes");
    // A detached post has to carry the same mode header and the same enciphering as one sent
    // through a handle.
    EXPECT_EQ(server.lastRequest().header("mode"), "dev");
    EXPECT_TRUE(server.lastRequest().enciphered);
}

// The HTTP status, the content type and whether the body parses decide which handler runs; the
// envelope's own status plays no part. So failed.json, with status 0, still reaches the success
// handler, while error.json, with status 1, reaches the fail handler because of its HTTP 500.
// html.json has a valid body and fails on its content type alone.
TEST(NetworkHandle, RepliesReachTheHandlersByStatusAndContentType) {
    TestServer server;
    struct Case {
        const char *endpoint;
        QByteArray body;
        int httpStatus;
        QByteArray contentType;
        bool success;
    };
    const QList<Case> cases{
        {"number.json", R"({"status":1,"data":{"n":1}})", 200, "application/json", true},
        {"text.json", R"({"status":"1","msg":""})", 200, "application/json", true},
        {"textjson.json", R"({"status":1})", 200, "text/json", true},
        {"script.json", R"({"status":1})", 200, "text/javascript; charset=utf-8", true},
        {"failed.json", R"({"status":0,"msg":"no"})", 200, "application/json", true},
        {"html.json", R"({"status":1})", 200, "text/html", false},
        {"broken.json", "{\"status\":", 200, "application/json", false},
        {"error.json", R"({"status":1})", 500, "application/json", false},
    };
    // Each row has an endpoint name of its own, which lets the replies be registered together
    // before the first request goes out.
    for (const Case &c : cases) {
        server.on(kSchedule, c.endpoint, c.body, c.httpStatus, c.contentType);
    }
    QX_NetworkHandle handle;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.endpoint);
        Outcome outcome;
        handle.JSONDataWithUrl(server.moduleUrl(kSchedule) + c.endpoint, outcome.success(), outcome.fail());
        ASSERT_TRUE(outcome.wait());
        // Both counts are checked, so a request that ran both handlers fails here as surely as one
        // that ran the wrong one.
        EXPECT_EQ(outcome.successes, c.success ? 1 : 0);
        EXPECT_EQ(outcome.failures, c.success ? 0 : 1);
    }
    // Text "1" reads as success for the callers, as the number does.
    Outcome text;
    handle.JSONDataWithUrl(server.moduleUrl(kSchedule) + "text.json", text.success(), text.fail());
    ASSERT_TRUE(text.wait());
    EXPECT_TRUE(QX_ReplyEnvelope(text.reply).isSuccess());
}

// A connection that cannot be made has to end in the fail handler, and a caller may leave both
// handlers unset without keeping the request from going out.
TEST(NetworkHandle, UnreachableServerAndUnsetHandlers) {
    QX_NetworkHandle handle;
    Outcome outcome;
    // Port 9 (discard) is closed on loopback.
    handle.JSONDataWithUrl("http://127.0.0.1:9/lomira-schedule-mobile2/a.json", outcome.success(),
                           outcome.fail());
    ASSERT_TRUE(outcome.wait(10000));
    EXPECT_EQ(outcome.failures, 1);

    TestServer server;
    server.on(kSchedule, "a.json", QJsonObject{{"status", 1}});
    handle.JSONDataWithUrl(server.moduleUrl(kSchedule) + "a.json", nullptr, nullptr);
    // Without handlers there is no Outcome to wait on, so the arrival at the server is what shows
    // that the request was sent.
    EXPECT_TRUE(server.waitForRequests(1));
}

// The cert is looked up for each request and not kept from the time the handle was built. One
// handle sends four requests while the stored value changes between them, and each request has to
// show the value of its moment.
TEST(NetworkHandle, EveryRequestCarriesTheCertOfTheUserSignedInWhenItIsSent) {
    TestServer server;
    server.on(kSchedule, "a.json", QJsonObject{{"status", 1}});
    const QString url = server.moduleUrl(kSchedule) + "a.json";

    // One long-lived handle (as a service keeps it) through two sign-ins and a sign-out.
    QX_NetworkHandle handle;
    // An empty entry means that nobody is signed in. The loop then removes the key, and the header
    // has to be missing from the request altogether.
    const QList<QString> certs{QString(), "cert-of-first-login", "cert-of-second-login", QString()};
    for (const QString &cert : certs) {
        if (cert.isEmpty()) {
            UserDefaults::standard().removeObjectForKey("cert");
        } else {
            UserDefaults::standard().setString("cert", cert);
        }
        // The request is finished before the stored cert changes again, so the recorded requests
        // line up with the list by index.
        Outcome outcome;
        handle.postJSONWithUrl(url, {{"userId", "7"}}, outcome.success(), outcome.fail());
        ASSERT_TRUE(outcome.wait());
    }
    const auto requests = server.requests();
    // The at() calls below need four entries, hence the ASSERT.
    ASSERT_EQ(requests.size(), 4);
    EXPECT_FALSE(requests.at(0).hasHeader("cert"));
    EXPECT_EQ(requests.at(1).header("cert"), "cert-of-first-login");
    EXPECT_EQ(requests.at(2).header("cert"), "cert-of-second-login");
    EXPECT_FALSE(requests.at(3).hasHeader("cert"));
    // The mode header, the method, the form and the enciphering have to be the same with and
    // without a cert.
    for (const auto &request : requests) {
        EXPECT_EQ(request.header("mode"), "dev");
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.formValue("userId"), "7");
        EXPECT_TRUE(request.enciphered);
    }
}

// resId=5 is enciphered and format=get is added afterwards, so the server reports the two
// separately as query and clearQuery. The URL's own question mark has gone into the cipher text,
// so the added item starts a visible query and is joined with "?" here.
TEST(NetworkHandle, GetJsonAddsFormatGetInClearAfterTheCipherText) {
    TestServer server;
    server.on(kResources, "resourceDetail.json", QJsonObject{{"status", 1}});
    QX_NetworkHandle handle;
    Outcome outcome;
    handle.getJSONWithUrl(server.moduleUrl(kResources) + "resourceDetail.json?resId=5",
                          outcome.success(), outcome.fail());
    ASSERT_TRUE(outcome.wait());
    EXPECT_EQ(outcome.successes, 1);
    const auto request = server.lastRequest();
    EXPECT_EQ(request.method, "GET");
    EXPECT_TRUE(request.enciphered);
    EXPECT_EQ(request.query, "resId=5");
    EXPECT_EQ(request.clearQuery, "format=get");
    EXPECT_TRUE(request.rawPath.endsWith("?format=get"));

    // With the cipher off the query is the URL's own, so "format" follows "&".
    const ScopedBundle bundle;
    // The switch is written after the handle was built and has already sent a request, yet the
    // next request follows it. The setting is therefore read when a request is sent and not fixed
    // at construction.
    bundle.writeSwitch("<integer>0</integer>");
    Outcome clear;
    handle.getJSONWithUrl(server.moduleUrl(kResources) + "resourceDetail.json?resId=5",
                          clear.success(), clear.fail());
    ASSERT_TRUE(clear.wait());
    // The whole raw path is compared: resId=5 readable in it shows that nothing was enciphered,
    // and the "&" shows that the existing query was recognised.
    EXPECT_EQ(server.lastRequest().rawPath, "/lomira-share-mobile2/resourceDetail.json?resId=5&format=get");
}

TEST(NetworkHandle, UploadSendsFormPartsThenTheFile) {
    TestServer server;
    server.on("lomira-file-common", "upload.json", QJsonObject{{"status", 1}});
    QX_NetworkHandle handle;
    Outcome outcome;
    // The three strings after the bytes are the part's name, its file name and its content type;
    // the checks on the second part read them back in that order.
    handle.postUploadWithUrlFileData(server.moduleUrl("lomira-file-common") + "upload.json",
                                     {{"userId", "7"}}, QByteArray("\x89PNG....", 8), "file",
                                     "icon.png", "image/png", outcome.success(), outcome.fail());
    ASSERT_TRUE(outcome.wait());
    EXPECT_EQ(outcome.successes, 1);
    const auto request = server.lastRequest();
    // The order of the parts is part of the check: the form field is at 0 and the file at 1. The
    // ASSERT protects the at() calls below.
    ASSERT_EQ(request.parts.size(), 2);
    EXPECT_EQ(request.parts.at(0).name, "userId");
    EXPECT_EQ(request.parts.at(0).data, "7");
    EXPECT_EQ(request.parts.at(1).name, "file");
    EXPECT_EQ(request.parts.at(1).fileName, "icon.png");
    EXPECT_EQ(request.parts.at(1).contentType, "image/png");
    // One byte \x89, three letters and four dots make 8, the length given to the QByteArray above.
    EXPECT_EQ(request.parts.at(1).data.size(), 8);
}

TEST(NetworkHandle, FileUrlUploadSwitchesToRawRepliesForGood) {
    TestServer server;
    server.on("lomira-file-common", "upload.json", QByteArray("saved"), 200, "text/plain");
    const QString path = QDir(Container::tmp()).filePath("notes.txt");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("hello");
    // The upload is given the path and not these bytes, so they have to be on disk before it
    // starts; close() flushes them.
    file.close();

    QX_NetworkHandle handle;
    Outcome outcome;
    handle.postUploadWithUrlFileUrl(server.moduleUrl("lomira-file-common") + "upload.json",
                                    QUrl::fromLocalFile(path).toString(), outcome.success(),
                                    outcome.fail());
    ASSERT_TRUE(outcome.wait());
    EXPECT_EQ(outcome.successes, 1);
    EXPECT_EQ(outcome.reply.toString(), "saved");
    const auto request = server.lastRequest();
    // The caller passes no names for this kind of upload. The part is called uploadFile, the file
    // name is the last component of the path, and the .txt file goes out as text/plain.
    ASSERT_EQ(request.parts.size(), 1);
    EXPECT_EQ(request.parts.at(0).name, "uploadFile");
    EXPECT_EQ(request.parts.at(0).fileName, "notes.txt");
    EXPECT_EQ(request.parts.at(0).contentType, "text/plain");

    // A later form post of the same handle gets the body as it is, too.
    Outcome post;
    handle.postJSONWithUrl(server.moduleUrl("lomira-file-common") + "upload.json", {{"a", "b"}},
                           post.success(), post.fail());
    ASSERT_TRUE(post.wait());
    EXPECT_EQ(post.reply.toString(), "saved");
    EXPECT_EQ(server.lastRequest().formValue("a"), "b");
    EXPECT_EQ(server.lastRequest().header("mode"), "dev");
    // It is the client's form post: counted, cancelled and refused like every other request.
    Outcome cancelled;
    handle.postJSONWithUrl(server.moduleUrl("lomira-file-common") + "upload.json", {{"a", "c"}},
                           cancelled.success(), cancelled.fail());
    // Nothing processes events between the post and this line, so the request cannot have finished
    // yet: the count is 1 after sending and has to be 0 as soon as the cancel returns.
    EXPECT_EQ(handle.sessionMgr()->pendingCount(), 1);
    handle.cancelRequestOperation();
    EXPECT_EQ(handle.sessionMgr()->pendingCount(), 0);
    Outcome refused;
    // This URL has no host, so there is nowhere to send the request. The refusal still arrives
    // through the fail handler.
    handle.postJSONWithUrl("http:///upload.json", {{"a", "d"}}, refused.success(), refused.fail());
    ASSERT_TRUE(refused.wait());
    EXPECT_EQ(refused.failures, 1);
    // Checked only after another request has been waited for, which gives a late call of the
    // cancelled handlers time to show.
    EXPECT_FALSE(cancelled.done());

    Outcome missing;
    // No file exists under this name, and the fail handler is what reports it.
    handle.postUploadWithUrlFileUrl(server.moduleUrl("lomira-file-common") + "upload.json",
                                    path + ".absent", missing.success(), missing.fail());
    ASSERT_TRUE(missing.wait());
    EXPECT_EQ(missing.failures, 1);
}

// While the certificate is missing, a request fails on the client's side and the server records
// nothing. The failure is not remembered: once the certificate is in the bundle, the same handle
// sends an enciphered request without being rebuilt.
TEST(NetworkHandle, WithoutACertificateRequestsFailAndTheNextOneTriesAgain) {
    const ScopedBundle bundle(false);
    TestServer server;
    server.on(kSchedule, "a.json", QJsonObject{{"status", 1}});
    QX_NetworkHandle handle;

    Outcome first;
    handle.JSONDataWithUrl(server.moduleUrl(kSchedule) + "a.json", first.success(), first.fail());
    EXPECT_EQ(first.failures, 0);  // never inside the call
    ASSERT_TRUE(first.wait());
    EXPECT_EQ(first.failures, 1);
    // The wait comes before the count, so that 0 means nothing was sent and not merely that
    // nothing has arrived yet.
    ASSERT_TRUE(server.waitUntilAllArrived());
    EXPECT_EQ(server.requests().size(), 0);

    bundle.copyCertificate();
    Outcome second;
    handle.JSONDataWithUrl(server.moduleUrl(kSchedule) + "a.json", second.success(), second.fail());
    ASSERT_TRUE(second.wait());
    EXPECT_EQ(second.successes, 1);
    EXPECT_TRUE(server.lastRequest().enciphered);
}

// Cancelling silences the requests under way, with neither success nor failure reported, but
// leaves the handle usable: the next request on it is answered as usual.
TEST(NetworkHandle, CancelledRequestsCallNoHandler) {
    TestServer server;
    server.on(kSchedule, "a.json", QJsonObject{{"status", 1}});
    QX_NetworkHandle handle;
    Outcome cancelled;
    handle.JSONDataWithUrl(server.moduleUrl(kSchedule) + "a.json", cancelled.success(), cancelled.fail());
    handle.cancelRequestOperation();
    Outcome next;
    handle.JSONDataWithUrl(server.moduleUrl(kSchedule) + "a.json", next.success(), next.fail());
    ASSERT_TRUE(next.wait());
    // Runs the events that are still queued, so that a late handler call would happen before the
    // check below.
    QCoreApplication::processEvents();
    EXPECT_FALSE(cancelled.done());
}

// A reply belongs to the sign-in its request was made for: once that user has signed out (and
// whoever signed in since, the same user again too), neither of its handlers runs, whatever the
// verb; while the sign-in lasts they run acting for the user who asked. A request made while
// nobody was signed in (the sign-in's own) is heard by the session its reply begins.
TEST(NetworkHandle, AReplyReachesItsHandlersOnlyWhileTheSignInItWasMadeForLasts) {
    TestServer server;
    // The gate keeps a reply back until it is released, which makes room to change the sign-in
    // between the arrival of a request and its reply.
    auto gate = std::make_shared<ReplyGate>();
    server.on(kSchedule, "held.json", heldReply(gate, "held", R"({"status":1})"));
    // Held like the others but answered with HTTP 500, so the fail handler is tested against a
    // changed sign-in as well.
    server.on(kSchedule, "refused.json", heldReply(gate, "held", R"({"status":1})", "application/json", 500));
    server.on(kSchedule, "held.pdf", heldReply(gate, "held", "%PDF", "application/pdf"));
    AppDelegate session;
    Application::shared().setDelegate(&session);
    const auto signIn = [&](const char *userId) {
        QX_UserLoginEntity record;
        record.userId = QString::fromLatin1(userId);
        session.signInWithRecord(record);
    };

    struct Verb {
        const char *name;
        // The callbacks take no arguments. The lambdas below drop what the handle delivers, a JSON
        // value or the download's string, so that the different verbs can share one counter.
        std::function<void(QX_NetworkHandle &, std::function<void()> success, std::function<void()> fail)> send;
    };
    const QString base = server.moduleUrl(kSchedule);
    const QList<Verb> verbs{
        {"get", [&](QX_NetworkHandle &h, auto ok, auto no) {
             h.JSONDataWithUrl(base + "held.json", [ok](const QJsonValue &) { ok(); }, no);
         }},
        {"get that fails", [&](QX_NetworkHandle &h, auto ok, auto no) {
             h.JSONDataWithUrl(base + "refused.json", [ok](const QJsonValue &) { ok(); }, no);
         }},
        {"post", [&](QX_NetworkHandle &h, auto ok, auto no) {
             h.postJSONWithUrl(base + "held.json", {{"userId", "10001"}}, [ok](const QJsonValue &) { ok(); }, no);
         }},
        {"detached post", [&](QX_NetworkHandle &, auto ok, auto no) {
             QX_NetworkHandle::postJSONWithUrlDetached(base + "held.json", {{"userId", "10001"}},
                                                       [ok](const QJsonValue &) { ok(); }, no);
         }},
        {"upload", [&](QX_NetworkHandle &h, auto ok, auto no) {
             h.postUploadWithUrlFileData(base + "held.json", {}, "bytes", "file", "a.txt", "text/plain",
                                         [ok](const QJsonValue &) { ok(); }, no);
         }},
        {"download", [&](QX_NetworkHandle &h, auto ok, auto no) {
             h.sessionDownloadWithUrl(base + "held.pdf", [ok](const QString &) { ok(); }, no);
         }},
    };
    struct Change {
        const char *name;
        const char *before;  // signed in when the request is made (null: nobody)
        // Runs after the request has reached the server and before its reply is let go.
        std::function<void()> meanwhile;
        bool heard;
    };
    const QList<Change> changes{
        {"signed in throughout", "10001", [] {}, true},
        {"signed out", "10001", [&] { session.signOutUser(); }, false},
        {"signed out, another signed in", "10001", [&] {
             session.signOutUser();
             signIn("10002");
         }, false},
        {"signed out, signed in again", "10001", [&] {
             // The user id is the same before and after in this row, so comparing ids would let
             // the reply through. It is the sign-in itself that has to be told apart.
             session.signOutUser();
             signIn("10001");
         }, false},
        {"the sign-in's own request", nullptr, [&] { signIn("10002"); }, true},
    };
    // Five changes by six verbs make 30 rounds, each with its own handle and counters; the trace
    // names the pair that failed.
    for (const Change &change : changes) {
        for (const Verb &verb : verbs) {
            SCOPED_TRACE(std::string(change.name) + ", " + verb.name);
            // Every round starts signed out, so a row whose "before" is null really sends its
            // request with nobody signed in, whatever the previous round left.
            session.signOutUser();
            if (change.before) {
                signIn(change.before);
            }
            // This has to come before the send, or the reply could go out before the sign-in has
            // changed. The release further down opens the gate, so each round closes it again.
            gate->hold("held");
            int heard = 0;
            QStringList actingFor;
            // Declared after heard and actingFor, which the callbacks write to, so the handle is
            // destroyed before them.
            QX_NetworkHandle handle;
            const auto ran = [&] {
                ++heard;
                actingFor.append(QX_StoreDB::currentUserId());
            };
            // The same callback serves for success and for failure: what counts is whether one of
            // them runs. A count of exactly 1 also rules out that both did.
            verb.send(handle, ran, ran);
            // The sign-in may change only once the request is out; otherwise the request would be
            // made under the new state and the row would test something else.
            ASSERT_TRUE(server.waitForRequests(1));
            change.meanwhile();
            gate->release("held");
            // A count of 0 proves something only after the reply has been dealt with, so this wait
            // has to precede the checks.
            ASSERT_TRUE(server.waitUntilAllHandled());
            EXPECT_EQ(heard, change.heard ? 1 : 0);
            if (change.heard) {
                // The store's current user is noted inside the callback. In the last row nobody
                // was signed in at the time of the request, so the user expected is 10002, the one
                // its "meanwhile" signs in.
                EXPECT_EQ(actingFor, QStringList{change.before ? change.before : "10002"});
            }
            // The wait for one request in the next round would otherwise be met at once by the
            // request recorded in this round.
            server.clearRequests();
        }
    }
    // The delegate points at the local session, so it is unset before session is destroyed.
    Application::shared().setDelegate(nullptr);
}

TEST(NetworkHandle, ReachabilityHandlerReceivesStatusChanges) {
    // The monitor is shared and keeps its handlers, so this one must not point into the test.
    ScriptedReachability &network = ScriptedReachability::install(2);
    auto seen = std::make_shared<QList<int>>();
    QX_NetworkHandle::netWorkStatus([seen](int status) { seen->append(status); });
    // The script was installed with status 2, so 0 is a real change for the handler to be told of.
    network.set(0);
    // Asks whether 0 is among the statuses seen, not whether it is the only one, so the test holds
    // whether or not the starting status is reported too.
    EXPECT_TRUE(ui::waitUntil([seen] { return seen->contains(0); }, 2000));
}
