// The development server's file store, event resources, homework, video addresses, preview page
// and nested files, as the app's services and an HTTP client meet them.

#include "TestServer.h"
#include "Ui.h"

#include "platform/foundation/DeploymentConfig.h"
#include "platform/foundation/UserDefaults.h"
#include "schedule/resources/QX_RunResFileOpener.h"
#include "schedule/resources/QX_RunResourcesServer.h"
#include "tools/devserver/lib/DataDirectory.h"
#include "tools/devserver/lib/DevPaths.h"
#include "tools/devserver/lib/DevSessions.h"
#include "tools/devserver/lib/FileStore.h"
#include "tools/devserver/lib/PreviewPage.h"
#include "tools/devserver/lib/ResourceData.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>
#include <httplib.h>

#include <memory>
#include <string>

namespace {

// The fixture adds only the 10003 session by hand, so this certificate and the next must match
// sessions that DevSessions has from the data directory.
const QString kUploadsCert10001 = QStringLiteral("dev-cert-10001-7f3a9c2e5b8d4e61");
const QString kUploadsCert10002 = QStringLiteral("dev-cert-10002-2c81e4d07a9f5b36");
// A third user's session, of someone who has neither event.
const QString kUploadsCert10003 = QStringLiteral("test-cert-10003");
const QString kUploadsRun = QStringLiteral("lomira-schedule-mobile2");

// One HTTP answer reduced to what the tests compare. A status of 0 means that no answer came at
// all, so a failed connection cannot pass for a refusal such as 404.
struct UploadsRawReply {
    int status = 0;
    QByteArray body;
    QByteArray contentRange;
    QByteArray contentType;
};

// A file that cannot be opened gives an empty array, the same as an empty file. The video test
// therefore asserts that the clip is not empty before comparing replies with it.
QByteArray uploadsSample(const QString &name) {
    QFile file(QDir(devServerDataDir()).filePath(QStringLiteral("lomira-mobile2/upload/") + name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Builds a JPEG whose pixels depend on their position alone, so one size gives the same picture
// each time. The values wrap at 256: x = 40 gives a red of 280 % 256 = 24. The range test asks for
// bytes 100 to 299, so its picture has to encode to at least 300 bytes.
QByteArray uploadsJpeg(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.setPixel(x, y, qRgb((x * 7) % 256, (y * 5) % 256, (x * y) % 256));
        }
    }
    QByteArray bytes;
    // The buffer writes straight into `bytes`, so the array holds the encoded file once save() has
    // run.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 95);
    return bytes;
}

// Event 601 is a teaching event of 10002, 602 an activity of 10002.
class RunUploadsDevServerTest : public ::testing::Test {
protected:
    // Wires the server as one unit: the file store, the event resources and the preview page
    // install their own routes, and the data directory answers through the fallback. The store and
    // the sessions are handed to resources_ before it installs its routes, because attaching and
    // publishing check both the caller's session and whether a file was uploaded.
    RunUploadsDevServerTest()
        : sessions_(std::make_shared<DevSessions>(devServerDataDir())),
          files_(folder_.path(), sessions_),
          resources_(devServerDataDir(),
                     [](const QString &eventId) {
                         // The facts are the owner, the event type and the members. 10001 is a
                         // member of both events and 10003 appears in neither, which lets the
                         // tests tell a member from an outsider.
                         if (eventId == QLatin1String("601")) {
                             return ResourceData::EventFacts{"10002", "2", {"10001"}};
                         }
                         if (eventId == QLatin1String("602")) {
                             return ResourceData::EventFacts{"10002", "4", {"10001"}};
                         }
                         // Any other event id gets empty facts, with no owner and no members.
                         return ResourceData::EventFacts{};
                     }),
          data_(devServerDataDir()) {
        LoopbackServer &server = server_.server();
        files_.install(server);
        resources_.setUploads(&files_, sessions_);
        sessions_->add(kUploadsCert10003, QStringLiteral("10003"));
        resources_.install(server);
        PreviewPage::install(server);
        // The base address goes into each reply because the sample files' addresses must carry the
        // port of this run; getUrl() checks that port. Where the data directory has no answer, the
        // client gets the not-found reply.
        server.setFallback([this](const LoopbackServer::Request &request) {
            return data_.reply(request, server_.baseUrl()).value_or(LoopbackServer::notFound());
        });
    }
    // The fallback captures `this` and uses data_, which is destroyed before server_. Clearing the
    // routes here, while the members still exist, keeps a late request from reaching a destroyed
    // object.
    ~RunUploadsDevServerTest() override { server_.server().clearRoutes(); }

    // The service as a window signed in with `cert` uses it: each request carries the certificate
    // of the moment.
    QX_RunResourcesServer &as(const QString &cert) {
        // The certificate sits in the process-wide defaults and there is one service_, so the
        // returned reference is not tied to `cert`. The latest as() call decides for every
        // reference handed out before. Call it again right before a request that must come from
        // another user.
        UserDefaults::standard().setString("cert", cert);
        return service_;
    }

    // Fetches a path with plain HTTP, past the app's services, so status, headers and raw bytes
    // can be checked. An empty `range` sends no Range header and asks for the whole body.
    UploadsRawReply get(const std::string &path, const std::string &range = {}) {
        httplib::Client client("127.0.0.1", server_.port());
        httplib::Headers headers;
        if (!range.empty()) {
            headers.emplace("Range", range);
        }
        UploadsRawReply out;
        if (auto result = client.Get(path, headers)) {
            out.status = result->status;
            // The length is passed along because pictures and clips contain zero bytes, where a
            // plain C string would end.
            out.body = QByteArray(result->body.data(), qsizetype(result->body.size()));
            out.contentRange = QByteArray::fromStdString(result->get_header_value("Content-Range"));
            out.contentType = QByteArray::fromStdString(result->get_header_value("Content-Type"));
        }
        return out;
    }
    // Fetches an address that the app or a reply produced. The port check shows that it points at
    // this run's server; a mismatch is recorded and the test goes on.
    UploadsRawReply getUrl(const QString &address, const std::string &range = {}) {
        const QUrl url(address);
        EXPECT_EQ(url.port(), server_.port()) << address.toStdString();
        return get(url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority).toStdString(), range);
    }

    // One photo uploaded as the homework or event detail screen uploads it.
    std::optional<QX_RunHomeworkFileEntity> upload(QX_RunResourcesServer &service, const QByteArray &jpeg,
                                                   const QString &fileType, const QString &name,
                                                   QString *failure = nullptr) {
        // Stays empty when the failure handler answers, so callers can read an empty result as a
        // refusal. Both handlers set `done`, and waitFor() blocks on it, which turns the
        // asynchronous service call into a plain function.
        std::optional<QX_RunHomeworkFileEntity> out;
        bool done = false;
        service.uploadHomeworkImgWithUrl(
            QX_RunResourcesServer::postUrl(server_.moduleUrl(QStringLiteral("lomira-file-common")),
                                           QStringLiteral("appuploadfile.json")),
            QX_RunResourcesServer::appuploadfileForm(fileType), jpeg, QStringLiteral("file"), name,
            QStringLiteral("jpg"),
            [&](const QJsonObject &data) {
                out = QX_RunHomeworkFileEntity::fromReply(data);
                done = true;
            },
            [&](const QString &text) {
                // The text is optional: callers that expect success pass no pointer and look at
                // the result alone.
                if (failure) {
                    *failure = text;
                }
                done = true;
            });
        EXPECT_TRUE(ui::waitFor([&] { return done; }));
        return out;
    }
    // Folds both outcomes into one string: "ok" on success, otherwise the text of the refusal. A
    // table of cases can then compare a single value. The description is fixed, and the homework
    // test looks for it again in the member's list.
    QString publish(QX_RunResourcesServer &service, const QString &userId, const QString &eventId,
                    const QString &title, const QList<QX_RunHomeworkFileEntity> &files) {
        QString answer;
        bool done = false;
        service.pulishHomeworkWithUrl(
            QX_RunResourcesServer::postUrl(server_.moduleUrl(kUploadsRun), QStringLiteral("insertEventFileTitleInfo.json")),
            userId, eventId, title, QStringLiteral("按时提交"), files,
            [&] {
                answer = QStringLiteral("ok");
                done = true;
            },
            [&](const QString &text) {
                answer = text;
                done = true;
            });
        EXPECT_TRUE(ui::waitFor([&] { return done; }));
        return answer;
    }
    // The upload records the detail screen attaches, as its uploads made them.
    static QList<QX_RunResImgDataEntity> uploadedRecords(const QList<QX_RunHomeworkFileEntity> &files) {
        // Name, path and size are carried over exactly as the upload reply gave them. The path is
        // the store's relative path, not an address, and the server looks the file up by it.
        QList<QX_RunResImgDataEntity> out;
        for (const QX_RunHomeworkFileEntity &file : files) {
            out << QX_RunResImgDataEntity{file.fileName, file.filePath, file.fileSize};
        }
        return out;
    }
    // Tells just whether the server accepted the files. The text of a refusal is dropped, so a
    // test that cares about the reason has to arrange that a single reason applies.
    bool attach(QX_RunResourcesServer &service, const QString &userId, const QString &eventId,
                const QList<QX_RunHomeworkFileEntity> &files) {
        bool ok = false;
        bool done = false;
        service.uploadResourcesDataWithUrl(
            QX_RunResourcesServer::postUrl(server_.moduleUrl(kUploadsRun), QStringLiteral("insertEventResource.json")),
            QX_RunResourcesServer::insertEventResourceForm(userId, eventId, uploadedRecords(files)),
            [&] {
                ok = true;
                done = true;
            },
            [&](const QString &) { done = true; });
        EXPECT_TRUE(ui::waitFor([&] { return done; }));
        return ok;
    }
    // Reads the first page with room for 50 rows, well above the four that event 602 reaches here.
    // A failed request gives an empty list, which the callers' checks on size or on a found file
    // then report.
    QList<QX_RunResourcesEntity> courseware(QX_RunResourcesServer &service, const QString &userId,
                                            const QString &eventId) {
        QList<QX_RunResourcesEntity> out;
        bool done = false;
        service.requestEventResourcesDataWithUrl(
            QX_RunResourcesServer::findByResourcesPageListUrl(server_.moduleUrl(kUploadsRun), userId, eventId, 1, 50),
            [&](const QX_RunResListResult<QX_RunResourcesEntity> &result) {
                out = result.data;
                done = true;
            },
            [&] { done = true; });
        EXPECT_TRUE(ui::waitFor([&] { return done; }));
        return out;
    }
    // Reads the first page of homework titles, so a test that counts them relies on its titles
    // fitting there; the largest count here is five. As with courseware(), a failure shows as an
    // empty list.
    QList<QX_RunResHomeworkEntity> homework(QX_RunResourcesServer &service, const QString &userId,
                                            const QString &eventId) {
        QList<QX_RunResHomeworkEntity> out;
        bool done = false;
        service.requestClassHomeworkDataWithUrl(
            QX_RunResourcesServer::queryEventFileTitlePageListUrl(server_.moduleUrl(kUploadsRun), userId, eventId, 1),
            [&](const QX_RunResListResult<QX_RunResHomeworkEntity> &result) {
                out = result.data;
                done = true;
            },
            [&] { done = true; });
        EXPECT_TRUE(ui::waitFor([&] { return done; }));
        return out;
    }
    // The files of one homework. `titleId` comes from a row that homework() returned, so the list
    // has to be read first.
    QList<QX_RunHomeworkFileEntity> homeworkFiles(QX_RunResourcesServer &service, const QString &userId,
                                                  const QString &eventId, const QString &titleId) {
        QList<QX_RunHomeworkFileEntity> out;
        bool done = false;
        service.queryHomeworkDetail(
            QX_RunResourcesServer::queryEventFileHomeworkListUrl(server_.moduleUrl(kUploadsRun), userId, eventId, titleId),
            [&](const QList<QX_RunHomeworkFileEntity> &files) {
                out = files;
                done = true;
            },
            [&](const QString &) { done = true; });
        EXPECT_TRUE(ui::waitFor([&] { return done; }));
        return out;
    }

    // The order of these members matters, since it is also the order of construction: files_ takes
    // the path of folder_ and a share of sessions_, so both stand before it. server_ stands first
    // and is destroyed last. GoogleTest builds a new fixture for each test, so uploads start from
    // an empty temporary folder.
    TestServer server_;
    QX_RunResourcesServer service_;
    QTemporaryDir folder_;
    std::shared_ptr<DevSessions> sessions_;
    FileStore files_;
    ResourceData resources_;
    DataDirectory data_;
};

// Follows one photo from upload to download: the reply's path is turned into the address the
// homework screen would open, and that address must return the same bytes, whole or in part.
TEST_F(RunUploadsDevServerTest, AnUploadIsServedBackByteIdenticalWithRange) {
    QX_RunResourcesServer &service = as(kUploadsCert10002);
    const QByteArray jpeg = uploadsJpeg(120, 90);
    const auto file = upload(service, jpeg, QStringLiteral("homework"), QStringLiteral("20261214093000.jpg"));
    ASSERT_TRUE(file.has_value());
    // The stored path ends in the photo's own name, the name the homework screen keeps its copy under.
    EXPECT_EQ(file->fileName, QStringLiteral("20261214093000.jpg"));
    // The digits in the middle are not known in advance, so the pattern fixes their shape, while
    // the type folder and the file name must match exactly.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^schedule/homework/[0-9]{8}/[0-9]+/20261214093000\\.jpg$"))
                    .match(file->filePath)
                    .hasMatch())
        << file->filePath.toStdString();
    // Sizes travel as decimal text, hence the comparison of strings.
    EXPECT_EQ(file->fileSize, QString::number(jpeg.size()));

    // Where the homework screen looks in publish mode: the common module's "upload/" + the path.
    const QString address = QX_RunResFileOpener::homeworkFilePlan(*file, true,
                                                                   server_.moduleUrl(QStringLiteral("lomira-file-common")))
                                .address;
    const UploadsRawReply whole = getUrl(address);
    EXPECT_EQ(whole.status, 200);
    EXPECT_EQ(whole.body, jpeg);
    // Both ends of a byte range are inclusive: 100-299 is 299 - 100 + 1 = 200 bytes, the same as
    // mid(100, 200). Content-Range repeats the ends and adds the full size.
    const UploadsRawReply middle = getUrl(address, "bytes=100-299");
    EXPECT_EQ(middle.status, 206);
    EXPECT_EQ(middle.body, jpeg.mid(100, 200));
    EXPECT_EQ(middle.contentRange, "bytes 100-299/" + QByteArray::number(jpeg.size()));
    // A range without an end runs to the last byte, so starting at size - 10 gives the last ten.
    const UploadsRawReply tail = getUrl(address, "bytes=" + std::to_string(jpeg.size() - 10) + "-");
    EXPECT_EQ(tail.status, 206);
    EXPECT_EQ(tail.body, jpeg.right(10));
    // Positions count from 0, so the size itself is the first position past the end. Nothing can
    // be sent from there, and the answer is 416 instead of an empty 206.
    EXPECT_EQ(getUrl(address, "bytes=" + std::to_string(jpeg.size()) + "-").status, 416);

    // What is not an upload is refused, and so is a stranger's certificate.
    struct Case {
        const char *fileType;
        QByteArray data;
        const char *failure;
    };
    // Each row spoils one thing and keeps the rest valid: a file type that would climb out of its
    // folder, then an empty photo. The differing texts show which check answered.
    const Case refused[] = {
        {"../homework", jpeg, "参数错误"},
        {"homework", QByteArray(), "没有上传的文件"},
    };
    for (const Case &c : refused) {
        QString failure;
        EXPECT_FALSE(upload(service, c.data, QString::fromLatin1(c.fileType), QStringLiteral("a.jpg"), &failure));
        EXPECT_EQ(failure, QString::fromUtf8(c.failure)) << c.fileType;
    }
    QString failure;
    // This switches the certificate of the shared service, so `service` would carry it too from
    // here on. It therefore comes last.
    EXPECT_FALSE(upload(as(QStringLiteral("dev-cert-forged")), jpeg, QStringLiteral("homework"), QStringLiteral("a.jpg"), &failure));
    EXPECT_EQ(failure, QStringLiteral("登录已失效，请重新登录"));
}

// Checks both sides of path handling: nested files that must be found, and paths with dots or
// escaped slashes that must give 404 even where a real file lies at the end.
TEST_F(RunUploadsDevServerTest, NestedPathsAreServedAndPathsOutOfTheFolderRefused) {
    QFile rules(QDir(devServerDataDir()).filePath(QStringLiteral("web/lomira-schedule-web/rules.html")));
    ASSERT_TRUE(rules.open(QIODevice::ReadOnly));
    const UploadsRawReply page = get("/web/lomira-schedule-web/rules.html");
    EXPECT_EQ(page.status, 200);
    // The page is compared with the file on disk, so editing the rules does not break the test.
    EXPECT_EQ(page.body, rules.readAll());
    // Just the start is compared, because a charset may follow the type.
    EXPECT_TRUE(page.contentType.startsWith("text/html")) << page.contentType.constData();
    // The portraits the sample replies name, and the map marker on the web host.
    for (const char *path : {"/lomira-personal-mobile2/portrait-10001.png", "/lomira-personal-mobile2/portrait-10002.png",
                             "/lomira-personal-mobile2/portrait-10007.png", "/lomira-chat-mobile2/circle-1.png",
                             "/web/lomira-mobile2/upload/brevantohomepage/icon_map_mark.png"}) {
        const UploadsRawReply picture = get(path);
        EXPECT_EQ(picture.status, 200) << path;
        // Decoding the body proves that a real PNG arrived, which the status alone would not.
        EXPECT_FALSE(QImage::fromData(picture.body, "PNG").isNull()) << path;
    }

    // Out of the module's folder, or of the store's: nothing, whatever lies there.
    const auto stored = upload(as(kUploadsCert10002), uploadsJpeg(8, 8), QStringLiteral("homework"),
                               QStringLiteral("x.jpg"));
    // With a real upload in place, the store's folder exists, so the refusals below cannot come
    // from an empty store.
    ASSERT_TRUE(stored.has_value());
    // %2F in either case is an escaped slash: "/web/..%2flomira-entry-mobile" decodes to
    // "/web/../lomira-entry-mobile". Two of the paths never leave their folder,
    // "/web/./lomira-schedule-web/rules.html" and "upload/schedule/../schedule/homework", and are
    // refused all the same: a dot segment is enough, wherever it leads.
    for (const char *path : {"/web/../lomira-entry-mobile/applogin.json", "/web/..%2flomira-entry-mobile%2fapplogin.json",
                             "/web/lomira-schedule-web/..%2F..%2Flomira-entry-mobile/applogin.json",
                             "/web/%2Fetc%2Fpasswd", "/web/./lomira-schedule-web/rules.html",
                             "/lomira-file-common/upload/..%2F..%2F..%2Fetc%2Fpasswd",
                             "/lomira-file-common/upload/schedule/../schedule/homework",
                             "/lomira-video/..%2F..%2Flomira-entry-mobile%2Fapplogin.mp4"}) {
        const UploadsRawReply refused = get(path);
        EXPECT_EQ(refused.status, 404) << path;
        // The body is checked besides the status, so that a 404 carrying the login reply or a
        // system file would still fail.
        EXPECT_FALSE(refused.body.contains("cert")) << path;
        EXPECT_FALSE(refused.body.contains("root:")) << path;
    }
}

// Both windows are played by the one service, with as() switching the certificate before each
// request. What the member sees can therefore come from the server alone.
TEST_F(RunUploadsDevServerTest, HomeworkPublishedInOneWindowIsSeenFromTheOther) {
    // The owner's window (10002) uploads a photo and publishes it with a homework.
    const QByteArray jpeg = uploadsJpeg(64, 48);
    const auto file = upload(as(kUploadsCert10002), jpeg, QStringLiteral("homework"), QStringLiteral("作业照片.jpg"));
    ASSERT_TRUE(file.has_value());
    // The record goes back as the upload returned it, since the server accepts a homework file by
    // its stored path.
    EXPECT_EQ(publish(as(kUploadsCert10002), "10002", "601", QStringLiteral("第二次作业"), {*file}), QStringLiteral("ok"));

    // The member's window (10001) sees it after the three of the sample, with the photo.
    const QList<QX_RunResHomeworkEntity> titles = homework(as(kUploadsCert10001), "10001", "601");
    // Three sample titles plus the new one make four. New homework goes to the end, unlike new
    // event photos, which go to the front.
    ASSERT_EQ(titles.size(), 4);
    EXPECT_EQ(titles.last().title, QStringLiteral("第二次作业"));
    EXPECT_EQ(titles.last().descriptions, QStringLiteral("按时提交"));
    const QList<QX_RunHomeworkFileEntity> files =
        homeworkFiles(as(kUploadsCert10001), "10001", "601", titles.last().titleId);
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(files.first().fileName, QStringLiteral("作业照片.jpg"));
    EXPECT_EQ(files.first().fileSize, QString::number(jpeg.size()));
    // The listed path is now a full address on this server, where the upload had returned a
    // relative one, so it can be fetched as it stands.
    EXPECT_EQ(getUrl(files.first().filePath).body, jpeg);

    // Only the owner publishes; a homework needs a title and names only uploaded files.
    QX_RunHomeworkFileEntity foreign;
    // This record never went through upload(). Its address is on another host, and the server must
    // refuse it by looking in its own store.
    foreign.fileName = QStringLiteral("x.jpg");
    foreign.fileSize = QStringLiteral("3");
    foreign.filePath = QStringLiteral("http://elsewhere.example/x.jpg");
    struct Case {
        QString cert;
        const char *userId;
        const char *title;
        QList<QX_RunHomeworkFileEntity> files;
        const char *answer;
    };
    // Each row breaks one rule. The first is a member with a valid session who is not the owner;
    // the second names the owner while holding the member's certificate, so the session check
    // answers before ownership counts. Then come a title of one space and a file the store does
    // not hold.
    const Case cases[] = {
        {kUploadsCert10001, "10001", "我的作业", {}, "只有创建者可以发布作业"},
        {kUploadsCert10001, "10002", "冒名作业", {}, "登录已失效，请重新登录"},
        {kUploadsCert10002, "10002", " ", {}, "标题不能为空"},
        {kUploadsCert10002, "10002", "外链作业", {foreign}, "文件不存在"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(publish(as(c.cert), QString::fromLatin1(c.userId), "601", QString::fromUtf8(c.title), c.files),
                  QString::fromUtf8(c.answer))
            << c.title;
    }
    // Still four: none of the refused attempts left a title behind.
    EXPECT_EQ(homework(as(kUploadsCert10002), "10002", "601").size(), 4);
    // A homework without files is published as it is.
    EXPECT_EQ(publish(as(kUploadsCert10002), "10002", "601", QStringLiteral("口头作业"), {}), QStringLiteral("ok"));
    EXPECT_EQ(homework(as(kUploadsCert10001), "10001", "601").size(), 5);
}

// Event 602 starts with three files. The test adds one, lets two attempts fail, then deletes it,
// and uses the count to show that refusals change nothing.
TEST_F(RunUploadsDevServerTest, PhotosAddedToAnEventAreListedFirstForEveryone) {
    const QByteArray jpeg = uploadsJpeg(40, 30);
    const auto photo =
        upload(as(kUploadsCert10002), jpeg, QStringLiteral("courseware"), QStringLiteral("20261214101010.jpg"));
    ASSERT_TRUE(photo.has_value());
    EXPECT_TRUE(attach(as(kUploadsCert10002), "10002", "602", {*photo}));

    const QList<QX_RunResourcesEntity> list = courseware(as(kUploadsCert10001), "10001", "602");
    // Three sample files plus the new photo, which must stand first.
    ASSERT_EQ(list.size(), 4);
    EXPECT_EQ(list.first().fileName, QStringLiteral("20261214101010.jpg"));
    EXPECT_EQ(list.first().fileSize, QString::number(jpeg.size()));
    EXPECT_EQ(getUrl(list.first().downloadPath).body, jpeg);

    // Someone outside the event may not add to it, nor anyone add a file the store does not hold.
    EXPECT_FALSE(attach(as(kUploadsCert10003), "10003", "602", {*photo}));
    QX_RunHomeworkFileEntity missing = *photo;
    // The path has the right shape and the sender is the owner, so the refusal has to come from
    // looking for the file itself.
    missing.filePath = QStringLiteral("schedule/courseware/20260101/999/none.jpg");
    EXPECT_FALSE(attach(as(kUploadsCert10002), "10002", "602", {missing}));
    EXPECT_EQ(courseware(as(kUploadsCert10002), "10002", "602").size(), 4);

    // Deleting it takes the owner's session: naming the owner from another window is refused.
    const auto remove = [this](const QString &cert, const QString &accountId, const QString &fileId) {
        QString answer;
        bool done = false;
        as(cert).deleteCoursewareWithUrl(
            QX_RunResourcesServer::deleteEventResourceUrl(server_.moduleUrl(kUploadsRun), accountId, fileId),
            [&] {
                answer = QStringLiteral("ok");
                done = true;
            },
            [&](const QString &text) {
                answer = text;
                done = true;
            });
        EXPECT_TRUE(ui::waitFor([&] { return done; }));
        return answer;
    };
    EXPECT_EQ(remove(kUploadsCert10001, "10002", list.first().eventSourseId), QStringLiteral("登录已失效，请重新登录"));
    // The same id is used as in the refused attempt, so this success also shows that the file was
    // still there.
    EXPECT_EQ(remove(kUploadsCert10002, "10002", list.first().eventSourseId), QStringLiteral("ok"));
    EXPECT_EQ(courseware(as(kUploadsCert10001), "10001", "602").size(), 3);
}

// The app rewrites a file's address before playing it, and the two kinds of file are rewritten
// differently. The server must answer both forms with the clip, whole and by range.
TEST_F(RunUploadsDevServerTest, TheVideoAddressesThePlayerGetsAnswerWithTheClip) {
    const QByteArray clip = uploadsSample(QStringLiteral("demo.mp4"));
    ASSERT_FALSE(clip.isEmpty());
    QX_RunResourcesServer &member = as(kUploadsCert10001);
    // A courseware video: "lomira-mobile2" becomes "lomira-video".
    QX_RunResourcesEntity video;
    for (const QX_RunResourcesEntity &file : courseware(member, "10001", "601")) {
        if (file.fileName == QStringLiteral("实验演示.mp4")) {
            video = file;
        }
    }
    // `video` keeps its empty path if no row has the name, so a changed sample stops the test
    // here.
    ASSERT_FALSE(video.downloadPath.isEmpty());
    const QString played = QX_RunResFileOpener::coursewarePlan(video).address;
    EXPECT_EQ(played, server_.baseUrl() + QStringLiteral("/lomira-video/courseware/demo.mp4"));
    // A homework video: only "lomira-mobile" is replaced, so the address is "lomira-video2/…".
    const QList<QX_RunResHomeworkEntity> titles = homework(member, "10001", "601");
    ASSERT_GE(titles.size(), 2);
    // The second sample homework is the one with two files, and the second of those is the video.
    // Reordering the sample data breaks these indexes.
    const QList<QX_RunHomeworkFileEntity> files = homeworkFiles(member, "10001", "601", titles.at(1).titleId);
    ASSERT_EQ(files.size(), 2);
    const QString homeworkPlayed = QX_RunResFileOpener::homeworkFilePlan(files.at(1), false, QString()).address;
    EXPECT_EQ(homeworkPlayed, server_.baseUrl() + QStringLiteral("/lomira-video2/homework/recording.mp4"));

    for (const QString &address : {played, homeworkPlayed}) {
        const UploadsRawReply reply = getUrl(address);
        EXPECT_EQ(reply.status, 200) << address.toStdString();
        EXPECT_EQ(reply.contentType, "video/mp4");
        EXPECT_EQ(reply.body, clip) << address.toStdString();
        // 1000-1999 is inclusive, so 1000 bytes.
        const UploadsRawReply part = getUrl(address, "bytes=1000-1999");
        EXPECT_EQ(part.status, 206);
        EXPECT_EQ(part.body, clip.mid(1000, 1000));
    }
    // A document asked for under the video address is not found.
    EXPECT_EQ(get("/lomira-video/courseware/syllabus.pdf").status, 404);
}

TEST_F(RunUploadsDevServerTest, ThePreviewPageShowsTheDocumentNameAndItsFirstPage) {
    // coursewarePlan() builds the preview address from these two values, so they must be set
    // before it is called. The customer becomes the "i" parameter, as the check on the address
    // below shows.
    DeploymentConfig::setValue(DeploymentConfig::kPreviewHost, server_.baseUrl() + QStringLiteral("/preview/"));
    DeploymentConfig::setValue(DeploymentConfig::kPreviewCustomer, QStringLiteral("1234"));
    QX_RunResourcesServer &member = as(kUploadsCert10001);
    QX_RunResourcesEntity syllabus;
    for (const QX_RunResourcesEntity &file : courseware(member, "10001", "601")) {
        if (file.fileName == QStringLiteral("课程大纲.pdf")) {
            syllabus = file;
        }
    }
    ASSERT_FALSE(syllabus.downloadPath.isEmpty());
    const QString address = QX_RunResFileOpener::coursewarePlan(syllabus).address;
    ASSERT_TRUE(address.startsWith(server_.baseUrl() + QStringLiteral("/preview/?i=1234&furl=")));
    const UploadsRawReply page = getUrl(address);
    EXPECT_EQ(page.status, 200);
    EXPECT_TRUE(page.contentType.startsWith("text/html")) << page.contentType.constData();
    const QString html = QString::fromUtf8(page.body);
    // The heading takes the name from the document's address, syllabus.pdf, not the title 课程大纲.pdf
    // that the list shows.
    EXPECT_TRUE(html.contains(QStringLiteral("<h1>syllabus.pdf</h1>")));
    // The first page, drawn by pdftoppm, as a picture of the page's width.
    const QRegularExpressionMatch picture =
        QRegularExpression(QStringLiteral("src=\"data:image/png;base64,([A-Za-z0-9+/=]+)\"")).match(html);
    ASSERT_TRUE(picture.hasMatch());
    // The capture holds the base64 text of the picture, which is decoded to measure it.
    const QImage first = QImage::fromData(QByteArray::fromBase64(picture.captured(1).toLatin1()), "PNG");
    EXPECT_EQ(first.width(), 750);
    // The height follows from the page's shape, so it is only required to exceed the width, as for
    // an upright page. An A4 page would be about 1061 high at a width of 750.
    EXPECT_GT(first.height(), 750);

    // A picture is shown as it is; an address of another host, or a preview page, is not read.
    const QByteArray board = uploadsSample(QStringLiteral("board.png"));
    const UploadsRawReply picturePage = get("/preview/?i=1234&furl=" +
                                     QUrl::toPercentEncoding(server_.baseUrl() + "/lomira-mobile2/upload/courseware/board.png")
                                         .toStdString());
    // The base64 of the sample file must appear unchanged, which shows that the picture was not
    // drawn again.
    EXPECT_TRUE(picturePage.body.contains("data:image/png;base64," + board.toBase64()));
    // The preview address has a "?" and "&" of its own. Encoded as %3F and %26, they stay inside
    // the one furl value instead of splitting the outer query.
    const std::string own = QUrl::toPercentEncoding(address).toStdString();
    for (const std::string &furl : {std::string("http%3A%2F%2Fexample.com%2Fa.pdf"), own}) {
        const UploadsRawReply elsewhere = get("/preview/?i=1234&furl=" + furl);
        // A document that cannot be read is still answered with 200; the page itself carries the
        // message, and the absence of a picture is checked below.
        EXPECT_EQ(elsewhere.status, 200) << furl;
        EXPECT_TRUE(QString::fromUtf8(elsewhere.body).contains(QStringLiteral("无法读取该文档"))) << furl;
        EXPECT_FALSE(elsewhere.body.contains("data:image")) << furl;
    }
}

}  // namespace
