/*
 * Exercises the download row of a resource list from the outside: it taps the real button, serves
 * files from loopback servers or puts them in the download folder, then reads what the row shows
 * and what it asked of its owner. Most tests build a row through the fixture, tap, wait for a
 * title or a progress value, and check the notices, the recorded calls and the requests the server
 * saw. The download folder and its stored sizes outlive a row, so a second row for the same
 * address shows what was kept on disk. Tests of running downloads use slowed or held replies so
 * that a state can be read before it passes. The homework title cell has one plain test that needs
 * neither server nor owner.
 */
#include "RawReplyServer.h"
#include "ScheduleTestSupport.h"

#include "platform/ui/NoticeView.h"
#include "platform/net/DownloadTask.h"
#include "schedule/resources/QX_DonwloadManager.h"
#include "schedule/resources/QX_DownloadSizeStore.h"
#include "schedule/resources/QX_RunHomeworkCell.h"
#include "schedule/resources/QX_RunResourcesCell.h"
#include "schedule/resources/QX_RunResourcesProgressView.h"
#include "uikit/QX_KitButton.h"

#include <QDir>
#include <QFile>
#include <QLabel>

namespace {

// Path section under which files are served. The route, the address given to the row and the query
// for received requests all have to use it, or the request counts would miss the download.
const QString kCellFilesModule = QStringLiteral("files");

// The owner of the rows under test: it keeps what the rows asked for.
class CellTestOwner final : public QX_RunResourcesCellDelegate {
public:
    // Id and type go into one string, so a single list comparison checks content, order and number
    // of calls: id 71 and type 3 give "71:3".
    void recordCountWithFileId(const QString &fileId, const QString &type) override { logs << fileId + ":" + type; }
    // Keeps the shown name rather than the address, and answers with opensVideos, which stays true
    // throughout these tests.
    bool openVedioSourse(const QX_RunResourcesEntity &courseware) override {
        videos << courseware.fileName;
        return opensVideos;
    }
    // The two lists grow together, so equal indexes belong to the same call.
    void openDocWithPath(const QString &localPath, const QString &displayName) override {
        opened << localPath;
        openedNames << displayName;
    }

    QStringList logs;
    QStringList videos;
    QStringList opened;
    QStringList openedNames;
    bool opensVideos = true;
};

class RunResourcesCellTest : public ::testing::Test {
protected:
    // The session is handed over as a plain pointer while session_ keeps ownership, so it has to
    // live as long as rows may ask for it. The host must be shown because Qt reports a child as
    // visible only when its ancestors are; otherwise the bar and badge checks would read false.
    void SetUp() override {
        Application::reset();
        session_ = std::make_unique<AppDelegate>();
        session_->idUser = QStringLiteral("10001");
        Application::shared().setDelegate(session_.get());
        host_ = new QWidget;
        host_->resize(375, 200);
        host_->show();
    }
    // Rows are children of host_, so deleting it first destroys them, and with them their use of
    // the owner, the session and the server, before those are reset or destroyed.
    void TearDown() override {
        delete host_;
        QX_DownloadSizeStore::flush();
        server_.server().clearRoutes();
        session_.reset();
        Application::reset();
    }
    // A row as the detail list hands it out.
    QX_RunResourcesCell *courseRow(const QX_RunResourcesEntity &record) {
        // Ownership passes to host_ with setParent. A test may still delete a row earlier, since
        // Qt then takes it out of its parent's children.
        auto *cell = new QX_RunResourcesCell(QStringLiteral("row"));
        cell->setParent(host_);
        cell->setGeometry(0, 0, 375, 90);
        fill(cell, record);
        cell->show();
        return cell;
    }
    // Serves both the first filling and the reuse of a row for another file, so a reuse test runs
    // the same steps as a new row: clear the old content, set owner and record, then attach the
    // session.
    void fill(QX_RunResourcesCell *cell, const QX_RunResourcesEntity &record) {
        cell->celeanSubViews();
        cell->setDelegate(&owner_);
        cell->setCourseDetail(record);
        auto session = std::make_shared<QX_MPSessionEntity>();
        session->courseware = record;
        // The record keeps the address as given while the session gets the escaped form, which
        // matters for names with blanks or Chinese characters.
        session->downLoadPath = QX_RunResourcesCell::escapedAddress(record.downloadPath);
        cell->setSessionModel(session);
        ui::processEvents();
    }
    // Follows the steps of fill, but the session carries a homework record instead of courseware.
    // The row sits at y = 100, below a course row that ends at 90, so the two do not cover each
    // other.
    QX_RunResourcesCell *homeworkRow(const QX_RunHomeworkFileEntity &record) {
        auto *cell = new QX_RunResourcesCell(QStringLiteral("row"));
        cell->setParent(host_);
        cell->setGeometry(0, 100, 375, 90);
        cell->celeanSubViews();
        cell->setDelegate(&owner_);
        cell->setHomeworkFile(record);
        auto session = std::make_shared<QX_MPSessionEntity>();
        session->homework = record;
        session->downLoadPath = QX_RunResourcesCell::escapedAddress(record.filePath);
        cell->setSessionModel(session);
        cell->show();
        ui::processEvents();
        return cell;
    }
    // A record with working defaults that tests overwrite where they need to. Its size of 1000 is
    // only what the record claims; several tests serve files of another length under it.
    static QX_RunResourcesEntity courseware(const QString &address, const QString &name = QStringLiteral("讲义.pdf")) {
        QX_RunResourcesEntity e;
        e.downloadPath = address;
        e.fileName = name;
        e.fileSize = QStringLiteral("1000");
        e.uploadTime = QStringLiteral("2016-09-05 10:20:00");
        e.browseCnt = QStringLiteral("4");
        e.browseCntIsText = true;
        e.downloadCnt = QStringLiteral("2");
        e.eventSourseId = QStringLiteral("71");
        e.sourseFileId = QStringLiteral("0");
        return e;
    }
    // Puts `bytes` of a file whose expected size is `expected` into the download folder.
    static void place(const QString &address, int bytes, quint64 expected) {
        // QFile creates a file but not its folder, so the folder has to exist before the open.
        QDir().mkpath(QX_DonwloadManager::cacheDirectory());
        QFile file(QX_DonwloadManager::localFilePath(address));
        // A failing ASSERT returns from this helper only; the test is marked as failed but its
        // body goes on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray(bytes, 'x'));
        // Closing writes out the buffered bytes, so the length on disk is right when a row looks
        // at it.
        file.close();
        // The size is stored under folder and local file name, the same pair that leads to the
        // copy. Passing 0 is how the table expresses that no whole size is known.
        QX_DownloadSizeStore::setSize(QX_DonwloadManager::cacheDirectory(), QX_DonwloadManager::localFileName(address),
                                      expected);
    }
    static QString title(QX_RunResourcesCell *cell) { return cell->downloadBtn()->title(); }
    static bool barShown(QX_RunResourcesCell *cell) { return cell->progressView()->isVisible(); }

    TestServer server_;
    std::unique_ptr<AppDelegate> session_;
    QWidget *host_ = nullptr;
    CellTestOwner owner_;
};

}  // namespace

// The title comes from comparing the bytes on disk with the stored size: b.pdf has 500 of 1000, so
// it reads 继续 with the bar at 0.5, while c.pdf has all 1000 and reads 查看 without a bar. Courseware
// videos are the exception: they read 查看 with no copy or with a part, and hide the bar even at
// 0.3. Homework videos follow the ordinary rule.
TEST_F(RunResourcesCellTest, TheButtonTitleFollowsTheDownloadFolder) {
    struct Case {
        const char *name;
        bool homework;
        const char *file;
        int bytes;        // -1: no local copy
        quint64 expected;
        const char *title;
        bool bar;
        double value;
    };
    const Case cases[] = {
        {"nothing downloaded", false, "a.pdf", -1, 0, "下载", false, 0},
        {"half downloaded", false, "b.pdf", 500, 1000, "继续", true, 0.5},
        {"complete", false, "c.pdf", 1000, 1000, "查看", false, 1},
        {"courseware video without a copy", false, "d.mp4", -1, 0, "查看", false, 0},
        {"courseware video half downloaded", false, "e.mp4", 300, 1000, "查看", false, 0.3},
        {"homework file half downloaded", true, "f.pdf", 250, 1000, "继续", true, 0.25},
        {"homework video without a copy", true, "g.mp4", -1, 0, "下载", false, 0},
        {"homework video downloaded", true, "h.mp4", 1000, 1000, "查看", false, 1},
        // Bytes on disk whose whole size was never stored are a part, not a file to view.
        {"homework video with no stored size", true, "i.mp4", 400, 0, "继续", true, 0},
        {"homework file with no stored size", true, "j.pdf", 400, 0, "继续", true, 0},
        {"courseware file with no stored size", false, "k.pdf", 400, 0, "继续", true, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // No button is tapped here, so the address only serves to name the local copy. Each case
        // has its own file name, which keeps one case's bytes out of the next.
        const QString address = QStringLiteral("http://127.0.0.1:9/files/") + c.file;
        if (c.bytes >= 0) {
            place(address, c.bytes, c.expected);
        }
        QX_RunResourcesCell *cell = nullptr;
        if (c.homework) {
            QX_RunHomeworkFileEntity file;
            file.fileName = c.file;
            file.filePath = address;
            // The size in the record does not replace a missing stored size: i.mp4 has 400 bytes
            // and a record of 1000, yet its progress is expected to be 0 and not 0.4.
            file.fileSize = "1000";
            cell = homeworkRow(file);
        } else {
            cell = courseRow(courseware(address, c.file));
        }
        EXPECT_EQ(title(cell), t(c.title));
        EXPECT_EQ(barShown(cell), c.bar);
        // Checked also when the bar is hidden, because the value is set independently of its
        // visibility: a complete file holds 1.
        EXPECT_DOUBLE_EQ(cell->progressView()->progress(), c.value);
        delete cell;
    }
}

// Three parts: label texts from courseware records, the icon chosen for an extension, and the
// labels of a homework row. A size made of digits is taken as bytes, so 2048 / 1024 gives
// "2.00KB"; a text such as "2.5MB" is shown as it is, and "0" leaves the label empty. The badge
// appears when the id reads as a number other than 0.
TEST_F(RunResourcesCellTest, LabelsShowSizeDateCountsAndThePublicBadge) {
    struct Case {
        const char *name;
        const char *fileSize;
        const char *sourseFileId;
        // Decides whether the browse count is used at all: "7" as text gives 浏览7次, while the same
        // "7" not marked as text gives 浏览0次.
        bool browseIsText;
        const char *browseCnt;
        const char *downloadCnt;  // nullptr: absent
        const char *uploadTime;
        const char *size;
        bool badge;
        const char *browse;
        const char *downloads;
        const char *date;
        const char *icon;
    };
    const Case cases[] = {
        {"ready size text", "2.5MB", "0", true, "7", "5", "2016-09-05 10:20:00", "2.5MB", false, "浏览7次", "下载：5",
         "2016-09-05", "pdfpdf"},
        {"bytes", "2048", "3", false, "7", "0", "2016-09-05", "2.00KB", true, "浏览0次", "", "2016-09-05", "pdfpdf"},
        {"no size", "0", "0", true, " ", nullptr, "2016", "", false, "浏览0次", "", "2016", "pdfpdf"},
        // The id read as every number from the server is: its leading digits.
        {"an id with text after its digits", "2048", "3 (共享)", false, "7", "0", "2016-09-05", "2.00KB", true,
         "浏览0次", "", "2016-09-05", "pdfpdf"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QX_RunResourcesEntity record = courseware("http://127.0.0.1:9/files/x.pdf");
        record.fileSize = c.fileSize;
        record.sourseFileId = c.sourseFileId;
        record.browseCnt = c.browseCnt;
        record.browseCntIsText = c.browseIsText;
        // A null QString stands for a field that was not there. It and a count of "0" both leave
        // the download label empty.
        record.downloadCnt = c.downloadCnt ? t(c.downloadCnt) : QString();
        record.uploadTime = c.uploadTime;
        QX_RunResourcesCell *cell = courseRow(record);
        EXPECT_EQ(cell->sizeLabel()->text(), t(c.size));
        EXPECT_EQ(cell->isPublicImageView()->isVisible(), c.badge);
        EXPECT_EQ(cell->browseCountLabel()->text(), t(c.browse));
        EXPECT_EQ(cell->downloadCountLabel()->text(), t(c.downloads));
        EXPECT_EQ(cell->timeLabel()->text(), t(c.date));
        // The name comes from the record; the address ends in x.pdf.
        EXPECT_EQ(cell->nameLabel()->text(), t("讲义.pdf"));
        delete cell;
    }
    // Matching is case-sensitive, and an extension that is not recognised falls back to the photo
    // icon, which is why "PDF" and the empty string both give "photo".
    const std::pair<const char *, const char *> icons[] = {
        {"txt", "txt"},   {"jpg", "photo"}, {"jpeg", "photo"}, {"png", "photo"}, {"zip", "zips"}, {"rar", "rars"},
        {"docx", "word"}, {"doc", "word"},  {"pdf", "pdfpdf"}, {"pptx", "ppt.png"}, {"ppt", "ppt.png"},
        {"html", "html"}, {"xlsx", "excel"}, {"xls", "excel"}, {"mp4", "mp4"},  {"PDF", "photo"}, {"", "photo"},
    };
    QX_RunResourcesCell cell;
    for (const auto &[extension, image] : icons) {
        EXPECT_EQ(cell.getImageWithType(extension), image) << extension;
        // This cell has no record, so isVedio answers for the extension last passed to
        // getImageWithType; the call above has to come first.
        EXPECT_EQ(cell.isVedio(), QByteArray(extension) == "mp4");
    }

    QX_RunHomeworkFileEntity file;
    file.fileName = "a.txt";
    file.filePath = "http://127.0.0.1:9/files/a.txt";
    file.fileSize = "512";
    file.browseCnt = "3";
    file.downloadCnt = "2";  // came as a number: not counted
    file.uploadTime = " ";
    QX_RunResourcesCell *homework = homeworkRow(file);
    // 512 / 1024 = 0.5, shown with two decimals. Sizes below one KB keep the KB unit.
    EXPECT_EQ(homework->sizeLabel()->text(), "0.50KB");
    EXPECT_EQ(homework->browseCountLabel()->text(), t("浏览0次"));
    EXPECT_EQ(homework->downloadCountLabel()->text(), "");
    EXPECT_EQ(homework->timeLabel()->text(), "");
    // The public badge belongs to courseware; a homework row keeps it hidden.
    EXPECT_FALSE(homework->isPublicImageView()->isVisible());
}

// 下载 → 暂停 → 继续 → 暂停 → 查看 once the whole file is there, then 查看 opens it; the start is
// logged with type "3", the open with type "1".
TEST_F(RunResourcesCellTest, TheButtonWalksThroughADownloadAndOpensTheFile) {
    QByteArray data(48 * 1024, 'q');
    LoopbackServer::FileServing slow;
    // 48 KB in pieces of 1 KB, 10 ms apart, take about half a second, which leaves time to pause
    // while bytes are still arriving.
    slow.chunkBytes = 1024;
    slow.chunkDelayMs = 10;
    // The blank and the Chinese characters in the name check that the escaped address still
    // reaches this route.
    server_.onFile(kCellFilesModule, t("课件 一.pdf"), data, slow);
    const QString address = server_.moduleUrl(kCellFilesModule) + t("课件 一.pdf");
    QX_RunResourcesCell *cell = courseRow(courseware(address));
    ASSERT_EQ(title(cell), t("下载"));

    ASSERT_TRUE(ui::tap(cell->downloadBtn()));
    EXPECT_EQ(owner_.logs, QStringList{"71:3"});
    EXPECT_EQ(title(cell), t("暂停"));
    EXPECT_TRUE(barShown(cell));
    // Pausing only after some bytes have arrived makes the later tap a real continuation rather
    // than a new start.
    ASSERT_TRUE(ui::waitFor([&] { return cell->progressView()->progress() > 0; }, 10000, "progress"));
    ASSERT_TRUE(ui::tap(cell->downloadBtn()));
    EXPECT_EQ(title(cell), t("继续"));
    EXPECT_TRUE(barShown(cell));
    ASSERT_TRUE(ui::tap(cell->downloadBtn()));
    EXPECT_EQ(title(cell), t("暂停"));
    ASSERT_TRUE(ui::waitFor([&] { return title(cell) == t("查看"); }, 20000, "complete"));
    EXPECT_FALSE(barShown(cell));
    EXPECT_TRUE(ui::visibleNotices().contains(t("下载完成！")));
    // The pause ends the first request and 继续 needs another one. The check is a lower bound
    // because the client may resend a request.
    EXPECT_GE(server_.requests(kCellFilesModule, t("课件 一.pdf")).size(), 2);

    ASSERT_TRUE(ui::tap(cell->downloadBtn()));
    // Pausing and continuing added no entry: only the first start and the opening are logged.
    EXPECT_EQ(owner_.logs, (QStringList{"71:3", "71:1"}));
    ASSERT_EQ(owner_.opened.size(), 1);
    EXPECT_EQ(owner_.opened.first(), cell->localPath());
    EXPECT_EQ(owner_.openedNames, QStringList{t("讲义.pdf")}) << "the name the row shows, not the copy's";
    QFile opened(owner_.opened.first());
    ASSERT_TRUE(opened.open(QIODevice::ReadOnly));
    // Equal content shows that the bytes before and after the pause were joined without loss or
    // repetition.
    EXPECT_EQ(opened.readAll(), data);

    // A row made anew reads 查看 from the folder.
    QX_RunResourcesCell *again = courseRow(courseware(address));
    EXPECT_EQ(title(again), t("查看"));
}

// The row turns to 查看 when the whole file is there, not at 99 %: a reply cut just before its
// end leaves 继续 with "下载失败！", and 继续 carries on in the same row.
TEST_F(RunResourcesCellTest, AlmostCompleteIsNotCompleteAndAFailureCanBeContinued) {
    const QByteArray data(1000, 'r');
    // The continued run waits until the test has read the button, so its last bytes cannot
    // arrive during the tap and turn it to "查看" first.
    auto gate = std::make_shared<ReplyGate>();
    gate->hold("continued");
    // The handler holds its own reference to the gate and its own copy of the data, so both stay
    // valid for as long as the route is registered.
    server_.on(kCellFilesModule, "cut.pdf", [data, gate](const TestServer::Request &request) {
        LoopbackServer::FileServing serving;
        // One piece carries everything up to the cut, so the first run ends with exactly 995 of
        // 1000 bytes on disk.
        serving.chunkBytes = 995;
        // A run from the start is cut (also when the client resends it); a continued one is not.
        if (request.header("Range") == "bytes=0-") {
            serving.cutAfter = 995;
        } else {
            gate->waitWhileHeld("continued");
        }
        return LoopbackServer::bytesReply(request, data, "application/pdf", serving);
    });
    const QString address = server_.moduleUrl(kCellFilesModule) + "cut.pdf";
    QX_RunResourcesCell *cell = courseRow(courseware(address));
    ASSERT_TRUE(ui::tap(cell->downloadBtn()));
    // Waiting for the title to leave 暂停, rather than for 继续, lets a wrong end state fail at the
    // next line with the actual title instead of running into the timeout.
    ASSERT_TRUE(ui::waitFor([&] { return title(cell) != t("暂停"); }, 10000, "end of the first run"));
    EXPECT_EQ(title(cell), t("继续"));
    EXPECT_DOUBLE_EQ(cell->progressView()->progress(), 0.995);
    EXPECT_TRUE(ui::visibleNotices().contains(t("下载失败！")));
    EXPECT_FALSE(ui::visibleNotices().contains(t("下载完成！")));
    EXPECT_FALSE(cell->breakPointDownloadMgr()->isCompletion(address));

    ASSERT_TRUE(ui::tap(cell->downloadBtn()));
    EXPECT_EQ(title(cell), t("暂停"));
    // Released only after 暂停 has been read; the continued reply could otherwise finish before the
    // check.
    gate->release("continued");
    ASSERT_TRUE(ui::waitFor([&] { return title(cell) == t("查看"); }, 10000, "complete"));
    const QList<TestServer::Request> requests = server_.requests(kCellFilesModule, "cut.pdf");
    ASSERT_GE(requests.size(), 2);
    // The 995 bytes on disk are kept, and only the last 5 are asked for.
    EXPECT_EQ(requests.last().header("Range"), "bytes=995-");
    EXPECT_EQ(owner_.logs, QStringList{"71:3"});
}

TEST_F(RunResourcesCellTest, AFileCutShortWithoutALengthIsAPartEvenAfterTheListIsOpenedAgain) {
    // The record says 4000 bytes; the server sends 1000 without a length and closes.
    RawReplyServer server(RawReplyServer::reply200("Connection: close\r\n", QByteArray(1000, 'v')), true);
    QX_RunHomeworkFileEntity file;
    file.fileName = "lecture.mp4";
    file.filePath = server.url("files/lecture.mp4");
    file.fileSize = "4000";
    file.fileId = "88";
    // Without a length in the reply, the closed connection looks like a normal end. The 4000 from
    // the record is what shows that bytes are missing.
    QX_RunResourcesCell *cell = homeworkRow(file);
    ASSERT_EQ(title(cell), t("下载"));
    ASSERT_TRUE(ui::tap(cell->downloadBtn()));
    ASSERT_TRUE(ui::waitFor([&] { return title(cell) != t("暂停"); }, 10000, "end of the download"));
    EXPECT_EQ(title(cell), t("继续"));
    EXPECT_TRUE(ui::visibleNotices().contains(t("下载失败！")));
    EXPECT_FALSE(cell->breakPointDownloadMgr()->isCompletion(file.filePath));
    // The next row starts without the manager that ran the download, so what it shows has to come
    // from the folder and the stored size.
    delete cell;

    // The screen opened again: the part is still a part, and its button never hands it over.
    QX_RunResourcesCell *again = homeworkRow(file);
    EXPECT_EQ(title(again), t("继续"));
    // 1000 of 4000 bytes: the size from the record was kept when the download ran.
    EXPECT_DOUBLE_EQ(again->progressView()->progress(), 0.25);
    EXPECT_TRUE(owner_.opened.isEmpty());
}

// Neither the record nor the reply says how big the file is, and the connection ends: that end
// may be a cut. The row offers to go on (继续), never to view a part (查看), until the server
// answers a request from the end that nothing follows.
TEST_F(RunResourcesCellTest, AFileOfUnknownSizeCutWithoutALengthIsOfferedToGoOnUntilItsEndIsConfirmed) {
    const QByteArray part(1000, 'w');
    // Read again at each request, so the test can change the server's answer midway. It is
    // declared before the server, whose handler refers to it, and so outlives it.
    bool confirms = false;
    RawReplyServer server(
        [&confirms, part](const QByteArray &request) -> QByteArray {
            if (confirms && RawReplyServer::header(request, "Range") == "bytes=1000-") {
                return "HTTP/1.1 416 Range Not Satisfiable\r\nContent-Range: bytes */1000\r\nContent-Length: 0\r\n\r\n";
            }
            // Until then the Range header is ignored and the same 1000 bytes are sent from the
            // start, with nothing to tell a whole file from a cut one.
            return RawReplyServer::reply200("Connection: close\r\n", part);
        },
        true);
    QX_RunResourcesEntity record = courseware(server.url("files/handout.pdf"), t("讲义.pdf"));
    record.fileSize.clear();
    QX_RunResourcesCell *cell = courseRow(record);
    ASSERT_EQ(title(cell), t("下载"));
    ASSERT_TRUE(ui::tap(cell->downloadBtn()));
    ASSERT_TRUE(ui::waitFor([&] { return title(cell) != t("暂停"); }, 10000, "end of the download"));
    EXPECT_EQ(title(cell), t("继续"));
    EXPECT_TRUE(ui::visibleNotices().contains(t("下载失败！")));
    EXPECT_FALSE(cell->breakPointDownloadMgr()->isCompletion(record.downloadPath));
    // One tap makes two requests: the download itself and, once the connection has ended, the
    // question whether anything follows.
    ASSERT_EQ(server.requests().size(), 2);
    EXPECT_EQ(RawReplyServer::header(server.requests()[1], "Range"), "bytes=1000-") << "the end asked about";
    delete cell;

    // The list opened again: still a part, and its button hands nothing over.
    QX_RunResourcesCell *again = courseRow(record);
    EXPECT_EQ(title(again), t("继续"));
    ASSERT_TRUE(ui::tap(again->downloadBtn()));
    ASSERT_TRUE(ui::waitFor([&] { return title(again) == t("继续"); }, 10000, "the second try's end"));
    EXPECT_TRUE(owner_.opened.isEmpty());

    // The server now says nothing follows the 1000 bytes: the file is whole.
    confirms = true;
    ASSERT_TRUE(ui::tap(again->downloadBtn()));
    ASSERT_TRUE(ui::waitFor([&] { return title(again) == t("查看"); }, 10000, "the confirmed end"));
    EXPECT_TRUE(again->breakPointDownloadMgr()->isCompletion(record.downloadPath));
    // A manager created here has no download of its own, so the length it reports must have been
    // stored when the end was confirmed.
    EXPECT_EQ(QX_DonwloadManager().fileTotalLength(record.downloadPath), 1000u);
    ASSERT_TRUE(ui::tap(again->downloadBtn()));
    // The earlier taps opened nothing; only the tap on 查看 hands the file to the owner.
    EXPECT_EQ(owner_.opened.size(), 1);
}

// Runs on the test clock, so the 30 seconds pass without waiting: after 29 seconds of silence the
// row still reads 暂停, and one more second makes it fail.
TEST_F(RunResourcesCellTest, AStalledDownloadFailsAfter30SecondsAndCanBeContinued) {
    Clock::setNow(schedtest::at(2016, 10, 1, 9, 0));
    // The reply announces 5000 bytes, carries 1000 and leaves the connection open, so the row
    // meets silence and not an end.
    RawReplyServer server(RawReplyServer::reply200("Content-Length: 5000\r\n", QByteArray(1000, 's')), false);
    QX_RunResourcesCell *cell = courseRow(courseware(server.url("files/stalled.pdf"), "stalled.pdf"));
    ASSERT_TRUE(ui::tap(cell->downloadBtn()));
    // 1000 / 5000 = 0.2, measured against the length in the reply; the record's own size of 1000
    // would have given 1. The clock may move only after these bytes have arrived, since the
    // silence is counted from them.
    ASSERT_TRUE(ui::waitFor([&] { return cell->progressView()->progress() == 0.2; }, 5000, "the first 1000 bytes"));
    Clock::advance(29 * 1000);
    EXPECT_EQ(title(cell), t("暂停"));
    Clock::advance(1000);
    EXPECT_EQ(title(cell), t("继续"));
    EXPECT_TRUE(ui::visibleNotices().contains(t("下载失败！")));
}

// Tapping a courseware video asks the owner to play it and neither logs a download nor opens a
// document. A row with an empty address shows a notice, keeps its title and sends no request.
TEST_F(RunResourcesCellTest, VideosOpenThroughTheOwnerAndARowWithoutAddressSaysSo) {
    QX_RunResourcesCell *video = courseRow(courseware("http://127.0.0.1:9/files/v.mp4", t("演示.mp4")));
    ASSERT_TRUE(ui::tap(video->downloadBtn()));
    EXPECT_EQ(owner_.videos, QStringList{t("演示.mp4")});
    EXPECT_TRUE(owner_.logs.isEmpty());
    EXPECT_TRUE(owner_.opened.isEmpty());

    QX_RunResourcesCell *empty = courseRow(courseware(QString()));
    ASSERT_TRUE(ui::tap(empty->downloadBtn()));
    EXPECT_TRUE(ui::visibleNotices().contains(t("暂时无法下载！")));
    EXPECT_EQ(title(empty), t("下载"));
    EXPECT_TRUE(server_.requests().isEmpty());
}

// A row reused for another file while its download runs does not show that download; shown the
// downloading file again, it follows it.
TEST_F(RunResourcesCellTest, AReusedRowShowsOnlyTheDownloadOfItsFile) {
    QByteArray data(64 * 1024, 'm');
    LoopbackServer::FileServing slow;
    slow.chunkBytes = 1024;
    slow.chunkDelayMs = 15;
    server_.onFile(kCellFilesModule, "long.pdf", data, slow);
    const QString address = server_.moduleUrl(kCellFilesModule) + "long.pdf";
    QX_RunResourcesCell *cell = courseRow(courseware(address));
    ASSERT_TRUE(ui::tap(cell->downloadBtn()));
    ASSERT_TRUE(ui::waitFor([&] { return cell->progressView()->progress() > 0; }, 10000, "progress"));

    fill(cell, courseware("http://127.0.0.1:9/files/other.pdf"));
    EXPECT_EQ(title(cell), t("下载"));
    const int before = int(server_.requests().size());
    // The row's manager can still be asked about the first address while the row shows another
    // file. That it passes 0.3 proves the download really runs on during the checks below.
    ASSERT_TRUE(ui::waitFor([&] { return cell->breakPointDownloadMgr()->progress(address) > 0.3; }, 10000, "more bytes"));
    EXPECT_EQ(cell->progressView()->progress(), 0.0);
    EXPECT_FALSE(barShown(cell));
    // An unchanged count shows that reusing the row neither restarted the running download nor
    // began another on this server.
    EXPECT_EQ(int(server_.requests().size()), before);

    fill(cell, courseware(address));
    EXPECT_EQ(title(cell), t("暂停"));
    EXPECT_TRUE(barShown(cell));
    // The download was not interrupted by the reuse, so the row reaches 查看 without a further tap.
    ASSERT_TRUE(ui::waitFor([&] { return title(cell) == t("查看"); }, 20000, "complete"));
}

TEST(RunHomeworkCell, ShowsTheTitleAndTheDateOfAPresentUploadTime) {
    QX_RunHomeworkCell cell;
    cell.resize(375, 80);
    QX_RunResHomeworkEntity homework;
    homework.title = t("第一次作业");
    homework.uploadTime = "2016-09-05 08:30:00";
    // The cell is cleared before each filling, as for a reused row.
    cell.cleanCellSubViews();
    cell.setValueWithHomeworkEntity(homework);
    EXPECT_EQ(cell.homeworkNameLab()->text(), t("第一次作业"));
    EXPECT_EQ(cell.timeLab()->text(), "2016-09-05");
    EXPECT_FALSE(cell.categoryImgView()->pixmap().isNull());
    EXPECT_FALSE(cell.rightImgView()->pixmap().isNull());
    // A time of blanks only counts as absent. The label has to end up empty and must not keep the
    // date from the first filling.
    homework.uploadTime = "  ";
    cell.cleanCellSubViews();
    cell.setValueWithHomeworkEntity(homework);
    EXPECT_EQ(cell.timeLab()->text(), "");
}

// A list reloaded while a file downloads may hand that file to another row: the row carries on
// with the same download (one task, one request) instead of starting a second one into the file.
TEST_F(RunResourcesCellTest, AnotherRowShowingADownloadingFileCarriesOnWithIt) {
    QByteArray data(64 * 1024, 'n');
    // A repeating alphabet makes misplaced bytes visible: 1024 is not a multiple of 26, so a piece
    // written one chunk off would show shifted letters.
    for (int i = 0; i < data.size(); ++i) {
        data[i] = char('a' + i % 26);
    }
    LoopbackServer::FileServing slow;
    slow.chunkBytes = 1024;
    slow.chunkDelayMs = 10;
    server_.onFile(kCellFilesModule, "shared.pdf", data, slow);
    const QString address = server_.moduleUrl(kCellFilesModule) + "shared.pdf";
    QX_RunResourcesCell *first = courseRow(courseware(address));
    ASSERT_TRUE(ui::tap(first->downloadBtn()));
    ASSERT_TRUE(ui::waitFor([&] { return first->progressView()->progress() > 0; }, 10000, "progress"));
    // Kept to compare by pointer later, which tells the same task from a new one for the same
    // address.
    DownloadTask *task = first->breakPointDownloadMgr()->task();
    ASSERT_NE(task, nullptr);

    fill(first, courseware("http://127.0.0.1:9/files/other.pdf"));
    QX_RunResourcesCell *second = courseRow(courseware(address));
    // courseRow places each row at the top, so the second is moved below the first; otherwise they
    // would lie on each other.
    second->move(0, 100);
    EXPECT_EQ(title(second), t("暂停"));
    EXPECT_TRUE(barShown(second));
    EXPECT_EQ(second->breakPointDownloadMgr()->task(), task);
    // The task has one holder at a time: taking it up in the second row removes it from the first.
    EXPECT_EQ(first->breakPointDownloadMgr()->task(), nullptr);
    ASSERT_TRUE(ui::tap(second->downloadBtn()));
    EXPECT_EQ(title(second), t("继续"));
    // The pause acts on the original task, which shows that the second row controls it and does
    // not merely display its progress.
    EXPECT_EQ(task->state(), DownloadTask::State::Paused);
    ASSERT_TRUE(ui::tap(second->downloadBtn()));
    ASSERT_TRUE(ui::waitFor([&] { return title(second) == t("查看"); }, 20000, "complete"));
    QFile file(second->localPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), data);
    // The first row shows another file by now, so the completion must not change its title.
    EXPECT_EQ(title(first), t("下载"));
    // The only run from the start is the first one; the pause was continued from its bytes.
    const QList<TestServer::Request> requests = server_.requests(kCellFilesModule, "shared.pdf");
    ASSERT_GE(requests.size(), 2);
    EXPECT_NE(requests.last().header("Range"), "bytes=0-");
}
