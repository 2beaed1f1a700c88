// The school, department and major chooser over the shipped reference database and the signed-in
// user's search history: searches on every change, typed wildcards matching only themselves, the
// department list of a school narrowed case-sensitively, the history newest first with one row per
// name, its clearing, and the history of the account signed in now only.

#include "StatusFixture.h"

#include "core/QX_SearchHisDB.h"
#include "me/status/QX_EducationChooseController.h"
#include "platform/ui/TableViewCell.h"

#include <QLabel>
#include <QPushButton>

namespace {

using namespace statustest;

struct Answers final : QX_EducationChooseControllerDelegate {
    QStringList got;
    void getSchoolName(const QString &name) override { got << "school:" + name; }
    void getDepartmentName(const QString &name) override { got << "department:" + name; }
    void getProfessionName(const QString &name) override { got << "major:" + name; }
};

class SchoolChooserTest : public StatusTest {
public:
    void SetUp() override {
        StatusTest::SetUp();
        QX_StoreDB::resetAllShared();
    }
    void TearDown() override {
        StatusTest::TearDown();
        QX_StoreDB::resetAllShared();
    }

protected:
    QX_EducationChooseController *openChooser(int type, const QString &current = QString(),
                                              const QString &schoolCode = QString()) {
        const char *titles[] = {"请输入学校名称", "请输入院系名称", "请输入专业名称"};
        chooser_ = new QX_EducationChooseController(QString::fromUtf8(titles[type]), current, type);
        chooser_->setDelegate(&answers_);
        chooser_->setSchoolCode(schoolCode);
        return open(chooser_);
    }
    [[nodiscard]] QX_EduChooseView *view() const { return chooser_->chooseView(); }
    void typeText(const QString &text) {
        view()->inputTf()->clear();
        ASSERT_TRUE(ui::type(view()->inputTf(), text));
        ui::spin();
    }
    [[nodiscard]] QStringList results() const {
        QStringList out;
        for (const QX_SchoolEntity &row : view()->dataSourceArr()) {
            out << QX_EduChooseView::nameOf(row);
        }
        return out;
    }
    [[nodiscard]] QStringList historyShown() const {
        QStringList out;
        if (view()->searchHisView() && view()->searchHisView()->isVisible()) {
            for (const QX_SearchHistoryEntity &row : view()->searchHisView()->searchHisArray()) {
                out << row.searchSchoolName;
            }
        }
        return out;
    }
    [[nodiscard]] static QList<QX_SearchHistoryEntity> stored(const QString &place) {
        return QX_SearchHisDB::defaultSearchHistoryDB()->getAllSearchHistoryEntityToArrayWithTypeString(place);
    }
    void saveChooser() {
        ASSERT_TRUE(tapSave());
        ui::spin();
        EXPECT_NE(nav_->topViewController(), chooser_);
    }
    // Types `text`, taps the result row `pick` when it is not negative, and saves.
    void pickSchool(const QString &text, int pick) {
        openChooser(0);
        typeText(text);
        if (pick >= 0) {
            ASSERT_TRUE(ui::tap(view()->selectTab()->cellForRow({0, pick})));
            ui::spin();
        }
        saveChooser();
    }

    Answers answers_;
    QX_EducationChooseController *chooser_ = nullptr;
};

TEST_F(SchoolChooserTest, SchoolsAreSearchedOnEveryChange) {
    openChooser(0, "  ");
    EXPECT_TRUE(ui::visibleTexts().contains(QStringLiteral("请输入学校名称")));
    EXPECT_EQ(view()->inputTf()->text(), QString()) << "a blank current text is not put in";
    EXPECT_TRUE(results().isEmpty());
    EXPECT_FALSE(view()->searchHisView()->isVisible()) << "no history yet";
    typeText("西");
    EXPECT_EQ(results(), (QStringList{"西安交通大学", "西北工业大学"}));
    typeText("西北");
    EXPECT_EQ(results(), (QStringList{"西北工业大学"}));
    EXPECT_FALSE(ui::screenshot("status_chooser_results").isEmpty());
    // Typed wildcards and quotes match only themselves.
    for (const QString &text : {QStringLiteral("%"), QStringLiteral("_"), QStringLiteral("西安'交"),
                                QStringLiteral("西%大学")}) {
        typeText(text);
        EXPECT_TRUE(results().isEmpty()) << text.toStdString();
    }
    typeText("无此学校");
    EXPECT_TRUE(results().isEmpty());
}

TEST_F(SchoolChooserTest, SavingHandsTheTextBackAndRecordsItNewestFirst) {
    pickSchool("西北", 0);
    EXPECT_EQ(answers_.got, QStringList{"school:西北工业大学"});
    QList<QX_SearchHistoryEntity> rows = stored("2");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().searchSchoolName, QStringLiteral("西北工业大学"));
    EXPECT_EQ(rows.first().schoolCorde, QStringLiteral("10699"));
    EXPECT_EQ(rows.first().areaName, QStringLiteral("西安市"));
    EXPECT_EQ(rows.first().areaCode, QStringLiteral("6101"));

    // A name typed freely, after a row was tapped and the text changed: the tapped row's codes.
    openChooser(0);
    typeText("西安");
    ASSERT_TRUE(ui::tap(view()->selectTab()->cellForRow({0, 0})));
    ui::spin();
    EXPECT_EQ(view()->inputTf()->text(), QStringLiteral("西安交通大学"));
    typeText("西安交大");
    saveChooser();
    pickSchool("O'Brien 100%", -1);
    rows = stored("2");
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows.at(1).searchSchoolName, QStringLiteral("西安交大"));
    EXPECT_EQ(rows.at(1).schoolCorde, QStringLiteral("10698"));
    EXPECT_EQ(rows.at(2).searchSchoolName, QStringLiteral("O'Brien 100%"));
    EXPECT_EQ(rows.at(2).schoolCorde, QString()) << "no row tapped: no codes";

    // The same school again moves to the top, once.
    pickSchool("西北工业大学", -1);
    openChooser(0);
    EXPECT_EQ(historyShown(), (QStringList{"西北工业大学", "O'Brien 100%", "西安交大"}));
    EXPECT_FALSE(ui::screenshot("status_chooser_history").isEmpty());
    // Typing hides the history; a blank input shows it again.
    typeText("西");
    EXPECT_TRUE(historyShown().isEmpty());
    typeText(" ");
    EXPECT_EQ(historyShown().size(), 3);
    // A history row fills the input without a search; saving records it again at the top.
    ASSERT_TRUE(ui::tap(view()->searchHisView()->searchList()->cellForRow({0, 2})));
    ui::spin();
    EXPECT_EQ(view()->inputTf()->text(), QStringLiteral("西安交大"));
    saveChooser();
    EXPECT_EQ(answers_.got.last(), QStringLiteral("school:西安交大"));
    EXPECT_EQ(stored("2").last().searchSchoolName, QStringLiteral("西安交大"));
    EXPECT_EQ(stored("2").size(), 3);

    // An empty input hands "" back and records nothing; back hands nothing.
    openChooser(0, "西北工业大学");
    EXPECT_EQ(view()->inputTf()->text(), QStringLiteral("西北工业大学"));
    view()->inputTf()->clear();
    saveChooser();
    EXPECT_EQ(answers_.got.last(), QStringLiteral("school:"));
    EXPECT_EQ(stored("2").size(), 3);
    const int answered = answers_.got.size();
    openChooser(0);
    typeText("北京大学");
    nav_->popViewController(false);
    ui::spin();
    EXPECT_EQ(answers_.got.size(), answered);
}

TEST_F(SchoolChooserTest, ClearingTheHistoryClearsOnlyThisChooser) {
    pickSchool("西北工业大学", -1);
    openChooser(2);
    typeText("软件");
    saveChooser();
    openChooser(0);
    ASSERT_TRUE(ui::tap(QStringLiteral("清除记录")));
    ui::spin();
    EXPECT_TRUE(stored("2").isEmpty());
    EXPECT_EQ(stored("3").size(), 1);
}

TEST_F(SchoolChooserTest, DepartmentsOfTheSchoolNarrowCaseSensitively) {
    openChooser(1, QString(), "10699");
    EXPECT_EQ(view()->searchHisView(), nullptr) << "departments keep no history";
    const QStringList all = results();
    ASSERT_GT(all.size(), 5);
    EXPECT_EQ(all.first(), QStringLiteral("计算机科学与技术学院"));
    typeText("软件");
    EXPECT_EQ(results(), QStringList{"软件学院"});
    typeText(" ");
    EXPECT_EQ(results(), all) << "a blank input lists them all again";
    typeText("自定院系");
    EXPECT_TRUE(results().isEmpty());
    saveChooser();
    EXPECT_EQ(answers_.got, QStringList{"department:自定院系"});
    EXPECT_TRUE(stored("2").isEmpty());
    EXPECT_TRUE(stored("3").isEmpty());

    // A school the reference database does not know: no code, nothing listed.
    openChooser(1);
    EXPECT_TRUE(results().isEmpty());
    typeText("学院");
    EXPECT_TRUE(results().isEmpty());
}

TEST_F(SchoolChooserTest, MajorsAreNotLimitedBySchool) {
    openChooser(2);
    typeText("计算机");
    EXPECT_EQ(results(), QStringList{"计算机科学与技术"});
    ASSERT_TRUE(ui::tap(view()->selectTab()->cellForRow({0, 0})));
    ui::spin();
    saveChooser();
    EXPECT_EQ(answers_.got, QStringList{"major:计算机科学与技术"});
    const QList<QX_SearchHistoryEntity> rows = stored("3");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().areaName, QStringLiteral("计算机科学与技术"));
    EXPECT_EQ(rows.first().areaCode, QStringLiteral("080901"));
    EXPECT_EQ(rows.first().schoolCorde, QString());
}

TEST_F(SchoolChooserTest, TheHistoryIsTheSignedInAccountsOnly) {
    pickSchool("西北工业大学", -1);
    // Sign-out, then the other sample account signs in within the same run.
    session_->idUser = QString();
    session_->idUser = QStringLiteral("26");
    UserDefaults::standard().setString("cert", "CERT-26");
    openChooser(0);
    EXPECT_TRUE(historyShown().isEmpty());
    typeText("清华大学");
    saveChooser();
    openChooser(0);
    EXPECT_EQ(historyShown(), QStringList{"清华大学"});

    session_->idUser = QStringLiteral("25");
    openChooser(0);
    EXPECT_EQ(historyShown(), QStringList{"西北工业大学"});
}

// A pasted name is cut to the fifty characters a server takes: the field, the answer and the
// history hold no more. A longer name chosen earlier is handed in whole and stays so.
TEST_F(SchoolChooserTest, APastedNameIsCutToWhatTheServerTakes) {
    const QString fifty(50, QChar(u'校'));
    openChooser(0);
    ASSERT_TRUE(ui::paste(view()->inputTf(), QString(10000, QChar(u'校'))));
    EXPECT_EQ(view()->inputTf()->text(), fifty);
    saveChooser();
    EXPECT_EQ(answers_.got, QStringList{"school:" + fifty});
    ASSERT_EQ(stored("2").size(), 1);
    EXPECT_EQ(stored("2").first().searchSchoolName, fifty);

    const QString earlier(60, QChar(u'院'));
    openChooser(0, earlier);
    EXPECT_EQ(view()->inputTf()->text(), earlier);
}

}  // namespace
