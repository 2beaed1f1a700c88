// Creating and renaming a group: the word of the role, blank names, what each mode sends and
// what a failure shows.

#include "RunGroupsTestSupport.h"
#include "schedule/detail/QX_CreateClassController.h"
#include "schedule/detail/QX_CreateClassView.h"

#include "platform/ui/Keyboard.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>

using namespace groupstest;

namespace {

// The keyboard is one shared object and typing Chinese changes its language, so it is put back to
// English before and after each test. Otherwise a test could begin in the language the last one
// left.
class RunGroupFormTest : public RunGroupsTest {
protected:
    void SetUp() override {
        RunGroupsTest::SetUp();
        ui::useEnglishKeyboard();
    }
    void TearDown() override {
        ui::useEnglishKeyboard();
        RunGroupsTest::TearDown();
    }

    // Opens the form in one of two modes. Without a group id it creates a group and takes its
    // event from the period; with one it renames that group and starts from its present name. The
    // form is filled in before it is shown.
    QX_CreateClassController *openForm(unsigned role, const QString &groupId = QString(),
                                       const QString &className = QString()) {
        auto *form = new QX_CreateClassController;
        form->setActivityType(role);
        if (groupId.isEmpty()) {
            form->setTimeEntity(period());
        } else {
            form->setGroupId(groupId);
            form->setClassName(className);
        }
        return showOnStack(form);
    }

    void save(QX_CreateClassController *form, const QString &name) {
        QLineEdit *field = form->createClassView()->classTf();
        // A rename starts with the old name in the field, so it is emptied first. The new text
        // would otherwise be added to "二班".
        field->clear();
        ui::type(field, name);
        ASSERT_TRUE(ui::tap(ui::find<QPushButton>("完成")));
    }
};

struct RunGroupFormWordCase {
    unsigned role;
    QString title;
    QString placeholder;
    QString blankNotice;
};

TEST_F(RunGroupFormTest, TheRoleNamesTheGroupAndABlankNameIsRefused) {
    // Role 2 has wording of its own, while 0 and 5 share theirs.
    const QList<RunGroupFormWordCase> cases{
        {2, "创建班组", "班组名称", "请输入班组名称"},
        {0, "创建成员组", "成员组名称", "请输入成员组名称"},
        {5, "创建成员组", "成员组名称", "请输入成员组名称"},
    };
    for (const RunGroupFormWordCase &c : cases) {
        SCOPED_TRACE(c.role);
        QX_CreateClassController *form = openForm(c.role);
        EXPECT_TRUE(ui::visibleTexts().contains(c.title));
        EXPECT_EQ(form->createClassView()->classTf()->placeholderText(), c.placeholder);
        save(form, "   ");
        spin();
        EXPECT_TRUE(ui::visibleNotices().contains(c.blankNotice));
        // A blank name is refused by the form itself: no request of any kind leaves.
        EXPECT_TRUE(server_.requests().isEmpty());
        delete window_;
        window_ = nullptr;
        spin();
        // Objects given to deleteLater go when their deferred events are delivered, so those are
        // sent here and nothing of the old form reaches the next round.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Roles 0 and 5 expect the same notice. One left over from role 0 would let the check for
        // role 5 pass without the form having said anything.
        ui::waitFor([] { return ui::visibleNotices().isEmpty(); }, 5000, "notice gone");
    }
}

TEST_F(RunGroupFormTest, CreateSendsTheNameWithSpacesAndAnEmptySchoolThenReturns) {
    server_.on(kRun, "insertGroupInfo.json", okReply(QJsonValue(), "创建成功"));
    QX_CreateClassController *form = openForm(2);
    save(form, " 四班 ");
    ASSERT_TRUE(waitForRequests("insertGroupInfo.json", 1));
    const TestServer::Request sent = requests("insertGroupInfo.json").first();
    // The complete form is compared, order included. Spaces around a name are kept, although a
    // name made of spaces alone is refused, and the untouched school still goes as an empty
    // unitName.
    EXPECT_EQ(sent.form, (QList<QPair<QString, QString>>{
                             {"userId", kMe}, {"eventId", "501"}, {"unitName", ""}, {"groupName", " 四班 "}}));
    EXPECT_FALSE(sent.hasFormField("groupId"));
    ASSERT_TRUE(ui::waitFor([this] { return ui::topViewController() == root_; }, 5000, "back to the groups"));
}

TEST_F(RunGroupFormTest, RenameNeverSendsTheEventAndShowsTheServersText) {
    server_.on(kRun, "updategroupnamebyid.json", refusedReply("名称已存在"));
    QX_CreateClassController *form = openForm(2, "32", "二班");
    EXPECT_TRUE(ui::visibleTexts().contains("修改班组"));
    EXPECT_EQ(form->createClassView()->classTf()->text(), "二班");
    save(form, "二班（下）");
    ASSERT_TRUE(waitForRequests("updategroupnamebyid.json", 1));
    settle(form);
    const TestServer::Request sent = requests("updategroupnamebyid.json").first();
    // A rename identifies the group by its id alone; neither the event nor a school goes along.
    EXPECT_EQ(sent.form, (QList<QPair<QString, QString>>{{"userId", kMe}, {"groupId", "32"}, {"groupName", "二班（下）"}}));
    EXPECT_FALSE(sent.hasFormField("eventId"));
    EXPECT_TRUE(ui::visibleNotices().contains("名称已存在"));
    // The form stays with the typed name, so "完成" can be pressed again.
    EXPECT_EQ(ui::topViewController(), form);
    EXPECT_EQ(form->createClassView()->classTf()->text(), "二班（下）");
}

// A refused create shows the form's own sentence with the role's word in it, where a refused
// rename passes on the server's text.
TEST_F(RunGroupFormTest, AFailedCreateSaysSoWhateverTheServerSaid) {
    server_.on(kRun, "insertGroupInfo.json", refusedReply("服务器说的话"));
    QX_CreateClassController *form = openForm(5);
    save(form, "志愿者");
    ASSERT_TRUE(waitForRequests("insertGroupInfo.json", 1));
    settle(form);
    EXPECT_TRUE(ui::visibleNotices().contains("创建成员组失败！"));
    EXPECT_EQ(ui::topViewController(), form);
    EXPECT_EQ(form->createClassView()->classTf()->text(), "志愿者");
}

}  // namespace

namespace {
// The school suggestions as the user sees them, or nothing while the table is hidden.
QStringList shownSchools(QX_CreateClassController *form) {
    TableView *table = form->createClassView()->tab();
    QStringList names;
    // A hidden table counts as no suggestions even if it still holds rows, so an empty result
    // means that the user sees none.
    if (!table->isVisible()) {
        return names;
    }
    for (int row = 0; row < table->numberOfRows(0); ++row) {
        TableViewCell *cell = table->cellForRow(IndexPath{0, row});
        // A row without a cell gives a marker, so the comparison fails with a readable list
        // instead of a null pointer.
        names << (cell ? cell->textLabel()->text() : QStringLiteral("<none>"));
    }
    return names;
}

// Sends composing text with no commit string, so it shows in the field as being composed while
// text() does not contain it.
void composeInto(QWidget *field, const QString &preedit) {
    QInputMethodEvent event(preedit, {});
    QApplication::sendEvent(field, &event);
}
}  // namespace

// The school field: while the keyboard types Chinese and nothing is being composed, the schools
// whose name holds the text are offered under it; a tap takes one, and creating the group sends it.
TEST_F(RunGroupFormTest, TheSchoolFieldSuggestsSchoolsWhileTypingChineseAndIsSent) {
    server_.on(kRun, "insertGroupInfo.json", okReply(QJsonValue(), "创建成功"));
    QX_CreateClassController *form = openForm(2);
    QLineEdit *school = form->createClassView()->schoolTf();
    ASSERT_TRUE(school->isVisible());
    EXPECT_EQ(school->placeholderText(), "所在学校（选填）");
    EXPECT_EQ(school->geometry(), QRect(0, 60, 375, 40));
    EXPECT_TRUE(shownSchools(form).isEmpty());

    school->setFocus();
    composeInto(school, "huanan");
    spin();
    // The keyboard is already Chinese at this point, so the missing suggestions below come from
    // the composing and not from the language.
    EXPECT_EQ(Keyboard::shared().primaryLanguage(), "zh-Hans");
    EXPECT_TRUE(shownSchools(form).isEmpty()) << "nothing is looked up while composing";
    ui::type(school, "华南");
    EXPECT_EQ(school->text(), "华南");
    EXPECT_EQ(shownSchools(form), (QStringList{"华南理工大学", "华南师范大学"}));
    EXPECT_EQ(form->createClassView()->tab()->geometry().top(), 100) << "right under the school field";
    ui::screenshot("group-form-schools");

    TableView *table = form->createClassView()->tab();
    // Row 1 is the second suggestion. Taking it fills the field and must hide the table, not start
    // a new search for the filled-in name.
    ASSERT_TRUE(ui::tap(table->cellForRow(IndexPath{0, 1})));
    EXPECT_EQ(school->text(), "华南师范大学");
    EXPECT_TRUE(shownSchools(form).isEmpty());

    save(form, "四班");
    ASSERT_TRUE(waitForRequests("insertGroupInfo.json", 1));
    EXPECT_EQ(requests("insertGroupInfo.json").first().form,
              (QList<QPair<QString, QString>>{
                  {"userId", kMe}, {"eventId", "501"}, {"unitName", "华南师范大学"}, {"groupName", "四班"}}));
}

// With another input language nothing is looked up; an empty text hides the suggestions; a school
// of spaces goes as the empty text; a rename has no school field.
TEST_F(RunGroupFormTest, TheSchoolFieldLooksUpOnlyInChineseAndBlankGoesEmpty) {
    server_.on(kRun, "insertGroupInfo.json", okReply(QJsonValue(), "创建成功"));
    QX_CreateClassController *form = openForm(2);
    QLineEdit *school = form->createClassView()->schoolTf();
    ui::useEnglishKeyboard();
    // Pasting bypasses the input method, so the keyboard stays English and the same text that
    // brings suggestions elsewhere brings none.
    ui::paste(school, "华南");
    EXPECT_TRUE(shownSchools(form).isEmpty()) << "an English keyboard asks for nothing";

    school->clear();
    ui::type(school, "华南师");  // through the Chinese input method
    ASSERT_EQ(Keyboard::shared().primaryLanguage(), Keyboard::kChineseLanguage);
    // The third character narrows the match: "华南理工大学" does not contain "华南师", which leaves one
    // school.
    EXPECT_EQ(shownSchools(form), QStringList{"华南师范大学"});
    school->clear();
    spin();
    EXPECT_TRUE(shownSchools(form).isEmpty()) << "an empty text hides them";
    ui::type(school, "   ");
    save(form, "五班");
    ASSERT_TRUE(waitForRequests("insertGroupInfo.json", 1));
    EXPECT_EQ(requests("insertGroupInfo.json").first().value("unitName"), "");

    // The first form's window is removed so that the rename starts on a fresh one.
    delete window_;
    window_ = nullptr;
    spin();
    QX_CreateClassController *rename = openForm(2, "32", "二班");
    EXPECT_FALSE(rename->createClassView()->schoolTf()->isVisible());
}
