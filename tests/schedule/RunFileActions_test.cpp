/*
 * Drives the detail screen of a scheduled event against a local test server and checks what
 * deletions, photo uploads, row taps and opened files do to the lists, the disk, the requests and
 * the notices. A test puts the server's replies in place, loads the screen with its courseware and
 * homework, calls an action on detail_ or taps a row, then waits for a request count, a list size
 * or a notice before it compares anything. Replies have to be registered before the action that
 * asks for them. Request counts grow through a test, so a reload is measured against a count taken
 * just before the action. The clock, the deployment settings, the module table and the desktop
 * opener are reached through static or shared access, so tests that change them affect more than
 * their own objects.
 */
#include "DetailTestSupport.h"

#include "core/QX_ModuleTable.h"
#include "core/ScrollDetailViewController.h"
#include "platform/foundation/DeploymentConfig.h"
#include "platform/share/DocumentInteractionController.h"
#include "platform/ui/Application.h"
#include "schedule/resources/QX_DonwloadManager.h"
#include "schedule/resources/QX_RunHomeworkController.h"
#include "tests/support/ReplyGate.h"
#include "tests/support/ScrollGestures.h"
#include "tests/support/TextFit.h"
#include "platform/ui/RefreshHeader.h"
#include "uikit/LTPhotoBrowser.h"

#include <QImage>
#include <QLabel>
#include <QUrlQuery>

#include <QDir>
#include <QFile>

using detailtest::DetailScreenTest;
using detailtest::kCoursewareEndpoint;
using detailtest::kModule;
using detailtest::occurrence;
using detailtest::period;
using schedtest::spin;

namespace {

const QString kFileActionsDeleteCourseware = QStringLiteral("deleteEventResource.json");
const QString kFileActionsDeleteHomework = QStringLiteral("deleteEventFileTitleInfo.json");
// Uploads go to a module of their own. Their replies are registered under this name and their
// requests read back with it, while the deletions and the attach use kModule.
const QString kFileActionsFileModule = QStringLiteral("lomira-file-common");
const QString kFileActionsUpload = QStringLiteral("appuploadfile.json");
const QString kFileActionsAttach = QStringLiteral("insertEventResource.json");

class RunFileActionsTest : public DetailScreenTest {
protected:
    // Opens the screen on a period owned by ownerId with three courseware files and two homework
    // titles. "10001" is also the accountId the screen sends with a deletion, so that owner is the
    // signed-in user, and "20002" makes the user a plain member. A failed ASSERT here returns from
    // this helper and not from the test that called it.
    void openTeaching(const QString &ownerId) {
        // The three replies are registered before showDetail, because the screen asks for them as
        // it loads.
        servePeriod(period(QStringLiteral("2"), ownerId));
        serveCourseware(3, QStringLiteral("http://127.0.0.1:9/files/x.pdf"));
        serveHomework(2);
        showDetail(occurrence(QStringLiteral("2")));
        ASSERT_TRUE(waitForLoad());
        // The courseware list is awaited by itself, since tests index into it right after this
        // call. Homework is not awaited here, so a test that needs it waits for it on its own.
        ASSERT_TRUE(ui::waitFor([&] { return view()->coursewareArr().size() == 3; }, 5000, "courseware"));
        spin();
    }
    // A downloaded copy of `address` in the download folder.
    static QString keepCopy(const QString &address) {
        // QFile::open creates a missing file but not a missing folder, so the folder has to come
        // first.
        QX_DonwloadManager().createCacheDirectory();
        // The path comes from the downloader's own mapping of an address to a file, so a test
        // needs no knowledge of how copies are named.
        const QString path = QX_DonwloadManager::localFilePath(address);
        // The file object is local, so it is flushed and closed on return and the copy is complete
        // on disk before the caller goes on.
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("pdf");
        return path;
    }
};

}  // namespace

// A manager's delete: the row goes only when the server agrees, with the downloaded copy; a
// refusal keeps the row and shows the server's text.
TEST_F(RunFileActionsTest, DeletingCoursewareWaitsForTheServer) {
    Clock::setNow(schedtest::at(2016, 9, 5, 8, 0));  // the notices run on the project's clock
    openTeaching(QStringLiteral("10001"));
    // Kept by value, because the row it came from is removed later and the entity is still needed
    // to check the request and the list.
    const QX_RunResourcesEntity second = view()->coursewareArr().at(1);
    const QString copy = keepCopy(second.downloadPath);

    server_.on(kModule, kFileActionsDeleteCourseware, QJsonObject{{"status", 0}, {"msg", "无权删除"}});
    detail_->delCourseWare(second, 1);
    ASSERT_TRUE(ui::waitFor([&] { return ui::visibleNotices().contains(t("无权删除")); }, 5000, "refusal"));
    // The refusal's notice is already showing, so the reply has been handled and a row or copy
    // removed by mistake would be missing by now.
    EXPECT_EQ(view()->coursewareArr().size(), 3);
    EXPECT_TRUE(QFile::exists(copy));
    // The first notice is let go before the second attempt, so the two attempts do not overlap on
    // screen.
    ASSERT_TRUE(letNoticeGo());

    // Registering the endpoint again replaces the refusal, so the same call with the same
    // arguments now succeeds.
    server_.on(kModule, kFileActionsDeleteCourseware, QJsonObject{{"status", 1}, {"msg", "ok"}});
    detail_->delCourseWare(second, 1);
    ASSERT_TRUE(ui::waitFor([&] { return view()->coursewareArr().size() == 2; }, 5000, "deleted"));
    // Two deletions have been sent by now, the refused one and this one, hence the last.
    const TestServer::Request sent = requestsTo(kFileActionsDeleteCourseware).last();
    EXPECT_EQ(sent.queryValue("accountId"), QStringLiteral("10001"));
    EXPECT_EQ(sent.queryValue("fileIds"), second.eventSourseId);
    EXPECT_FALSE(view()->coursewareArr().contains(second));
    EXPECT_FALSE(QFile::exists(copy));
    // The table is checked as well as the array behind it: the row must have left the screen too.
    EXPECT_EQ(list()->visibleCells().size(), 2);
}

// The list read again (a pull) while a file's deletion is on its way, with a new file on top:
// the deleted file's row goes from where it stands by then, and the others stay.
TEST_F(RunFileActionsTest, AFileDeletedWhileTheListIsReadAgainLeavesFromWhereItStands) {
    openTeaching(QStringLiteral("10001"));
    const QX_RunResourcesEntity second = view()->coursewareArr().at(1);
    // Shared, because the reply handlers keep the gate inside server_, which belongs to the
    // fixture and outlives this function.
    auto gate = std::make_shared<ReplyGate>();
    // Both replies are held before either request goes out, so the test alone decides which answer
    // arrives first.
    gate->hold(QStringLiteral("list"));
    gate->hold(QStringLiteral("delete"));
    // The wait happens inside the handler, so the request is already counted while its answer is
    // still held back. The waits below rely on that.
    server_.on(kModule, detailtest::kCoursewareEndpoint, [gate](const TestServer::Request &) {
        gate->waitWhileHeld(QStringLiteral("list"));
        // File 9 comes first, which pushes the three known files down by one: file 2 moves from
        // row 1 to row 2.
        QJsonArray list{detailtest::courseware(9, QStringLiteral("http://127.0.0.1:9/files/new.pdf"))};
        for (int i = 1; i <= 3; ++i) {
            list.append(detailtest::courseware(i, QStringLiteral("http://127.0.0.1:9/files/x.pdf?n=%1").arg(i)));
        }
        return schedtest::jsonReply({{"status", 1},
                                     {"page", QJsonObject{{"pageNo", 1}, {"pageCount", 1}}},
                                     {"data", QJsonObject{{"list", list}}}});
    });
    server_.on(kModule, kFileActionsDeleteCourseware, heldReply(gate, QStringLiteral("delete"), R"({"status":1})"));
    // Opening the screen has already read the list, so the pull is recognised by one request more
    // than this count.
    const int listed = int(requestsTo(detailtest::kCoursewareEndpoint).size());
    list()->setContentOffset(QPoint(0, 0));
    // The drag starts from the top of the list and goes 20 past the full height of the refresh
    // header, far enough to set off the refresh.
    ui::dragScrollView(list(), QPoint(0, -RefreshHeader::kHeight - 20));
    ASSERT_TRUE(ui::waitFor([&] { return requestsTo(detailtest::kCoursewareEndpoint).size() == listed + 1; }, 5000,
                            "the list asked again"));
    // Row 1 is right at the moment of this call but stale by the time the server answers.
    detail_->delCourseWare(second, 1);
    ASSERT_TRUE(ui::waitFor([&] { return requestsTo(kFileActionsDeleteCourseware).size() == 1; }, 5000, "delete"));

    // The new list must be in place before the deletion is answered. The other order would be an
    // ordinary deletion from an unchanged list.
    gate->release(QStringLiteral("list"));
    ASSERT_TRUE(ui::waitFor([&] { return view()->coursewareArr().size() == 4; }, 5000, "the new list"));
    gate->release(QStringLiteral("delete"));
    // The deletion's answer has to be dealt with before the names are read, or the list would
    // still hold four files.
    ASSERT_TRUE(server_.waitUntilAllHandled());
    QStringList names;
    for (const QX_RunResourcesEntity &file : view()->coursewareArr()) {
        names << file.fileName;
    }
    // The list was 9, 1, 2, 3 when the answer came. Removing the remembered row 1 would take out
    // file 1 and leave 9, 2, 3; finding the file itself leaves 9, 1, 3.
    EXPECT_EQ(names, (QStringList{t("讲义9.pdf"), t("讲义1.pdf"), t("讲义3.pdf")}));
    EXPECT_EQ(list()->numberOfRows(0), 3);
}

// Homework is not taken out of the list in place as courseware is: after the server agrees, the
// screen asks for the homework list again, starting from page 1.
TEST_F(RunFileActionsTest, DeletingHomeworkReloadsItsFirstPage) {
    openTeaching(QStringLiteral("10001"));
    // openTeaching returns once the courseware is there, so the homework is awaited before its
    // first entry is read.
    ASSERT_TRUE(ui::waitFor([&] { return view()->homeWorkArr().size() == 2; }, 5000, "homework"));
    const QX_RunResHomeworkEntity first = view()->homeWorkArr().at(0);
    const int listed = int(requestsTo(detailtest::kHomeworkEndpoint).size());
    server_.on(kModule, kFileActionsDeleteHomework, QJsonObject{{"status", 1}});
    detail_->delHomework(first, 0);
    ASSERT_TRUE(ui::waitFor([&] { return requestsTo(detailtest::kHomeworkEndpoint).size() == listed + 1; }, 5000,
                            "reload"));
    EXPECT_EQ(requestsTo(kFileActionsDeleteHomework).at(0).queryValue("titleId"), first.titleId);
    EXPECT_EQ(requestsTo(detailtest::kHomeworkEndpoint).last().queryValue("pageNow"), QStringLiteral("1"));
}

// A member's swipe removes only the downloaded copy; without one the notice says so.
TEST_F(RunFileActionsTest, AMembersSwipeRemovesOnlyTheLocalCopy) {
    openTeaching(QStringLiteral("20002"));
    const QX_RunResourcesEntity first = view()->coursewareArr().at(0);
    const QString copy = keepCopy(first.downloadPath);
    detail_->_deleteLocalCoursewareResourceWith(first, 0, false);
    // Checked with no wait in between, so the copy has to be removed within the call itself.
    EXPECT_FALSE(QFile::exists(copy));
    EXPECT_EQ(view()->coursewareArr().size(), 3);
    EXPECT_TRUE(requestsTo(kFileActionsDeleteCourseware).isEmpty());
    // Events get a chance to run first, so a notice queued by the call would show up here. A
    // successful removal is silent.
    spin();
    EXPECT_TRUE(ui::visibleNotices().isEmpty());

    // The same call again, now that the copy is gone, takes the path that reports a missing file.
    detail_->_deleteLocalCoursewareResourceWith(first, 0, false);
    EXPECT_TRUE(ui::waitFor([] { return ui::visibleNotices().contains(t("下载的文件不存在！")); }, 5000, "missing"));
    EXPECT_EQ(view()->coursewareArr().size(), 3);
}

// Three photos: three uploads, one of them failing; the failure is reported, the two that
// succeeded are attached in one request with their values in reply order, and the list reloads.
TEST_F(RunFileActionsTest, PhotoUploadsAttachTheOnesThatSucceeded) {
    // Both modules are pointed at the test server before the screen opens, so uploads under the
    // second module reach it as well.
    QX_ModuleTable::Table table;
    table.insert(kModule, server_.moduleUrl(kModule));
    table.insert(kFileActionsFileModule, server_.moduleUrl(kFileActionsFileModule));
    ASSERT_TRUE(QX_ModuleTable::write(table));
    openTeaching(QStringLiteral("10001"));
    // The outcome hangs on the file name and not on the order of arrival, so whichever upload
    // comes first, "bad.jpg" is the one refused and the other two succeed.
    server_.on(kFileActionsFileModule, kFileActionsUpload, [](const TestServer::Request &request) {
        const LoopbackServer::Part *file = request.part(QStringLiteral("file"));
        const QString name = file ? file->fileName : QString();
        if (name.startsWith(QStringLiteral("bad"))) {
            return schedtest::jsonReply({{"status", 0}, {"msg", "too big"}});
        }
        // The name is echoed in both fileName and filePath, which lets the test tell later whether
        // the two values of one photo stayed together. The size is that of the received bytes:
        // "aaa" gives "3" and "c" gives "1".
        return schedtest::jsonReply({{"status", 1},
                                     {"data", QJsonObject{{"fileName", name},
                                                          {"filePath", QStringLiteral("/f/") + name},
                                                          {"fileSize", QString::number(file->data.size())}}}});
    });
    server_.on(kModule, kFileActionsAttach, QJsonObject{{"status", 1}});
    const int listed = int(requestsTo(kCoursewareEndpoint).size());
    // The failing photo stands between two good ones, so a failure that stopped the batch would
    // lose the third.
    detail_->getImageArray({QX_PhotoDataModel{"aaa", "20160905102000.jpg"}, QX_PhotoDataModel{"bb", "bad.jpg"},
                            QX_PhotoDataModel{"c", "20160905102001.jpg"}});
    ASSERT_TRUE(ui::waitFor([&] { return server_.requests(kFileActionsFileModule, kFileActionsUpload).size() == 3; },
                            5000, "uploads"));
    // One attach is expected for the whole batch, sent once the uploads have been answered, and
    // the reload follows it.
    ASSERT_TRUE(ui::waitFor([&] { return requestsTo(kFileActionsAttach).size() == 1; }, 5000, "attach"));
    ASSERT_TRUE(ui::waitFor([&] { return int(requestsTo(kCoursewareEndpoint).size()) == listed + 1; }, 5000,
                            "reload"));
    // Further rounds of events give a stray second attach or a repeated upload time to appear,
    // which the counts at the end of the test would catch.
    spin(8);
    EXPECT_FALSE(schedtest::stillLoading(detail_));
    const TestServer::Request upload = server_.requests(kFileActionsFileModule, kFileActionsUpload).at(0);
    EXPECT_EQ(upload.value("projectName"), QStringLiteral("schedule"));
    EXPECT_EQ(upload.value("fileType"), QStringLiteral("courseware"));
    const TestServer::Request attach = requestsTo(kFileActionsAttach).at(0);
    // The uploads may be answered in any order, so the paths are looked up by content and not by
    // position.
    const QStringList paths = attach.formValue("filePath").split(',');
    EXPECT_EQ(paths.size(), 2);
    EXPECT_TRUE(paths.contains(QStringLiteral("/f/20160905102000.jpg")));
    EXPECT_TRUE(paths.contains(QStringLiteral("/f/20160905102001.jpg")));
    const QStringList names = attach.formValue("fileName").split(',');
    // An ASSERT, because the next check reads the first entry of both lists.
    ASSERT_EQ(names.size(), 2);
    // Server-side values are matched by position. If the first name is 20160905102001.jpg, the
    // first path has to be /f/20160905102001.jpg and not that of the other photo.
    EXPECT_EQ(QStringLiteral("/f/") + names[0], paths[0]) << "values joined in the same reply order";
    EXPECT_EQ(attach.formValue("isShare"), QStringLiteral("0"));
    EXPECT_EQ(attach.formValue("eventId"), QStringLiteral("501"));
    EXPECT_EQ(server_.requests(kFileActionsFileModule, kFileActionsUpload).size(), 3);
    EXPECT_EQ(requestsTo(kFileActionsAttach).size(), 1);
}

// An attach the server refuses says why in its words (a blank refusal or a lost request says
// "网络错误！"), and the list is not read again.
TEST_F(RunFileActionsTest, ARefusedAttachSaysTheServersWords) {
    // The clock is set by hand so that the notice of each round can be aged away at the end of it.
    Clock::setNow(schedtest::at(2016, 9, 5, 8, 0));
    QX_ModuleTable::Table table;
    table.insert(kModule, server_.moduleUrl(kModule));
    table.insert(kFileActionsFileModule, server_.moduleUrl(kFileActionsFileModule));
    ASSERT_TRUE(QX_ModuleTable::write(table));
    openTeaching(QStringLiteral("10001"));
    // The upload succeeds in each round, which leaves the attach reply as the one thing that
    // varies.
    server_.on(kFileActionsFileModule, kFileActionsUpload,
               QJsonObject{{"status", 1}, {"data", QJsonObject{{"fileName", "a.jpg"}, {"filePath", "/f/a.jpg"}, {"fileSize", "1"}}}});
    // One reply to the attach, with its HTTP status, and the notice it must lead to. The first
    // field names the round in a failure message.
    struct Case {
        const char *what;
        QByteArray reply;
        int http;
        const char *notice;
    };
    const Case cases[] = {{"refused", R"({"status":0,"msg":"只有创建者可以添加资源"})", 200, "只有创建者可以添加资源"},
                          {"refused without words", R"({"status":0})", 200, "网络错误！"},
                          {"lost", "oops", 500, "网络错误！"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        server_.on(kModule, kFileActionsAttach, c.reply, c.http);
        const int listed = int(requestsTo(kCoursewareEndpoint).size());
        // Requests pile up over the rounds, so both counts are taken afresh before each one.
        const int attached = int(requestsTo(kFileActionsAttach).size());
        detail_->getImageArray({QX_PhotoDataModel{"aaa", "20160905102000.jpg"}});
        ASSERT_TRUE(ui::waitFor([&] { return int(requestsTo(kFileActionsAttach).size()) == attached + 1; }, 5000, "attach"));
        ASSERT_TRUE(ui::waitFor([] { return !ui::visibleNotices().isEmpty(); }, 5000, "notice"));
        // The whole list is compared, so the round must show exactly this one notice and none left
        // from the round before.
        EXPECT_EQ(ui::visibleNotices(), QStringList{t(c.notice)});
        // With no request still open, a reload set off by the refusal would have been counted by
        // now.
        ASSERT_TRUE(server_.waitUntilAllHandled());
        EXPECT_EQ(int(requestsTo(kCoursewareEndpoint).size()), listed);
        // Moves the clock on so the notice goes. Were it still there, the next round's wait would
        // end at once on the old text.
        Clock::advance(2000);
        spin();
    }
}

// A tapped courseware document opens the preview page with the file's address and logs the use
// with type "1"; the logged use refreshes the list. A tapped homework title opens its homework
// screen in view mode.
TEST_F(RunFileActionsTest, TappedRowsOpenByKindOrTheirHomework) {
    // The address of the preview page is built from these settings, so they are set before the row
    // is tapped and reset once the page has been checked.
    DeploymentConfig::setValue(DeploymentConfig::kPreviewHost, QStringLiteral("https://preview.example.com/op/view.aspx"));
    DeploymentConfig::setValue(DeploymentConfig::kPreviewCustomer, QStringLiteral("4821"));
    server_.on(kModule, detailtest::kLogEndpoint, QJsonObject{{"status", 1}});
    openTeaching(QStringLiteral("10001"));
    const QX_RunResourcesEntity first = view()->coursewareArr().at(0);
    const int listed = int(requestsTo(kCoursewareEndpoint).size());
    ASSERT_TRUE(ui::tap(list()->cellForRow(IndexPath{0, 0})));
    ASSERT_TRUE(ui::waitFor([&] { return qobject_cast<ScrollDetailViewController *>(nav_->topViewController()); },
                            5000, "preview page"));
    auto *page = qobject_cast<ScrollDetailViewController *>(nav_->topViewController());
    EXPECT_EQ(page->navigationTitle(), first.fileName);
    // The query is taken still encoded, because the file's address is itself a value inside it.
    // Decoding the whole first would let a "?" or "&" of that address break the pairs apart; furl
    // alone is decoded below.
    const QUrlQuery query(QUrl(page->webViewUrl()).query(QUrl::FullyEncoded));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("i")), QStringLiteral("4821"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("furl"), QUrl::FullyDecoded), first.downloadPath);
    ASSERT_TRUE(ui::waitFor([&] { return requestsTo(detailtest::kLogEndpoint).size() == 1; }, 5000, "log"));
    const TestServer::Request logged = requestsTo(detailtest::kLogEndpoint).at(0);
    EXPECT_EQ(logged.formValue("fileId"), first.eventSourseId);
    EXPECT_EQ(logged.formValue("operateType"), QStringLiteral("1"));
    EXPECT_TRUE(ui::waitFor([&] { return int(requestsTo(kCoursewareEndpoint).size()) == listed + 1; }, 5000,
                            "refresh after the log"));
    nav_->popViewController(false);
    spin();
    DeploymentConfig::reset();

    // The same table serves both tabs, so after this tap its row 1 stands for the second homework
    // title and no longer for a file.
    ASSERT_TRUE(ui::tap(QStringLiteral("tabButton31")));
    ASSERT_TRUE(ui::waitFor([&] { return view()->homeWorkArr().size() == 2; }, 5000, "homework"));
    spin();
    ASSERT_TRUE(ui::tap(list()->cellForRow(IndexPath{0, 1})));
    ASSERT_TRUE(ui::waitFor([] { return ui::topViewControllerAs<QX_RunHomeworkController>() != nullptr; }, 5000,
                            "homework screen"));
    QX_RunHomeworkController *homework = ui::topViewControllerAs<QX_RunHomeworkController>();
    // Two separate things: the user manages this event, having opened it as its owner, yet a tap
    // on a title still opens the screen without editing.
    EXPECT_FALSE(homework->canEditing());
    EXPECT_TRUE(homework->isManger());
    EXPECT_EQ(homework->homeworkEntity().titleId, view()->homeWorkArr().at(1).titleId);
    EXPECT_EQ(homework->eventId(), QStringLiteral("501"));
}

// A file's name is someone else's text: the document page it opens in and the menu that hands a
// downloaded one to another application are titled with it without the characters that steer its
// direction (an override would show "合同\u202Excod.pdf" as "合同fdp.docx"), isolated, whole.
TEST_F(RunFileActionsTest, AFilesNameTitlesItsPageAndMenuWithoutDirectionControls) {
    struct Case {
        QString name;
        QString drawn;  // left to right, as it stands
    };
    // In the first name the override is dropped and the remaining letters stand in their stored
    // order, xcod.pdf. The second loses its isolates and begins with an Arabic word, so it runs
    // from right to left: the word is at the right end and pdf comes out leftmost.
    const Case cases[] = {
        {t("合同\u202Excod.pdf"), t("合同xcod.pdf")},
        {t("\u2067تقرير\u2069 2.pdf"), t("pdf.2 ريرقت")},
    };
    DeploymentConfig::setValue(DeploymentConfig::kPreviewHost, QStringLiteral("https://preview.example.com/op/view.aspx"));
    server_.on(kModule, detailtest::kLogEndpoint, QJsonObject{{"status", 1}});
    // The screen is set up step by step here instead of through openTeaching, because the files
    // need names of their own.
    servePeriod(period(QStringLiteral("2"), QStringLiteral("10001")));
    server_.on(kModule, kCoursewareEndpoint, [&cases](const TestServer::Request &) {
        QJsonArray list;
        for (const Case &c : cases) {
            // Rows are numbered from 1 and follow the order of the cases, so row n of the table
            // shows cases[n] in the loop below.
            QJsonObject row = detailtest::courseware(int(list.size()) + 1, QStringLiteral("http://127.0.0.1:9/files/x.pdf"));
            row.insert("fileName", c.name);
            list.append(row);
        }
        return schedtest::jsonReply({{"status", 1},
                                     {"page", QJsonObject{{"pageNo", 1}, {"pageCount", 1}}},
                                     {"data", QJsonObject{{"list", list}}}});
    });
    serveHomework(0);
    showDetail(occurrence(QStringLiteral("2")));
    ASSERT_TRUE(waitForLoad());
    ASSERT_TRUE(ui::waitFor([&] { return view()->coursewareArr().size() == 2; }, 5000, "courseware"));
    spin();
    // Stands in for the desktop, so no real application is started by a file handed over here.
    Application::shared().setDesktopOpener([](const QUrl &) { return true; });
    // One copy serves both rounds: the menu takes its title from the name passed along with the
    // path, not from the path.
    const QString document = keepCopy(QStringLiteral("http://127.0.0.1:9/files/plan.docx"));
    for (int row = 0; row < 2; ++row) {
        const Case &c = cases[row];
        SCOPED_TRACE(c.drawn.toStdString());
        ASSERT_TRUE(ui::tap(list()->cellForRow(IndexPath{0, row})));
        ASSERT_TRUE(ui::waitFor([&] { return qobject_cast<ScrollDetailViewController *>(nav_->topViewController()); },
                                5000, "preview page"));
        spin();
        auto *title = nav_->topViewController()->findChild<QLabel *>(QStringLiteral("titleLab"));
        ASSERT_NE(title, nullptr);
        // Compares the letters as they are placed on screen. The stored text could look right
        // while a control character still turned the drawing around.
        EXPECT_EQ(ui::drawnLeftToRight(title), c.drawn);
        EXPECT_EQ(ui::textFitProblems(), QStringList());
        nav_->popViewController(false);
        spin();

        detail_->openDocumentWithPath(document, c.name);
        ASSERT_TRUE(ui::waitFor([] { return ui::readAlert().present; }, 5000, "menu"));
        spin();
        auto *menuTitle = ui::visibleAlert()->findChild<QLabel *>(QStringLiteral("alertTitle"));
        ASSERT_NE(menuTitle, nullptr);
        EXPECT_EQ(ui::drawnLeftToRight(menuTitle), c.drawn);
        EXPECT_EQ(ui::textFitProblems(), QStringList());
        ASSERT_TRUE(ui::tapAlertAction(t("取消")));
        // The menu has to be gone before the next round, whose wait would otherwise be met by this
        // one.
        ASSERT_TRUE(ui::waitFor([] { return !ui::readAlert().present; }, 5000, "menu closed"));
    }
    DeploymentConfig::reset();
}

// A downloaded picture opens in the preview; any other file in the menu that hands it to
// another application. The photo browser shows the pictures it is given from the given one.
TEST_F(RunFileActionsTest, DownloadedFilesGoToPreviewOrAnotherApplication) {
    openTeaching(QStringLiteral("10001"));
    // Records what would be handed to the desktop. The list only grows, so the second opening is
    // recognised by a size of 2.
    QList<QUrl> handed;
    Application::shared().setDesktopOpener([&handed](const QUrl &url) {
        handed << url;
        return true;
    });
    const QString document = keepCopy(QStringLiteral("http://127.0.0.1:9/files/plan.docx"));
    detail_->openDocumentWithPath(document, t("会议纪要.pdf"));
    ASSERT_NE(detail_->docController(), nullptr);
    EXPECT_EQ(detail_->docController()->lastShown(), DocumentInteractionController::Shown::OptionsMenu);
    EXPECT_EQ(detail_->docController()->optionsMenuRect().size(), QSize(1500, 40));
    ASSERT_TRUE(ui::waitFor([] { return ui::readAlert().present; }, 5000, "menu"));
    EXPECT_EQ(ui::readAlert().title, t("会议纪要.pdf")) << "the name the user knows, not the copy's hash";
    ASSERT_TRUE(ui::tapAlertAction(t("用其他应用打开")));
    ASSERT_EQ(handed.size(), 1);
    // The copy on disk is handed over, not the address it was downloaded from nor the name shown
    // in the menu.
    EXPECT_EQ(handed.at(0), QUrl::fromLocalFile(document));
    // A file that was taken closes the menu and brings up no further alert, unlike the refusal
    // below.
    spin();
    EXPECT_FALSE(ui::readAlert().present);

    // No application on the desktop opens the file: the user is told so.
    Application::shared().setDesktopOpener([&handed](const QUrl &url) {
        handed << url;
        // False reports that no application took the file, which leads to the alert checked next.
        return false;
    });
    detail_->openDocumentWithPath(document, t("会议纪要.pdf"));
    ASSERT_TRUE(ui::waitFor([] { return ui::readAlert().present; }, 5000, "menu"));
    ASSERT_TRUE(ui::tapAlertAction(t("用其他应用打开")));
    ASSERT_TRUE(ui::waitFor([] { return ui::readAlert().message == t("没有可以打开此文件的应用"); }, 5000,
                            "the notice that nothing opens it"));
    EXPECT_EQ(ui::readAlert().title, t("会议纪要.pdf"));
    EXPECT_EQ(handed.size(), 2);
    ASSERT_TRUE(ui::tapAlertAction(t("好")));
    EXPECT_TRUE(ui::waitFor([] { return !ui::readAlert().present; }, 5000, "notice closed"));

    QX_DonwloadManager().createCacheDirectory();
    const QString picture = QX_DonwloadManager::localFilePath(QStringLiteral("http://127.0.0.1:9/files/board.png"));
    // A real PNG is written, so the preview has a picture to load and not just a file name.
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(picture, "PNG"));
    detail_->openDocumentWithPath(picture, t("黑板.png"));
    EXPECT_EQ(detail_->docController()->lastShown(), DocumentInteractionController::Shown::Preview);
    ASSERT_TRUE(ui::waitFor([] { return ui::find<QWidget>(QStringLiteral("documentPreview")) != nullptr; }, 5000,
                            "preview"));
    ASSERT_TRUE(ui::tap(QStringLiteral("documentPreviewDone")));
    EXPECT_TRUE(ui::waitFor([] { return ui::find<QWidget>(QStringLiteral("documentPreview")) == nullptr; }, 5000,
                            "preview closed"));
    // The opener refers to the local list of addresses, so it is replaced while that list still
    // exists.
    Application::shared().setDesktopOpener({});

    // The index counts from zero, so 1 starts the browser on b.jpg, the second of the two
    // pictures.
    detail_->browseActImgs({QStringLiteral("http://127.0.0.1:9/a.jpg"), QStringLiteral("http://127.0.0.1:9/b.jpg")}, 1);
    spin();
    const QList<LTPhotoBrowser *> browsers = ui::findAll<LTPhotoBrowser>();
    ASSERT_EQ(browsers.size(), 1);
    EXPECT_EQ(browsers.at(0)->imageCount(), 2);
    EXPECT_EQ(browsers.at(0)->currentImageIndex(), 1);
    browsers.at(0)->close();
    spin();

    detail_->remindUser();
    EXPECT_TRUE(ui::waitFor([] { return ui::visibleNotices().contains(t("您不能删除该资源！")); }, 5000, "remind"));
}
