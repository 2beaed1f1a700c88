#include "DetailTestSupport.h"
#include "LoadFailure.h"

#include "core/QX_ModuleTable.h"
#include "core/ScrollDetailViewController.h"
#include "platform/foundation/DeploymentConfig.h"
#include "platform/media/PhotoAlbum.h"
#include "platform/ui/AlertController.h"
#include "schedule/resources/QX_DonwloadManager.h"
#include "schedule/resources/QX_DownloadSizeStore.h"
#include "schedule/resources/QX_RunCreatHomeworkView.h"
#include "schedule/resources/QX_RunHomeworkController.h"
#include "schedule/resources/QX_RunResourcesCell.h"
#include "uikit/UITableView_EmptyData.h"
#include "TextFit.h"
#include "AlbumFiles.h"

#include <QAbstractButton>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QScrollBar>
#include <QTextEdit>

using detailtest::DetailScreenTest;
using detailtest::kHomeworkEndpoint;
using detailtest::kModule;
using detailtest::occurrence;
using detailtest::period;
using schedtest::spin;

namespace {

const QString kHomeworkFileModule = QStringLiteral("lomira-file-common");
const QString kHomeworkUpload = QStringLiteral("appuploadfile.json");
const QString kHomeworkPublish = QStringLiteral("insertEventFileTitleInfo.json");
const QString kHomeworkFiles = QStringLiteral("queryEventFileHomeworkList.json");
const QString kHomeworkDeleteFile = QStringLiteral("deleteEventResource.json");

QJsonObject homeworkTestFile(int index) {
    return QJsonObject{{"fileName", QStringLiteral("答案%1.pdf").arg(index)},
                       {"filePath", QStringLiteral("http://127.0.0.1:9/hw/answer%1.pdf").arg(index)},
                       {"fileSize", "2048"},
                       {"fileId", 900 + index},
                       {"uploadTime", "2016-09-07 09:00:00"},
                       {"browseCnt", "3"},
                       {"downloadCnt", "1"}};
}

// The pixels a text box's thin indicator draws as it shows now (none while it is hidden or faded).
int indicatorInk(QAbstractScrollArea *box) {
    QScrollBar *bar = box->verticalScrollBar();
    QImage shown(bar->size(), QImage::Format_ARGB32_Premultiplied);
    shown.fill(Qt::transparent);
    bar->render(&shown, QPoint(), QRegion(), QWidget::DrawChildren);
    int ink = 0;
    for (int x = 0; x < shown.width(); ++x) {
        for (int y = 0; y < shown.height(); ++y) {
            ink += qAlpha(shown.pixel(x, y)) > 0 ? 1 : 0;
        }
    }
    return ink;
}

class RunHomeworkTest : public DetailScreenTest {
protected:
    void SetUp() override {
        DetailScreenTest::SetUp();
        QX_ModuleTable::Table table;
        table.insert(kModule, server_.moduleUrl(kModule));
        table.insert(kHomeworkFileModule, server_.moduleUrl(kHomeworkFileModule));
        ASSERT_TRUE(QX_ModuleTable::write(table));
    }
    void TearDown() override {
        PhotoAlbum::setSource({});
        DetailScreenTest::TearDown();
    }
    // The detail of a teaching event on its homework tab.
    void openHomeworkTab(const QString &ownerId) {
        servePeriod(period(QStringLiteral("2"), ownerId));
        serveCourseware(1);
        serveHomework(2);
        showDetail(occurrence(QStringLiteral("2")));
        ASSERT_TRUE(waitForLoad());
        ASSERT_TRUE(ui::tap(QStringLiteral("tabButton31")));
        ASSERT_TRUE(ui::waitFor([&] { return view()->homeWorkArr().size() == 2; }, 5000, "homework"));
        spin();
    }
    QX_RunHomeworkController *publishScreen() {
        openHomeworkTab(QStringLiteral("10001"));
        EXPECT_TRUE(ui::tap(QStringLiteral("addMoreBtn")));
        EXPECT_TRUE(ui::waitFor([] { return ui::topViewControllerAs<QX_RunHomeworkController>() != nullptr; }, 5000,
                                "publish screen"));
        spin();
        return ui::topViewControllerAs<QX_RunHomeworkController>();
    }
    QX_RunHomeworkController *viewScreen(const QString &ownerId, int files) {
        server_.on(kModule, kHomeworkFiles, [files](const TestServer::Request &) {
            QJsonArray list;
            for (int i = 1; i <= files; ++i) {
                list.append(homeworkTestFile(i));
            }
            return schedtest::jsonReply({{"status", 1}, {"data", list}});
        });
        openHomeworkTab(ownerId);
        EXPECT_TRUE(ui::tap(list()->cellForRow(IndexPath{0, 0})));
        EXPECT_TRUE(ui::waitFor([] { return ui::topViewControllerAs<QX_RunHomeworkController>() != nullptr; }, 5000,
                                "view screen"));
        QX_RunHomeworkController *screen = ui::topViewControllerAs<QX_RunHomeworkController>();
        EXPECT_TRUE(ui::waitFor([&] { return screen->homeworkView()->homeworkFileArr().size() == files; }, 5000,
                                "files"));
        spin();
        return screen;
    }
    static QString localCopyOf(const QString &filePath) {
        return QX_DonwloadManager::localFilePath(QX_RunResourcesCell::escapedAddress(filePath));
    }
};

}  // namespace

// The publish form from the detail's homework tab: the name keeps 15 characters, the description
// 300; "选择文件" without a name asks for one; a blank title sends nothing; a publish without files
// sends empty file fields and a blank description as an empty text, tells the detail and closes.
TEST_F(RunHomeworkTest, PublishFormLimitsAndPublishing) {
    Clock::setNow(schedtest::at(2016, 9, 5, 8, 0));  // the notices run on the project's clock
    QX_RunHomeworkController *screen = publishScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(ui::visibleTexts().contains(t("发布作业")));
    EXPECT_TRUE(ui::visibleTexts().contains(t("选择文件")));
    EXPECT_EQ(screen->eventId(), QStringLiteral("501"));
    QLineEdit *name = screen->homeworkView()->publistHomeworkNameTf();
    QTextEdit *description = screen->homeworkView()->pulistDiscriptionTextView();

    ASSERT_TRUE(ui::tap(QStringLiteral("selectHomeworkFile")));
    EXPECT_TRUE(ui::waitFor([] { return ui::visibleNotices().contains(t("请先填写作业名称")); }, 5000, "name first"));
    EXPECT_EQ(ui::visibleAlert(), nullptr);

    ASSERT_TRUE(ui::type(name, QStringLiteral("第一章习题第二节第三部分练习题目")));
    EXPECT_EQ(name->text(), QStringLiteral("第一章习题第二节第三部分练习题"));
    const QString exact(300, QLatin1Char('a'));
    description->setPlainText(exact);
    EXPECT_EQ(description->toPlainText(), exact);
    ASSERT_TRUE(ui::type(description, QStringLiteral("bc")));
    EXPECT_EQ(description->toPlainText().size(), 300);
    ui::screenshot(QStringLiteral("homework-form"));

    // A title of blanks is no title.
    name->setText(QStringLiteral("   "));
    description->setPlainText(QStringLiteral("   "));
    ASSERT_TRUE(letNoticeGo());
    ASSERT_TRUE(ui::tap(t("完成")));
    EXPECT_TRUE(ui::waitFor([] { return ui::visibleNotices().contains(t("标题不能为空")); }, 5000, "blank title"));
    EXPECT_TRUE(requestsTo(kHomeworkPublish).isEmpty());

    server_.on(kModule, kHomeworkPublish, QJsonObject{{"status", 1}, {"msg", "ok"}});
    const int listed = int(requestsTo(kHomeworkEndpoint).size());
    name->setText(QStringLiteral(" 习题一 "));
    ASSERT_TRUE(ui::tap(t("完成")));
    ASSERT_TRUE(ui::waitFor([&] { return requestsTo(kHomeworkPublish).size() == 1; }, 5000, "publish"));
    const TestServer::Request sent = requestsTo(kHomeworkPublish).at(0);
    EXPECT_EQ(sent.formValue("accountId"), QStringLiteral("10001"));
    EXPECT_EQ(sent.formValue("eventId"), QStringLiteral("501"));
    EXPECT_EQ(sent.formValue("title"), QStringLiteral(" 习题一 "));
    EXPECT_EQ(sent.formValue("description"), QString());
    for (const char *field : {"fileName", "fileSize", "filePath"}) {
        EXPECT_EQ(sent.formValue(QString::fromLatin1(field)), QString()) << field;
    }
    EXPECT_EQ(sent.formValue("isShare"), QStringLiteral("0"));
    // The detail hears of it and lists its homework from page 1; the form is gone.
    ASSERT_TRUE(ui::waitFor([&] { return int(requestsTo(kHomeworkEndpoint).size()) > listed; }, 5000, "reload"));
    EXPECT_EQ(requestsTo(kHomeworkEndpoint).last().queryValue("pageNow"), QStringLiteral("1"));
    EXPECT_TRUE(ui::waitFor([&] { return ui::topViewController() == detail_; }, 5000, "popped"));
}

// Photos from the album: one upload per photo, one of them refused. The refusal is reported, the
// two others join the form, each kept in the download folder with its size so that its row finds
// it complete; publishing sends them. A photo uploaded here goes from the form without a request.
TEST_F(RunHomeworkTest, PhotoUploadsJoinTheFormAndAreKeptLocally) {
    Clock::setNow(schedtest::at(2016, 9, 7, 23, 30));  // a date that is not the machine's
    QX_RunHomeworkController *screen = publishScreen();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(ui::type(screen->homeworkView()->publistHomeworkNameTf(), QStringLiteral("实验报告")));
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    PhotoAlbum::setSource(ui::choosing({picture, picture, picture}));
    // The album names photos by the time they were picked; the second one is refused by name.
    auto named = std::make_shared<std::atomic<int>>(0);
    server_.on(kHomeworkFileModule, kHomeworkUpload, [named](const TestServer::Request &request) {
        const LoopbackServer::Part *file = request.part(QStringLiteral("file"));
        const int number = ++*named;
        const QString name = QStringLiteral("p%1.jpg").arg(number);
        if (number == 2) {
            return schedtest::jsonReply({{"status", 0}, {"msg", "too big"}});
        }
        return schedtest::jsonReply({{"status", 1},
                                     {"data", QJsonObject{{"fileName", name},
                                                          {"filePath", QStringLiteral("upload/hw/") + name},
                                                          {"fileSize", QString::number(file ? file->data.size() : 0)}}}});
    });
    ASSERT_TRUE(ui::tap(QStringLiteral("selectHomeworkFile")));
    ASSERT_TRUE(ui::waitFor([] { return ui::readAlert().present; }, 5000, "sheet"));
    EXPECT_EQ(ui::readAlert().actions, (QStringList{t("拍照"), t("照片"), t("取消")}));
    ASSERT_TRUE(ui::tapAlertAction(t("照片")));
    ASSERT_TRUE(ui::waitFor([&] { return server_.requests(kHomeworkFileModule, kHomeworkUpload).size() == 3; }, 5000,
                            "uploads"));
    ASSERT_TRUE(ui::waitFor([&] { return screen->homeworkView()->homeworkFileArr().size() == 2; }, 5000, "rows"));
    EXPECT_TRUE(ui::waitFor([] { return ui::visibleNotices().contains(t("网络错误")); }, 5000, "failure shown"));
    spin(8);
    EXPECT_FALSE(schedtest::stillLoading(screen));
    const TestServer::Request upload = server_.requests(kHomeworkFileModule, kHomeworkUpload).at(0);
    EXPECT_EQ(upload.value("projectName"), QStringLiteral("schedule"));
    EXPECT_EQ(upload.value("fileType"), QStringLiteral("homework"));

    QX_DownloadSizeStore::flush();
    for (const QX_RunHomeworkFileEntity &file : screen->homeworkView()->homeworkFileArr()) {
        const QString copy = localCopyOf(file.filePath);
        EXPECT_TRUE(QFile::exists(copy)) << file.filePath.toStdString();
        EXPECT_EQ(QX_DownloadSizeStore::sizeOf(QX_DonwloadManager::cacheDirectory(), QFileInfo(copy).fileName()),
                  file.fileSize.toULongLong());
        EXPECT_TRUE(QX_DonwloadManager().isCompletion(copy));
    }
    ui::screenshot(QStringLiteral("homework-form-with-photos"));
    // A photo uploaded here is dated today, by the project's clock.
    auto *row = qobject_cast<QX_RunResourcesCell *>(screen->homeworkView()->homeworkTab()->cellForRow(IndexPath{0, 0}));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->timeLabel()->text(), "2016-09-07");

    // Deleting a photo uploaded here: no request, its row and its copy go.
    const QX_RunHomeworkFileEntity first = screen->homeworkView()->homeworkFileArr().at(0);
    TableView *table = screen->homeworkView()->homeworkTab();
    table->showSwipeActions(IndexPath{0, 0});
    ASSERT_TRUE(table->tapSwipeAction(t("删除")));
    spin();
    EXPECT_EQ(screen->homeworkView()->homeworkFileArr().size(), 1);
    EXPECT_FALSE(QFile::exists(localCopyOf(first.filePath)));
    EXPECT_TRUE(requestsTo(kHomeworkDeleteFile).isEmpty());

    // The photo left is read before 完成: the publish's answer closes the form and deletes it.
    const QX_RunHomeworkFileEntity kept = screen->homeworkView()->homeworkFileArr().value(0);
    server_.on(kModule, kHomeworkPublish, QJsonObject{{"status", 1}});
    ASSERT_TRUE(ui::tap(t("完成")));
    ASSERT_TRUE(ui::waitFor([&] { return requestsTo(kHomeworkPublish).size() == 1; }, 5000, "publish"));
    EXPECT_EQ(requestsTo(kHomeworkPublish).at(0).formValue("filePath"), kept.filePath);
    EXPECT_EQ(requestsTo(kHomeworkPublish).at(0).formValue("fileName"), kept.fileName);
    EXPECT_TRUE(ui::waitFor([&] { return ui::topViewController() == detail_; }, 5000, "popped"));
}

// View mode from a tapped homework row: the files of that homework, read-only inputs without a
// placeholder; a manager's delete waits for the server (a refusal keeps the row); a use written
// to the log lists the files again at the same scroll position.
TEST_F(RunHomeworkTest, ViewModeListsDeletesAndRelistsInPlace) {
    Clock::setNow(schedtest::at(2016, 9, 5, 8, 0));  // the notices run on the project's clock
    QX_RunHomeworkController *screen = viewScreen(QStringLiteral("10001"), 8);
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->isManger());
    EXPECT_TRUE(ui::visibleTexts().contains(t("作业1")));
    EXPECT_FALSE(ui::visibleTexts().contains(t("选择文件")));
    EXPECT_FALSE(screen->homeworkView()->placehoderLabel()->isVisible());
    EXPECT_FALSE(screen->homeworkView()->publistHomeworkNameTf()->isEnabled());
    EXPECT_TRUE(screen->homeworkView()->pulistDiscriptionTextView()->isReadOnly());
    const TestServer::Request listed = requestsTo(kHomeworkFiles).at(0);
    EXPECT_EQ(listed.queryValue("accountId"), QStringLiteral("10001"));
    EXPECT_EQ(listed.queryValue("eventId"), QStringLiteral("501"));
    EXPECT_EQ(listed.queryValue("titleId"), QStringLiteral("40"));
    ui::screenshot(QStringLiteral("homework-screen"));

    TableView *table = screen->homeworkView()->homeworkTab();
    server_.on(kModule, kHomeworkDeleteFile, QJsonObject{{"status", 0}, {"msg", "无权删除"}});
    table->showSwipeActions(IndexPath{0, 1});
    ASSERT_TRUE(table->tapSwipeAction(t("删除")));
    ASSERT_TRUE(ui::waitFor([] { return ui::visibleNotices().contains(t("无权删除")); }, 5000, "refused"));
    EXPECT_EQ(screen->homeworkView()->homeworkFileArr().size(), 8);
    EXPECT_EQ(requestsTo(kHomeworkDeleteFile).at(0).queryValue("fileIds"), QStringLiteral("902"));

    server_.on(kModule, kHomeworkDeleteFile, QJsonObject{{"status", 1}});
    table->showSwipeActions(IndexPath{0, 1});
    ASSERT_TRUE(table->tapSwipeAction(t("删除")));
    ASSERT_TRUE(ui::waitFor([&] { return screen->homeworkView()->homeworkFileArr().size() == 7; }, 5000, "deleted"));
    EXPECT_EQ(screen->homeworkView()->homeworkFileArr().at(1).fileId, QStringLiteral("903"));

    // A logged use: the list comes again and the table stays where it was.
    server_.on(kModule, detailtest::kLogEndpoint, QJsonObject{{"status", 1}});
    // An unsupported kind opens nothing and logs nothing.
    QX_RunHomeworkFileEntity archive = screen->homeworkView()->homeworkFileArr().at(0);
    archive.fileName = QStringLiteral("notes.rar");
    ASSERT_TRUE(letNoticeGo());
    screen->didSelectHomeworkResCellEntity(archive);
    EXPECT_TRUE(ui::waitFor([] { return ui::visibleNotices().contains(t("此格式暂不支持在线预览")); }, 5000, "rar"));
    EXPECT_TRUE(requestsTo(detailtest::kLogEndpoint).isEmpty());
    schedtest::scrollInStrokes(table, QPoint(0, 120));
    const QPoint offset = table->contentOffset();
    ASSERT_GT(offset.y(), 0);
    const int lists = int(requestsTo(kHomeworkFiles).size());
    screen->resHomeworkFileRecordCountWithFileId(QStringLiteral("901"), QStringLiteral("1"));
    ASSERT_TRUE(ui::waitFor([&] { return int(requestsTo(kHomeworkFiles).size()) == lists + 1; }, 5000, "relist"));
    ASSERT_TRUE(ui::waitFor([&] { return !screen->isRefresh(); }, 5000, "relisted"));
    EXPECT_EQ(table->contentOffset(), offset);
    EXPECT_EQ(requestsTo(detailtest::kLogEndpoint).at(0).formValue("operateType"), QStringLiteral("1"));
}

// A file list that did not come (HTTP 500, a refusal, a reply that is no JSON object) is not a
// blank homework nor one without files: its title and description show, the list says it failed,
// and a tap asks again and shows the files.
TEST_F(RunHomeworkTest, AFileListThatDidNotComeSaysSoAndATapAsksAgain) {
    Clock::setNow(schedtest::at(2016, 9, 5, 8, 0));
    for (const ui::FailedReply &c : ui::failedReplies()) {
        SCOPED_TRACE(c.what);
        server_.clearRequests();
        server_.on(kModule, kHomeworkFiles, c.body, c.http);
        openHomeworkTab(QStringLiteral("20002"));
        ASSERT_TRUE(ui::tap(list()->cellForRow(IndexPath{0, 0})));
        const QString notice = c.refusal ? t("不允许") : t("网络异常");
        ASSERT_TRUE(ui::waitFor([&] { return ui::visibleNotices().contains(notice); }, 5000, "notice"));
        QX_RunHomeworkController *screen = ui::topViewControllerAs<QX_RunHomeworkController>();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->homeworkView()->publistHomeworkNameTf()->text(), t("作业1"));
        QAbstractButton *failure = ui::shownListFailure(screen->homeworkView()->homeworkTab(), t("加载失败，点击重试"));
        ASSERT_NE(failure, nullptr);
        ui::screenshot(QStringLiteral("homework-files-failed"));
        ASSERT_TRUE(letNoticeGo());

        server_.on(kModule, kHomeworkFiles, QJsonObject{{"status", 1}, {"data", QJsonArray{homeworkTestFile(1)}}});
        ASSERT_TRUE(ui::tap(failure));
        ASSERT_TRUE(ui::waitFor([&] { return screen->homeworkView()->homeworkFileArr().size() == 1; }, 5000, "files"));
        EXPECT_EQ(UITableView_EmptyData::failureView(screen->homeworkView()->homeworkTab()), nullptr);
        EXPECT_EQ(requestsTo(kHomeworkFiles).size(), 2);
        EXPECT_EQ(screen->homeworkView()->publistHomeworkNameTf()->text(), t("作业1"));
        delete window_;
        window_ = nullptr;
        spin();
    }
}

// A member's swipe removes only the downloaded copy; the row stays, and without a copy the
// notice says so.
TEST_F(RunHomeworkTest, AMembersSwipeRemovesOnlyTheLocalCopy) {
    Clock::setNow(schedtest::at(2016, 9, 5, 8, 0));  // the notices run on the project's clock
    QX_RunHomeworkController *screen = viewScreen(QStringLiteral("20002"), 2);
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->isManger());
    const QX_RunHomeworkFileEntity first = screen->homeworkView()->homeworkFileArr().at(0);
    QX_DonwloadManager().createCacheDirectory();
    const QString copy = localCopyOf(first.filePath);
    {
        QFile file(copy);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("pdf");
    }
    TableView *table = screen->homeworkView()->homeworkTab();
    table->showSwipeActions(IndexPath{0, 0});
    ASSERT_TRUE(table->tapSwipeAction(t("删除")));
    spin();
    EXPECT_FALSE(QFile::exists(copy));
    EXPECT_EQ(screen->homeworkView()->homeworkFileArr().size(), 2);
    EXPECT_TRUE(requestsTo(kHomeworkDeleteFile).isEmpty());
    EXPECT_TRUE(ui::visibleNotices().isEmpty());

    table->showSwipeActions(IndexPath{0, 0});
    ASSERT_TRUE(table->tapSwipeAction(t("删除")));
    EXPECT_TRUE(ui::waitFor([] { return ui::visibleNotices().contains(t("下载的文件不存在！")); }, 5000, "missing"));
    EXPECT_EQ(screen->homeworkView()->homeworkFileArr().size(), 2);

    // A tapped file opens by its kind, and the use is logged with its id.
    DeploymentConfig::setValue(DeploymentConfig::kPreviewHost, QStringLiteral("https://preview.example.com/view"));
    DeploymentConfig::setValue(DeploymentConfig::kPreviewCustomer, QStringLiteral("4821"));
    server_.on(kModule, detailtest::kLogEndpoint, QJsonObject{{"status", 1}});
    ASSERT_TRUE(letNoticeGo());
    ASSERT_TRUE(ui::tap(table->cellForRow(IndexPath{0, 1})));
    ASSERT_TRUE(ui::waitFor([] { return ui::topViewControllerAs<ScrollDetailViewController>() != nullptr; }, 5000,
                            "preview page"));
    EXPECT_EQ(ui::topViewControllerAs<ScrollDetailViewController>()->navigationTitle(), t("答案2.pdf"));
    ASSERT_TRUE(ui::waitFor([&] { return requestsTo(detailtest::kLogEndpoint).size() == 1; }, 5000, "log"));
    EXPECT_EQ(requestsTo(detailtest::kLogEndpoint).at(0).formValue("fileId"), QStringLiteral("902"));
    DeploymentConfig::reset();
}

// What the server holds shows whole in view mode, however long: the typing limits (15 and 300)
// are for typing. A name wider than its row wraps, the row growing with it (nobody types in view
// mode, so a field's "…" would hide its end for good); a description taller than its box follows
// a finger's drag, showing the thin indicator over it while it scrolls.
TEST_F(RunHomeworkTest, ViewModeShowsTheServersTitleAndDescriptionWhole) {
    const QString englishWords =
        QStringLiteral("Write a short report on the sorting algorithms we covered this week, with one worked example. ");
    const struct {
        QString title;
        QString description;
    } cases[] = {
        {QStringLiteral("第一次作业：分布式系统课程阅读报告与实验总结"), englishWords.repeated(4)},
        {QStringLiteral("Lab report: sorting algorithms and graphs"), englishWords.repeated(5)},
        {QStringLiteral("第三周作业 Sorting algorithms 实验报告（必做）"),
         QStringLiteral("阅读第三章并完成 exercises 3.1–3.12，提交 PDF 版本。").repeated(12)},
        {QString(40, QLatin1Char('x')), QString(360, QLatin1Char('y'))},
        {QStringLiteral("<b>作业</b> &amp; R&D 报告 <img src='/etc/hosts'>"), ui::markupShapedTexts().join(u'\n').repeated(4)},
    };
    int shot = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        ASSERT_GT(c.title.size(), QX_RunCreatHomeworkView::kNameLimit);
        ASSERT_GT(c.description.size(), QX_RunCreatHomeworkView::kDescriptionLimit);
        server_.on(kModule, kHomeworkEndpoint, [c](const TestServer::Request &) {
            const QJsonArray list{QJsonObject{{"titleId", "40"},
                                              {"title", c.title},
                                              {"description", c.description},
                                              {"uploadTime", "2016-09-06 08:30:00"}}};
            return schedtest::jsonReply({{"status", 1},
                                         {"page", QJsonObject{{"pageNo", 1}, {"pageCount", 1}}},
                                         {"data", QJsonObject{{"list", list}}}});
        });
        server_.on(kModule, kHomeworkFiles, [](const TestServer::Request &) {
            return schedtest::jsonReply({{"status", 1}, {"data", QJsonArray{homeworkTestFile(1)}}});
        });
        servePeriod(period(QStringLiteral("2"), QStringLiteral("20002")));
        serveCourseware(1);
        showDetail(occurrence(QStringLiteral("2")));
        ASSERT_TRUE(waitForLoad());
        ASSERT_TRUE(ui::tap(QStringLiteral("tabButton31")));
        ASSERT_TRUE(ui::waitFor([&] { return view()->homeWorkArr().size() == 1; }, 5000, "homework"));
        spin();
        ASSERT_TRUE(ui::tap(list()->cellForRow(IndexPath{0, 0})));
        ASSERT_TRUE(ui::waitFor(
            [] {
                auto *shown = ui::topViewControllerAs<QX_RunHomeworkController>();
                return shown && shown->homeworkView()->homeworkFileArr().size() == 1;
            },
            5000, "view screen"));
        spin();
        QX_RunHomeworkController *screen = ui::topViewControllerAs<QX_RunHomeworkController>();
        QLineEdit *name = screen->homeworkView()->publistHomeworkNameTf();
        QTextEdit *description = screen->homeworkView()->pulistDiscriptionTextView();
        EXPECT_EQ(name->text(), c.title);
        EXPECT_TRUE(description->toPlainText() == c.description) << description->toPlainText().size();
        QLabel *wholeName = screen->homeworkView()->homeworkNameLab();
        ASSERT_NE(wholeName, nullptr);
        EXPECT_FALSE(name->isVisible()) << "no field where nobody types";
        QString drawnName = ui::drawnText(wholeName);
        EXPECT_FALSE(drawnName.contains(QChar(0x2026))) << drawnName.toStdString();
        EXPECT_EQ(drawnName.remove(u'\n').remove(u' '), QString(c.title).remove(u' '));
        EXPECT_LE(ui::rectInWindow(wholeName).bottom(), ui::rectInWindow(description).top())
            << "the description stands below the whole name";
        EXPECT_EQ(ui::textFitProblems(), QStringList());

        // The description box follows a finger's drag, with the thin indicator over it while it
        // scrolls, not beside it.
        QScrollBar *bar = description->verticalScrollBar();
        ASSERT_GT(bar->maximum(), 0);
        EXPECT_EQ(description->viewport()->width(), description->width());
        QWidget *text = description->viewport();
        const QPoint middle = text->rect().center();
        ASSERT_TRUE(ui::drag(text, middle + QPoint(0, 30), middle - QPoint(0, 30), 6, false));
        EXPECT_EQ(bar->value(), 60) << "the description followed the finger";
        EXPECT_TRUE(bar->isVisible());
        EXPECT_GT(indicatorInk(description), 0) << "the indicator shows while it scrolls";
        ui::release();
        spin();
        EXPECT_TRUE(description->textCursor().selectedText().isEmpty());
        EXPECT_LE(bar->width(), 6);
        EXPECT_EQ(description->viewport()->width(), description->width());
        ui::screenshot(QStringLiteral("homework-view-long-values-%1").arg(shot++));
        nav_->popToRootViewController(false);
        spin();
    }
}

// On a small and a large phone the publish form lies inside the window: its fields and 选择文件
// within the window's width, every text fitting, the form's end reached by the finger; and it
// publishes.
TEST_F(RunHomeworkTest, ThePublishFormFitsASmallAndALargePhone) {
    server_.on(kModule, kHomeworkPublish, QJsonObject{{"status", 1}, {"msg", "ok"}});
    for (const QSize phone : {QSize(320, 480), QSize(414, 736)}) {
        SCOPED_TRACE(phone.width());
        ui::setPhoneSize(phone);
        QX_RunHomeworkController *screen = publishScreen();
        ASSERT_NE(screen, nullptr);
        QX_RunCreatHomeworkView *form = screen->homeworkView();
        EXPECT_LE(ui::rectInWindow(form).right(), phone.width() - 1);
        // What shows of each part (a part shows only inside the parts that hold it).
        for (QWidget *part : form->findChildren<QWidget *>()) {
            QRect shown = ui::rectInWindow(part);
            for (QWidget *holder = part->parentWidget(); holder != form; holder = holder->parentWidget()) {
                shown &= ui::rectInWindow(holder);
            }
            if (part->isVisible() && !shown.isEmpty()) {
                EXPECT_LE(shown.right(), phone.width() - 1) << part->objectName().toStdString();
            }
        }
        QWidget *chooseFile = ui::find<QWidget>(QStringLiteral("selectHomeworkFile"));
        ASSERT_NE(chooseFile, nullptr);
        ui::scrollIntoView(chooseFile);
        EXPECT_TRUE(ui::showsAboveKeyboard(chooseFile));
        EXPECT_EQ(ui::textFitProblems(), QStringList());
        ui::screenshot(QStringLiteral("homework-form-%1").arg(phone.width()));

        ASSERT_TRUE(ui::type(form->publistHomeworkNameTf(), QStringLiteral("习题一")));
        const qsizetype published = requestsTo(kHomeworkPublish).size();
        ASSERT_TRUE(ui::tap(t("完成")));
        ASSERT_TRUE(ui::waitFor([&] { return requestsTo(kHomeworkPublish).size() == published + 1; }, 5000, "publish"));
        EXPECT_TRUE(ui::waitFor([&] { return ui::topViewController() == detail_; }, 5000, "popped"));
        delete window_;
        window_ = nullptr;
        spin();
    }
}
