// The resume preview: the builder's tables (subtitle, certificate, money, industries, work kinds,
// education levels and political statuses as 1-based positions, honours), the tag and honour
// heights, and the screen filled and after a failed load.

#include "JobDetailFixture.h"
#include "LoadFailure.h"
#include "ScrollGestures.h"
#include "TextFit.h"

#include "jobs/QX_FindJobHarvestHonourView.h"
#include "jobs/QX_FindJobMySkillsAndMyHobbyView.h"
#include "jobs/QX_FindJobPreviewMyResumeController.h"
#include "jobs/QX_FindJobServers.h"
#include "jobs/QX_FindJobMyResumeTableView.h"
#include "uikit/QX_LoadStateView.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QLabel>

namespace {

// The order matters: the tests name an entry by its 1-based position, so "1" is 中共党员 and "3" is
// 群众, while "4" is the first position past the end. Reordering or extending the list changes the
// expected subtitles below.
const QStringList kPolitical{"中共党员", "共青团员", "群众"};
const QStringList kEducation{"博士研究生", "硕士研究生", "大学本科"};

QString line(const QX_FindJobPreviewSections &sections, const QString &section, int row, int index) {
    const auto rows = sections.value(section);
    if (row >= rows.size() || index >= rows.at(row).lines.size()) {
        return QStringLiteral("<none>");
    }
    return rows.at(row).lines.at(index).first + rows.at(row).lines.at(index).second;
}

// Runs the real builder on fixed lists, with an industry lookup that knows the code "01" alone and
// answers an empty string for any other, so results do not depend on the application's own
// reference data.
QX_FindJobPreviewSections build(QX_FindJobMyResumeEntity resume) {
    return QX_FindJobServers::previewSections(resume, kPolitical, kEducation, [](const QString &code) {
        return code == QLatin1String("01") ? QStringLiteral("互联网/IT") : QString();
    });
}

// Each case pins how the parts are joined: an absent part takes its " | " with it, wherever it
// stands. Marital code "1" reads 已婚, "2" reads 未婚 and an empty code adds nothing. The political
// field is a position, so "0", "4" and even the literal text 群众 are dropped rather than shown.
TEST(ResumePreviewBuilder, TheSubtitleTable) {
    const struct {
        const char *name;
        QString sex, marital, birth, education, nation, political;
        QString subtitle;
    } cases[] = {
        {"six parts", "女", "1", "1995-03-02", "大学本科", "汉族", "1", "女 | 已婚 | 1995-03-02 | 大学本科 | 汉族 | 中共党员"},
        {"unmarried", "男", "2", "", "", "", "", "男 | 未婚"},
        {"no sex", "", "1", "1995-03-02", "", "", "3", "已婚 | 1995-03-02 | 群众"},
        {"no sex, no marital", "", "", "1995-03-02", "", "汉族", "", "1995-03-02 | 汉族"},
        {"political 0", "女", "", "", "", "", "0", "女"},
        {"political beyond the list", "女", "", "", "", "", "4", "女"},
        {"political not a number", "女", "", "", "", "", "群众", "女"},
        {"nothing", "", "", "", "", "", "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QX_FindJobSpinfoBeanEntity p;
        p.sex = c.sex;
        p.maritalStatusCode = c.marital;
        p.birthDate = c.birth;
        p.education = c.education;
        p.nationName = c.nation;
        p.politicalName = c.political;
        EXPECT_EQ(QX_FindJobServers::spinfoBeanSubTitleString(p, kPolitical), c.subtitle);
    }
}

// Position n picks the entry at index n - 1, so "3" reaches the last of the three levels. Zero,
// negative, too large, empty and non-numeric positions give an empty name, while a leading blank
// is tolerated: " 2" still finds the second entry.
TEST(ResumePreviewBuilder, PositionsOfTheReferenceLists) {
    const struct {
        QString position;
        QString name;
    } cases[] = {{"1", "博士研究生"}, {"3", "大学本科"}, {"0", ""}, {"4", ""}, {"", ""},
                 {"-1", ""},     {"21", ""},        {"x", ""}, {" 2", "硕士研究生"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.position.toStdString());
        EXPECT_EQ(QX_FindJobServers::nameAtPosition(kEducation, c.position), c.name);
    }
}

TEST(ResumePreviewBuilder, TheSectionsOfAResume) {
    QX_FindJobMyResumeEntity resume;
    QX_FindJobSpinfoBeanEntity p;
    p.name = QStringLiteral("周远");
    p.certificateNumber = QStringLiteral("610");
    resume.spinfoBeans = p;
    QX_FindJobJobBeanEntity j;
    j.money = QStringLiteral("3000元以下");
    // The stub lookup knows 01 but not 99, so the expected line holds one name and no trailing
    // separator for the unknown code.
    j.industry = QStringLiteral("01,99");
    resume.jobBeans = j;
    QX_FindJobEducationListEntity study;
    study.statusCategory = QStringLiteral("1");
    study.evaluation = QStringLiteral("3");
    // Copied from the first entry so that the category stays "1" and only the level differs; the
    // two rows then show the effect of a missing level by itself.
    QX_FindJobEducationListEntity blank = study;
    blank.evaluation = QString();
    QX_FindJobEducationListEntity training;
    training.statusCategory = QStringLiteral("2");
    training.trainContent = QStringLiteral("Qt");
    // The fourth entry has a category that is neither "1" nor "2". Four entries go in and three
    // rows are expected, with the training entry still last at index 2.
    QX_FindJobEducationListEntity other;
    other.statusCategory = QStringLiteral("3");
    resume.educationLists = QList<QX_FindJobEducationListEntity>{study, blank, training, other};
    QX_FindJobWorkExperienceListEntity full;
    full.statusCategory = QStringLiteral("全职工作");
    // The blank after the line break is there to be removed: the row is expected to read "a\nb",
    // with the break itself kept.
    full.experience = QStringLiteral("a\n b");
    QX_FindJobWorkExperienceListEntity train;
    train.statusCategory = QStringLiteral("培训");
    resume.workExperienceLists = QList<QX_FindJobWorkExperienceListEntity>{full, train};
    QX_FindJobHonorPrListEntity three;
    three.grantTime = QStringLiteral("2024-05-01");
    three.grantName = QStringLiteral("一等奖");
    three.grantLevel = QStringLiteral("省级");
    // Only the name is set, so the honour text must be that name with no " | " before or after it.
    QX_FindJobHonorPrListEntity nameOnly;
    nameOnly.grantName = QStringLiteral("优秀");
    resume.honorPraiseLists = QList<QX_FindJobHonorPrListEntity>{three, nameOnly};

    const auto s = build(resume);
    // Rows and lines count from 0 and their order is part of what is checked, so a line inserted
    // in the builder shifts the indexes used here. The name is expected with no label in front of
    // it.
    EXPECT_EQ(line(s, "个人信息", 0, 0), "周远");
    // With no certificate type name the label falls back to 证件类型; when a type is given, as in the
    // second resume below, that name becomes the label.
    EXPECT_EQ(line(s, "个人信息", 0, 4), "证件类型:610");
    EXPECT_EQ(line(s, "求职意向", 0, 2), "行业方向:互联网/IT");
    // An amount gets "/月" appended. The negotiable value 面议 and an empty value, both checked
    // further down, must stay without it.
    EXPECT_EQ(line(s, "求职意向", 0, 3), "期望薪资:3000元以下/月");
    EXPECT_EQ(s.value("教育经历").size(), 3) << "category 3 adds no row";
    EXPECT_EQ(line(s, "教育经历", 0, 3), "学历:大学本科");
    EXPECT_EQ(line(s, "教育经历", 1, 3), "学历:") << "no level is not the first level";
    EXPECT_EQ(line(s, "教育经历", 2, 2), "培训内容:Qt");
    EXPECT_EQ(line(s, "工作经历", 0, 4), "工作类型:全职");
    EXPECT_EQ(line(s, "工作经历", 0, 7), "工作经验:a\nb");
    EXPECT_EQ(line(s, "工作经历", 1, 4), "工作类型:培训");
    ASSERT_EQ(s.value("获得荣誉").size(), 2);
    EXPECT_EQ(s.value("获得荣誉").at(0).honourText, "2024-05-01 | 一等奖 | 省级");
    EXPECT_EQ(s.value("获得荣誉").at(1).honourText, "优秀");

    // Money and certificate forms; an empty resume gives empty values and no item rows.
    QX_FindJobMyResumeEntity other2;
    QX_FindJobJobBeanEntity talk;
    talk.money = QStringLiteral("面议");
    other2.jobBeans = talk;
    QX_FindJobSpinfoBeanEntity id;
    id.certificateTypeName = QStringLiteral("身份证");
    // The type is set without a number, so the line is expected to end right after the colon.
    other2.spinfoBeans = id;
    const auto t = build(other2);
    EXPECT_EQ(line(t, "求职意向", 0, 3), "期望薪资:面议");
    EXPECT_EQ(line(t, "个人信息", 0, 4), "身份证:");
    EXPECT_TRUE(t.value("教育经历").isEmpty());
    EXPECT_TRUE(t.value("获得荣誉").isEmpty());
    // A default-constructed resume still produces the job intention row, with its labels and empty
    // values, whereas the list sections produce no rows.
    EXPECT_EQ(line(build({}), "求职意向", 0, 3), "期望薪资:");
}

// The heights are asked of static functions from the data alone, before a view exists, so they
// have to agree with what the views later lay out.
TEST(ResumePreviewBuilder, TagAndHonourHeights) {
    EXPECT_EQ(QX_FindJobMySkillsAndMyHobbyView::getMyPreTCellMyHobbyTypeAndSkillsWithDataArray(""), 0);
    const int oneLine = QX_FindJobMySkillsAndMyHobbyView::getMyPreTCellMyHobbyTypeAndSkillsWithDataArray("C++,Qt");
    EXPECT_GT(oneLine, 30);
    // Five longer tags do not fit beside each other, so the wrapped height must exceed that of the
    // two short tags above.
    const int twoLines = QX_FindJobMySkillsAndMyHobbyView::getMyPreTCellMyHobbyTypeAndSkillsWithDataArray(
        "C++ 程序设计,Qt 界面开发,网络协议分析,数据库设计,嵌入式 Linux");
    EXPECT_GT(twoLines, oneLine);
    QX_FindJobPreviewRow placeholder;
    // One line with an empty label and an empty value stands for a section without content; as an
    // honour row it must take up no height.
    placeholder.lines = {{QString(), QString()}};
    EXPECT_EQ(QX_FindJobHarvestHonourView::getHarvestHonourCellHeightWithDataArray(placeholder), 0);
    QX_FindJobPreviewRow none;
    none.honour = true;
    none.honourText = QStringLiteral("一等奖");
    const int noPictures = QX_FindJobHarvestHonourView::getHarvestHonourCellHeightWithDataArray(none);
    // Copying the row without pictures keeps the honour text identical, so the two heights differ
    // by the picture area alone. Three pictures start two rows, which gives 2 * 175 = 350 in place
    // of the 10.
    QX_FindJobPreviewRow three = none;
    three.picPath = QStringLiteral("http://a/1.png,http://a/2.png,http://a/3.png");
    // (375 - 45) / 2 + 10 = 175 per started row of two pictures, against 10 without pictures.
    EXPECT_EQ(QX_FindJobHarvestHonourView::getHarvestHonourCellHeightWithDataArray(three), noPictures - 10 + 2 * 175);
}

class ResumePreviewTest : public JobDetailFixture {
protected:
    // The preview opened on a phone of that size, its resume loaded.
    QX_FindJobPreviewMyResumeController *openOn(QSize phone) {
        // The size is set before the controller is built, so the page is laid out for that phone
        // from the start. The wait below uses EXPECT because an ASSERT needs a function returning
        // void; the pointer is returned even when the load timed out.
        ui::setPhoneSize(phone);
        auto *preview = new QX_FindJobPreviewMyResumeController;
        push(preview);
        EXPECT_TRUE(ui::waitFor([&] { return !loadingShown(preview); }));
        ui::spin();
        return preview;
    }
};

// While the resume is on its way the page says it is loading; a resume that did not come (HTTP
// 500, a refusal, a reply that is no JSON object) is not shown as the labels of an empty resume:
// the page says it failed, and a tap asks again and shows the resume.
TEST_F(ResumePreviewTest, TheScreenFilledAndAfterAFailedLoad) {
    for (const ui::FailedReply &failure : ui::failedReplies()) {
        SCOPED_TRACE(failure.what);
        // The reply is held back before the page is pushed; otherwise it could arrive before the
        // loading state is looked at.
        gate_->hold("queryownresume.json");
        serveHeld("queryownresume.json", failure.body, failure.http);
        auto *failed = new QX_FindJobPreviewMyResumeController;
        push(failed);
        // Once the request is out and its reply still held, the page has to be in its loading
        // state. This wait relies on the requests being cleared at the end of each round, or one
        // from the previous failure would satisfy it at once.
        ASSERT_TRUE(ui::waitFor([&] { return !sent("queryownresume.json").isEmpty(); }));
        EXPECT_EQ(failed->resumeState()->state(), QX_LoadStateView::State::Loading);
        EXPECT_TRUE(ui::visibleTexts().contains("正在加载..."));
        gate_->release("queryownresume.json");
        EXPECT_EQ(takeNotice(), "网络开小差");
        EXPECT_FALSE(loadingShown(failed));
        QAbstractButton *retry = ui::shownPageFailure(failed->resumeState());
        ASSERT_NE(retry, nullptr);
        ui::screenshot(QStringLiteral("resume-preview-failed"));
        // The good reply is put in place before the tap, so the second request, made by the same
        // page, is the one that succeeds.
        serve("queryownresume.json", okData(QJsonObject{{"spinfoBean", QJsonObject{{"name", "林晓"}}}}));
        ASSERT_TRUE(ui::tap(retry));
        // Both conditions are needed: a finished load alone would also be true of a second
        // failure, where the state view stays visible over the page.
        ASSERT_TRUE(ui::waitFor([&] { return !loadingShown(failed) && !failed->resumeState()->isVisible(); }));
        EXPECT_TRUE(ui::visibleTexts().contains("林晓"));
        nav_->popToRootViewController(false);
        ui::spin();
        server_.clearRequests();
    }

    // Several values are sent in a raw form the page must tidy: a birth date with a time, an
    // address containing 市辖区, an industry code with a trailing comma, and positions in place of
    // names. The replies from the failure rounds are replaced by this one.
    serve("queryownresume.json",
          okData(QJsonObject{
              {"spinfoBean", QJsonObject{{"name", "林晓"}, {"sex", "女"}, {"maritalStatusCode", "2"},
                                         {"birthDate", "1998-04-12 00:00"}, {"education", "大学本科"},
                                         {"nationName", "汉族"}, {"politicalName", "3"},
                                         {"birthPlace", "陕西省西安市"}, {"currentAddress", "北京市市辖区海淀区"},
                                         {"certificateTypeName", "身份证"}, {"certificateNumber", "610102199804120022"},
                                         {"phone", "13800000000"}, {"email", "linxiao@example.com"}}},
              {"jobBean", QJsonObject{{"jobType", "全职"}, {"job", "软件工程师"}, {"industry", "101,"},
                                      {"money", "8000-10000元"}, {"place", "西安"}}},
              {"educationList", QJsonArray{QJsonObject{{"statusCategory", "1"}, {"beginTime", "2016-09-01 00:00"},
                                                       {"school", "西北大学"}, {"specialty", "软件工程"},
                                                       {"evaluation", "3"}}}},
              {"workExperienceList", QJsonArray{QJsonObject{{"statusCategory", "3"}, {"worktimeBegin", "2020-07-01"},
                                                            {"company", "云启科技"}, {"postOffice", "开发"}}}},
              {"skillStrs", "C++,Qt,SQLite"},
              {"favoriteStrs", "跑步,摄影"},
              {"honorPraiseList", QJsonArray{QJsonObject{{"grantTime", "2019-05-01"}, {"grantName", "优秀毕业生"},
                                                         {"picPath", ""}}}}}));
    auto *filled = new QX_FindJobPreviewMyResumeController;
    push(filled);
    ASSERT_TRUE(ui::waitFor([&] { return !loadingShown(filled); }));
    ui::spin();
    const QStringList texts = ui::visibleTexts();
    // The date loses its time, the address loses 市辖区 and the salary gains "/月". Political position
    // "3" reads 共青团员 here because the page uses its own reference list, not kPolitical, where the
    // third entry is 群众.
    for (const char *shown : {"林晓", "女 | 未婚 | 1998-04-12 | 大学本科 | 汉族 | 共青团员", "北京市海淀区",
                              "身份证:", "互联网/IT", "8000-10000元/月"}) {
        EXPECT_TRUE(texts.contains(QString::fromUtf8(shown))) << shown;
    }
    EXPECT_EQ(queryOf(sent("queryownresume.json").last()).toString(), "userId=12");
    ui::screenshot(QStringLiteral("resume-preview-filled"));
    const auto sections = filled->preMyRTableView()->sections();
    EXPECT_EQ(line(sections, "教育经历", 0, 3), "学历:大学本科") << "position 3 of the education levels";
    // The server sent the category "3" for this job, while the builder test passes the text 全职工作;
    // both forms must end up as 全职.
    EXPECT_EQ(line(sections, "工作经历", 0, 4), "工作类型:全职");
}

// A certificate type with a long name (about twenty characters) wraps in its half of the row:
// the number beside it stays on screen, whole, on a small, a middling and a large phone.
TEST_F(ResumePreviewTest, ALongCertificateTypeLeavesTheNumberOnScreen) {
    const QString type = QStringLiteral("外国人永久居留身份证（港澳台居民居住证）");
    serve("queryownresume.json",
          okData(QJsonObject{{"spinfoBean", QJsonObject{{"name", "林晓"}, {"certificateTypeName", type},
                                                        {"certificateNumber", "610102199804120022"},
                                                        {"phone", "13800000000"}, {"email", "linxiao@example.com"}}}}));
    for (const QSize phone : {QSize(320, 480), QSize(375, 667), QSize(414, 736)}) {
        SCOPED_TRACE(phone.width());
        openOn(phone);
        auto *number = ui::find<QLabel>(QStringLiteral("610102199804120022"));
        ASSERT_NE(number, nullptr);
        const QRect shown = ui::rectInWindow(number);
        EXPECT_GE(shown.left(), 0);
        EXPECT_GT(shown.width(), 0);
        // QRect::right() is the last column inside the rectangle, left + width - 1, so on a phone
        // 320 wide the largest allowed value is 319.
        EXPECT_LE(shown.right(), phone.width() - 1) << "the number is on screen";
        // Line breaks are taken out before comparing, so the number may wrap, but a digit cut off
        // or replaced by an ellipsis fails.
        EXPECT_EQ(ui::drawnText(number).remove(u'\n'), QStringLiteral("610102199804120022"));
        auto *caption = ui::find<QLabel>(type + QStringLiteral(":"));
        ASSERT_NE(caption, nullptr);
        // The comparison is strict: the caption's last column must lie before the number's first,
        // so the two never share a pixel column.
        EXPECT_LT(ui::rectInWindow(caption).right(), shown.left());
        EXPECT_EQ(ui::textFitProblems(), QStringList());
        ui::screenshot(QStringLiteral("resume-preview-long-certificate-type-%1").arg(phone.width()));
        nav_->popToRootViewController(false);
        ui::spin();
    }
}

}  // namespace

namespace {

// On a small, a middling and a large phone the preview follows the finger to its end, and on the
// way every text shows whole or ends in "…" inside the window: long tags and a long honour line.
TEST_F(ResumePreviewTest, LongTagsAndHonoursFitEveryPhone) {
    serve("queryownresume.json",
          okData(QJsonObject{
              {"spinfoBean", QJsonObject{{"name", "林晓"}, {"sex", "女"}, {"certificateTypeName", "身份证"}}},
              {"skillStrs", QStringLiteral("Distributed systems and cloud computing!,读,") + QString(40, QLatin1Char('W'))},
              {"favoriteStrs", "C++/Qt 桌面应用开发与 Linux 嵌入式系统调试与性能优化,跑"},
              {"honorPraiseList",
               QJsonArray{QJsonObject{{"grantTime", "2017-01-10"},
                                      {"grantName", "全国大学生数学建模竞赛二等奖与优秀论文提名"},
                                      {"grantUnits", "中国工业与应用数学学会"},
                                      {"grantLevel", "国家级"},
                                      {"grantRank", "第二名"},
                                      {"picPath", ""}}}}}));
    for (const QSize phone : {QSize(320, 480), QSize(375, 667), QSize(414, 736)}) {
        SCOPED_TRACE(phone.width());
        QX_FindJobPreviewMyResumeController *preview = openOn(phone);
        TableView *list = preview->preMyRTableView();
        EXPECT_EQ(list->width(), phone.width());
        // Moves down by half a screen at a time, so neighbouring stops overlap, and clamps to the
        // end: with a height of 600 and a maximum offset of 700 the stops are 0, 300, 600 and 700.
        // The maximum is read again at each step, so a list whose content height changes while
        // scrolling is still followed to its end.
        for (int y = 0;; y = std::min(list->maximumContentOffset().y(), y + list->height() / 2)) {
            ui::scrollInStrokes(list, QPoint(0, y));
            ui::spin();
            EXPECT_EQ(ui::textFitProblems(), QStringList()) << y;
            if (y == list->maximumContentOffset().y()) {
                break;
            }
        }
        const QList<QX_FindJobMySkillsAndMyHobbyView *> tagRows = list->findChildren<QX_FindJobMySkillsAndMyHobbyView *>();
        // Without this check an empty list would skip the edge test for the tags unnoticed.
        ASSERT_FALSE(tagRows.isEmpty());
        bool ellipsis = false;
        for (QX_FindJobMySkillsAndMyHobbyView *row : tagRows) {
            // The tag's last column is mapped into the list, whose width was checked above to
            // equal the phone's, so on a phone 320 wide it has to stay below 315.
            for (const auto &tag : row->tagButtons()) {
                // A row breaks before a tag would come within 5 points of the screen's edge.
                EXPECT_LT(tag->mapTo(list, QPoint(tag->width() - 1, 0)).x(), phone.width() - 5) << tag->text().toStdString();
                // One shortened tag in any row is enough, so the flag gathers over all rows and is
                // checked once after the loops; 0x2026 is the single character "…", not three
                // dots.
                ellipsis = ellipsis || ui::drawnText(tag).endsWith(QChar(0x2026));
            }
        }
        EXPECT_TRUE(ellipsis) << "the long tags end in …";
        ui::screenshot(QStringLiteral("resume-preview-long-tags-%1").arg(phone.width()));
        nav_->popToRootViewController(false);
        ui::spin();
    }
}

}  // namespace
