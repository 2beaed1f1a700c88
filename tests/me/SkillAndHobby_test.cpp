// The skill and hobby tags driven by taps and typing against the loopback server: the list with
// its colours, the split of a tag text, the wrap geometry, adding (the colour, the 20-character
// cut, a Chinese composition, an empty text), edit mode and deleting, failures and bad replies.

#include "MeFixture.h"
#include "ReplyGate.h"
#include "ScrollGestures.h"
#include "TextFit.h"

#include "me/tags/QX_SkillAndHobbyController.h"
#include "me/tags/QX_SkillAndHobbyServers.h"
#include "me/tags/QX_SkillAndHobbyView.h"
#include "uikit/QX_LoadStateView.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/TextInput.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

namespace {

using namespace metest;

// The first 30 colours of the shared table, in order; a new tag takes one of them.
const QStringList kFirstThirtyColours = {
    "eb6100", "63dec2", "fd8bbc", "7ecdf4", "f1c973", "fea92d", "f29ec2", "12b5b0", "8fc320", "89abd9",
    "920784", "c490c0", "b28750", "f9b552", "a40000", "546fb4", "5f6eb3", "88aae3", "007079", "248dc1",
    "799a05", "7474c1", "e6437b", "b7ce97", "00b3e3", "cea888", "00ad69", "ff9e6d", "ffc37b", "ff4814"};

// Builds a row as the list reply holds it: name and colour share one string, joined by "#", and
// the id is text.
QJsonObject skill(const char *id, const QString &text) {
    return QJsonObject{{"skillId", id}, {"skill", text}};
}

// Leaves the text uncommitted, so field->text() does not hold it while TextInput::currentText()
// does. The composition test compares the two.
void tagPreedit(QWidget *input, const QString &preedit) {
    QInputMethodEvent event(preedit, {QInputMethodEvent::Attribute(QInputMethodEvent::Cursor, int(preedit.size()), 1)});
    QApplication::sendEvent(input, &event);
}

// Replaces the composition with the picked characters in one event; this is the moment the
// 20-character cut has to act.
void tagCommit(QWidget *input, const QString &commit) {
    QInputMethodEvent event(QString(), {});
    event.setCommitString(commit);
    QApplication::sendEvent(input, &event);
}

class SkillAndHobbyTest : public MeTest {
public:
    // The notification center is shared by the whole process and the callbacks hold this fixture's
    // pointer. They have to be removed before the fixture goes, or a later test's notification
    // would call into a dead object.
    void TearDown() override {
        ui::useEnglishKeyboard();
        NotificationCenter::defaultCenter().removeObserver(&observer_);
        MeTest::TearDown();
    }

protected:
    // Records the names in the order they arrive. The name is captured by value because the loop
    // variable refers to an element of a list that is gone once the loop ends. Call it before the
    // action under test.
    void observe() {
        for (const QString &name : {QStringLiteral("editRefresh"), QStringLiteral("queryPersonalInfo")}) {
            NotificationCenter::defaultCenter().addObserver(&observer_, name,
                                                            [this, name](const auto &) { posted_ << name; });
        }
    }
    // Sets the reply before the push, since opening the page sends the list request. The wait ends
    // when the loading sign stops, after a failure as well as a success, and its result is not
    // checked here; tests look at the labels or the notice themselves. Type 0 asks for skills, the
    // other type used here for hobbies.
    QX_SkillAndHobbyController *open(int type, const QJsonObject &reply) {
        server_.on(kPersonalModule, type == 0 ? "queryskill.json" : "queryhobby.json", reply);
        show(new ViewController);
        screen_ = new QX_SkillAndHobbyController(type);
        nav_->pushViewController(screen_, false);
        ui::spin();
        ui::waitFor([this] { return !screen_->viewDataLoading()->isAnimating(); }, 5000, "list loaded");
        ui::spin();
        return screen_;
    }
    [[nodiscard]] QX_SkillAndHobbyView *view() const { return screen_->skillAndHobbyView(); }
    // Reads the text set on each button, not what is painted. A long name is complete here even
    // where it is drawn with "…"; ui::drawnText() gives the painted form.
    [[nodiscard]] QStringList labelTexts() const {
        QStringList out;
        for (QPushButton *label : view()->tagButtons()) {
            out << label->text();
        }
        return out;
    }
    // The add alert, opened by the add button.
    QLineEdit *openAddAlert() {
        // The checks are EXPECT and not ASSERT because a fatal assertion can only stand in a
        // function that returns void. Callers test the returned pointer with ASSERT_NE instead.
        EXPECT_TRUE(ui::tap(view()->addImgBtn()));
        ui::spin();
        const ui::AlertInfo alert = ui::readAlert();
        EXPECT_EQ(alert.title, QStringLiteral("添加标签"));
        EXPECT_EQ(alert.message, QStringLiteral("\n"));
        EXPECT_EQ(alert.actions, (QStringList{"取消", "添加"}));
        AlertController *shown = ui::visibleAlert();
        // Both parts are needed: there may be no alert at all, or one without a field, and first()
        // on an empty list is not allowed.
        if (!shown || shown->textFields().isEmpty()) {
            ADD_FAILURE() << "no text field";
            return nullptr;
        }
        QLineEdit *field = shown->textFields().first();
        EXPECT_EQ(field->placeholderText(), QStringLiteral("标签长度不能超过20个字"));
        return field;
    }
    // A failed ASSERT leaves only this helper. The test that called it goes on, though it is
    // marked as failed.
    void toggleEdit() {
        ASSERT_TRUE(ui::tap(screen_->editButton()));
        ui::spin();
    }

    QObject observer_;
    // Never cleared during a test, so checks compare everything heard since observe(). The delete
    // test relies on this: its count stays 2 after a refused delete.
    QStringList posted_;
    QX_SkillAndHobbyController *screen_ = nullptr;
};

// ---- many tags on a small phone --------------------------------------------------------------

// Tags past the bottom of a 320 x 480 phone: the finger takes the list down to the add button,
// which shows whole and opens the add alert.
TEST_F(SkillAndHobbyTest, ManyTagsScrollToTheAddButtonOnASmallPhone) {
    QJsonArray list;
    for (int i = 0; i < 14; ++i) {
        list.append(skill("1", QStringLiteral("Embedded Linux 驱动开发 %1#eb6100").arg(i)));
    }
    // open() is not used here because the phone has to shrink after the window is shown and before
    // the tags page is pushed, so that the page is laid out 320 wide from the start.
    show(new ViewController);
    ui::setPhoneSize(QSize(320, 480));
    ui::spin();
    server_.on(kPersonalModule, "queryskill.json", ok(list));
    screen_ = new QX_SkillAndHobbyController(0);
    nav_->pushViewController(screen_, false);
    ASSERT_TRUE(ui::waitFor([this] { return view()->tagButtons().size() == 14; }, 5000, "tags shown"));
    ui::spin();
    QPushButton *add = view()->addImgBtn();
    ASSERT_NE(add, nullptr);
    // Maps the button's lower edge into the window. Without this check the test could pass with a
    // list that never needed scrolling.
    EXPECT_GT(add->mapTo(window_, QPoint(0, add->height())).y(), 480) << "below the screen at first";
    ui::scrollIntoView(add);
    const QRect shown(add->mapTo(window_, QPoint(0, 0)), add->size());
    // The page's content starts at y 64, so a smaller top would mean that the button is partly
    // hidden under the bar.
    EXPECT_GE(shown.top(), 64);
    // QRect::bottom() is top + height - 1, so one is added to get the real lower edge.
    EXPECT_LE(shown.bottom() + 1, 480);
    EXPECT_EQ(ui::textFitProblems(), QStringList());
    EXPECT_FALSE(ui::screenshot("skills_small_phone_end").isEmpty());
    // Opening the alert proves that the button can be tapped where it now stands, which its
    // position alone would not.
    ASSERT_NE(openAddAlert(), nullptr);
    ASSERT_TRUE(ui::tapAlertAction(QStringLiteral("取消")));
}

// ---- the tag text ----------------------------------------------------------------------------

// The colour is the part after the last "#"; a text without a usable colour is all name, in the
// table's first colour.
TEST_F(SkillAndHobbyTest, TagTextSplitsAtTheLastHash) {
    struct Case {
        QString text;
        QString name;
        QString colour;
    };
    // The part after the last "#" counts as a colour only if it is exactly six hex digits, in
    // either case. "C#入门#8fc320" splits at the second "#", and "##12b5b0" leaves "#" as the name.
    // "#12345g" has a wrong digit, "#abc" is too short and "#1234567" too long, so those texts
    // stay whole, with the "#" in the name. An empty name before a good colour is accepted.
    const Case cases[] = {
        {"篮球#eb6100", "篮球", "eb6100"},
        {"C#入门#8fc320", "C#入门", "8fc320"},
        {"##12b5b0", "#", "12b5b0"},
        {"大写#ABCDEF", "大写", "ABCDEF"},
        {"#63dec2", "", "63dec2"},
        {"无色", "无色", "eb6100"},
        {"坏色#12345g", "坏色#12345g", "eb6100"},
        {"短色#abc", "短色#abc", "eb6100"},
        {"长色#1234567", "长色#1234567", "eb6100"},
        {"结尾#", "结尾#", "eb6100"},
        {"", "", "eb6100"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const auto [name, colour] = QX_SkillAndHobbyView::setSkillAndHobbyStringWith(c.text);
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(colour, c.colour);
    }
}

TEST_F(SkillAndHobbyTest, NewTagTakesOneOfTheFirstThirtyColours) {
    // Indexes 0 and 29 are the two ends of the allowed range. The second name also shows that
    // spaces around it are kept.
    EXPECT_EQ(QX_SkillAndHobbyController::tagTextWithName("篮球", 0), QStringLiteral("篮球#eb6100"));
    EXPECT_EQ(QX_SkillAndHobbyController::tagTextWithName(" a b ", 29), QStringLiteral(" a b #ff4814"));
    // Collects the distinct indexes to prove that all 30 can come up. With even draws the chance
    // of missing a given one in 3000 tries is (29/30)^3000, far below one in a billion, so the
    // check does not fail by bad luck.
    QSet<int> seen;
    for (int i = 0; i < 3000; ++i) {
        const int index = QX_SkillAndHobbyController::randomColourIndex();
        ASSERT_GE(index, 0);
        ASSERT_LT(index, 30) << "the 31st colour is never chosen";
        seen.insert(index);
    }
    EXPECT_EQ(seen.size(), 30);
}

// ---- the list ----------------------------------------------------------------------------------

TEST_F(SkillAndHobbyTest, ListShowsColouredLabelsOfEitherKind) {
    struct Case {
        int type;
        const char *endpoint;
        const char *title;
        QJsonObject row;
    };
    // Both kinds hold the same tag text with a "#" inside the name, so the two pages can be held
    // to the same labels and colours.
    const Case cases[] = {
        {0, "queryskill.json", "我的技能", skill("7", "C#入门#8fc320")},
        {1, "queryhobby.json", "我的爱好", QJsonObject{{"hobbyId", "9"}, {"hobby", "C#入门#8fc320"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        // The second row has the skill keys in both cases and a number as its id, so the hobby
        // page must also show a row that comes under the skill keys.
        open(c.type, ok(QJsonArray{c.row, QJsonObject{{"skill", "旧标签"}, {"skillId", 3}}}));
        ASSERT_EQ(sent(c.endpoint).size(), 1);
        EXPECT_EQ(sent(c.endpoint).first().query, QStringLiteral("userId=25"));
        EXPECT_TRUE(ui::visibleTexts().contains(QString::fromUtf8(c.title)));
        EXPECT_EQ(screen_->editButton()->text(), QStringLiteral("编辑"));
        EXPECT_TRUE(tabs_->isTabBarHidden());
        // The page fills a 375 x 667 screen below the 64 points at the top.
        EXPECT_EQ(ui::rectInWindow(view()), QRect(0, 64, 375, 667 - 64));
        EXPECT_EQ(labelTexts(), (QStringList{"C#入门", "旧标签"}));
        const QList<QPushButton *> labels = view()->tagButtons();
        EXPECT_TRUE(labels.at(0)->styleSheet().contains("#8fc320"));
        // A stored tag without a colour is shown whole in the table's first colour.
        EXPECT_TRUE(labels.at(1)->styleSheet().contains("#eb6100"));
        // The property is 100 plus the tag's position in the list, not the server's id, which is 7
        // or 9 for this row.
        EXPECT_EQ(labels.at(0)->property("tag").toInt(), 100);
        EXPECT_EQ(labels.at(1)->property("tag").toInt(), 101);
        EXPECT_EQ(labels.at(0)->pos(), QPoint(10, 10));
        EXPECT_EQ(labels.at(0)->height(), 30);
        // The badges exist from the start and are only hidden, so the check is on visibility and
        // not on an empty list.
        for (QPushButton *badge : view()->badgeButtons()) {
            EXPECT_FALSE(badge->isVisible()) << "no badges outside edit mode";
        }
        EXPECT_TRUE(view()->addImgBtn()->isVisible());
        EXPECT_EQ(view()->addImgBtn()->size(), QSize(30, 30));
        delete window_;
        window_ = nullptr;
        ui::spin();
    }
}

// A tag shows as it was typed: "&" is a character, markup is text.
TEST_F(SkillAndHobbyTest, TagsShowAsTyped) {
    const QStringList names = {QStringLiteral("&lt;tag&gt;"), QStringLiteral("A & B"), QStringLiteral("<b>x</b>"),
                               QStringLiteral("R&D 部门"), QStringLiteral("C++ & Qt")};
    QJsonArray rows;
    for (qsizetype i = 0; i < names.size(); ++i) {
        // The temporary byte array lives until the whole statement ends, so its constData() stays
        // valid while skill() builds the row.
        rows.append(skill(QByteArray::number(i + 1).constData(), names.at(i) + QStringLiteral("#eb6100")));
    }
    open(0, ok(rows));
    // Two checks on purpose: the button's text must equal the name, and so must what is painted. A
    // push button takes "&" as the mark of a shortcut letter, so an "&" that reached it unhandled
    // would be missing from the painted text.
    EXPECT_EQ(labelTexts(), names);
    QStringList drawn;
    for (QPushButton *label : view()->tagButtons()) {
        drawn << ui::drawnText(label);
    }
    EXPECT_EQ(drawn, names);
    EXPECT_EQ(ui::textFitProblems(view()), QStringList());
}

// A label that does not fit its line starts the next one 50 lower at x 10; the add button moves
// to a new line only when x + 15 is past the edge, so it may stand out up to 15 points.
TEST_F(SkillAndHobbyTest, LabelsWrapLikeWords) {
    // The view is built alone, 200 wide, without a page or a server, so that the wrap depends only
    // on the width and the tags.
    QX_SkillAndHobbyView narrow(QRect(0, 64, 200, 400));
    QList<QX_SkillAndHobbyEntity> tags;
    for (const char *text : {"一二三四五#eb6100", "六七八九十#63dec2", "甲#fd8bbc"}) {
        tags.append(QX_SkillAndHobbyEntity{QString::fromUtf8(text), "1", {}, {}});
    }
    // Worked through with 14 points a character and 20 of padding: the first label is 90 wide and
    // ends at 100. The second would run from 115 to 205, past 200, so it drops to y 60. The third
    // starts at 10 + 90 + 15 = 115 and is 34 wide, which leaves the add button at 164 on the same
    // line.
    narrow.drawIconsWithIconArray(tags);
    const QList<QPushButton *> labels = narrow.tagButtons();
    ASSERT_EQ(labels.size(), 3);
    const QRect first = labels.at(0)->geometry();
    const QRect second = labels.at(1)->geometry();
    const QRect third = labels.at(2)->geometry();
    EXPECT_EQ(first.topLeft(), QPoint(10, 10));
    // The lower bound stays under the nominal 90, so a font with slightly narrower characters
    // still passes.
    ASSERT_GT(first.width(), 75) << "five characters of 14 points and 20 of padding";
    EXPECT_EQ(second.topLeft(), QPoint(10, 60)) << "the second does not fit beside the first";
    EXPECT_NEAR(third.x(), second.x() + second.width() + 15, 1);
    EXPECT_EQ(third.y(), 60);
    // Each badge sits centred on its label's top right corner.
    const QRect badge = narrow.badgeButtons().at(1)->geometry();
    EXPECT_EQ(badge.size(), QSize(15, 15));
    // QRect::right() is x + width - 1, so it lies one short of the real edge; the tolerance of 1
    // takes that up.
    EXPECT_NEAR(badge.center().x(), second.right(), 1);
    EXPECT_NEAR(badge.center().y(), 60, 1);
    const QRect add = narrow.addImgBtn()->geometry();
    EXPECT_EQ(add.y(), 60);
    EXPECT_NEAR(add.x(), third.x() + third.width() + 15, 1);

    // The add button starts a new line only once its x + 15 is past the edge.
    const QString longName = QStringLiteral("一二三四五六七八九十");
    // The button would stand at x = first.width() + 25, so x + 15 is first.width() + 40. The two
    // widths are first.width() + 39, one too narrow, which moves the button to the next line, and
    // first.width() + 41, one to spare, which keeps it. In the second view the 30-point button
    // ends 14 points past the edge.
    for (const int width : {first.width() + 25 + 14, first.width() + 25 + 16}) {
        QX_SkillAndHobbyView exact(QRect(0, 0, width, 400));
        exact.drawIconsWithIconArray({tags.at(0)});
        // Both views must still hold the label on the first line, or the button's place would say
        // nothing about its own rule.
        ASSERT_EQ(exact.tagButtons().first()->geometry(), QRect(10, 10, first.width(), 30));
        const int x = 10 + first.width() + 15;
        SCOPED_TRACE(width);
        if (x + 15 > width) {
            EXPECT_EQ(exact.addImgBtn()->pos(), QPoint(10, 60));
        } else {
            EXPECT_EQ(exact.addImgBtn()->pos(), QPoint(x, 10));
            EXPECT_GT(x + 30, width) << "the button reaches past the edge";
        }
    }
}

// Tags as long as the server takes (40 characters), in English, mixed, unbroken and markup-shaped
// text, end in "…" at the row's width: no label and no badge reaches past the view, in either mode.
TEST_F(SkillAndHobbyTest, LongTagsEndInAnEllipsisAtTheRowsWidth) {
    const QStringList names = {QStringLiteral("Distributed systems and cloud computing"),
                               QStringLiteral("C++/Qt 桌面应用开发与 Linux 嵌入式系统调试"),
                               QString(40, QLatin1Char('W')),
                               QStringLiteral("跑"),
                               QStringLiteral("嵌入式Linux驱动与实时操作系统软件开发工程师（物联网方向）"),
                               QStringLiteral("<b>Linux</b> kernel 驱动开发与 <i>调试</i>"),
                               QStringLiteral("twenty-one characters"),
                               QStringLiteral("R&D & QA 研发与测试 &lt;tag&gt; 工程实践与团队协作")};
    QJsonArray rows;
    for (const QString &name : names) {
        rows.append(skill("7", name + QStringLiteral("#8fc320")));
    }
    open(0, ok(rows));
    // The button keeps the full name even where the painted text is cut, so the shortening is a
    // matter of drawing only.
    EXPECT_EQ(labelTexts(), names);
    // At rest comes first because the page opens that way; the second pass toggles once and stays
    // in edit mode, where the badges at the labels' corners reach further to the right.
    for (const bool editing : {false, true}) {
        SCOPED_TRACE(editing ? "edit mode" : "at rest");
        if (editing) {
            toggleEdit();
        }
        // The buttons are asked for again in each pass, so nothing depends on the same button
        // objects living on through the switch to edit mode.
        const QList<QPushButton *> labels = view()->tagButtons();
        ASSERT_EQ(labels.size(), names.size());
        for (QWidget *shown : labels + view()->badgeButtons()) {
            // Hidden badges are left out, so at rest the check covers the labels and in edit mode
            // the badges too.
            if (shown->isVisible()) {
                // Compares with width - 1 because QRect::right() names the last column inside the
                // rectangle, not the edge after it.
                EXPECT_LE(shown->geometry().right(), view()->width() - 1) << ui::textOf(shown).toStdString();
            }
        }
        EXPECT_EQ(ui::drawnText(labels.at(0)), names.at(0));
        // Forty "W" are far wider than the row, so this one must be cut, while the first name and
        // the single character must be painted whole.
        const QString drawn = ui::drawnText(labels.at(2));
        EXPECT_TRUE(drawn.startsWith(QStringLiteral("WWW")) && drawn.endsWith(QChar(0x2026))) << drawn.toStdString();
        EXPECT_EQ(ui::drawnText(labels.at(3)), QStringLiteral("跑"));
        EXPECT_EQ(ui::textFitProblems(), QStringList());
        ui::screenshot(editing ? QStringLiteral("skill-tags-long-editing") : QStringLiteral("skill-tags-long"));
    }
}

// ---- adding ------------------------------------------------------------------------------------

TEST_F(SkillAndHobbyTest, AddSendsTheNameWithAColourAndShowsTheTag) {
    // Starts listening before the page opens. The exact list compared at the end therefore also
    // proves that loading the tags posts neither name.
    observe();
    open(0, ok(QJsonArray{skill("7", "C++#eb6100")}));
    // The reply's data is the new tag's id as a bare number; the entity must hold it as the text
    // "41".
    server_.on(kPersonalModule, "addskill.json", ok(41));
    QLineEdit *field = openAddAlert();
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(ui::type(field, QStringLiteral("篮球")));
    ASSERT_TRUE(ui::tapAlertAction(QStringLiteral("添加")));
    ASSERT_TRUE(waitForSent("addskill.json"));
    const QStringList form = formOf(sent("addskill.json").first());
    ASSERT_EQ(form.size(), 2);
    EXPECT_EQ(form.at(0), QStringLiteral("userId=25"));
    const QRegularExpressionMatch sentTag =
        QRegularExpression(QStringLiteral("^skill=篮球#([0-9a-f]{6})$")).match(form.at(1));
    // The colour is drawn at random, so the form is matched against a pattern and the captured
    // colour is then looked up in the table.
    ASSERT_TRUE(sentTag.hasMatch()) << form.at(1).toStdString();
    EXPECT_TRUE(kFirstThirtyColours.contains(sentTag.captured(1)));
    ASSERT_TRUE(ui::waitFor([&] { return screen_->entityArr().size() == 2; }, 5000, "tag added"));
    ui::spin();
    EXPECT_EQ(screen_->entityArr().last().skillId, QStringLiteral("41"));
    // mid(6) skips the six characters of "skill=". The stored tag must be exactly the text that
    // was sent, so the colour on screen is the one the server has.
    EXPECT_EQ(screen_->entityArr().last().skill, form.at(1).mid(6));
    EXPECT_EQ(labelTexts(), (QStringList{"C++", "篮球"}));
    // The order is part of the check: editRefresh first, then queryPersonalInfo, once each.
    EXPECT_EQ(posted_, (QStringList{"editRefresh", "queryPersonalInfo"}));
    EXPECT_FALSE(ui::screenshot("tags_viewing").isEmpty());
}

// A hobby goes to its own endpoint under its own key; text is sent as typed, spaces included.
TEST_F(SkillAndHobbyTest, HobbyIsSentUntrimmed) {
    open(1, ok(QJsonArray{}));
    // The id comes as text here and as a number in the skill test, so both forms must be accepted.
    server_.on(kPersonalModule, "addhobby.json", ok("12"));
    QLineEdit *field = openAddAlert();
    ASSERT_NE(field, nullptr);
    // Spaces stand before, inside and after the name. They must survive in the form and on the
    // label, although a name made only of blanks is refused elsewhere.
    ASSERT_TRUE(ui::type(field, QStringLiteral(" 读 书 ")));
    ASSERT_TRUE(ui::tapAlertAction(QStringLiteral("添加")));
    ASSERT_TRUE(waitForSent("addhobby.json"));
    const QStringList form = formOf(sent("addhobby.json").first());
    ASSERT_EQ(form.size(), 2);
    EXPECT_TRUE(form.at(1).startsWith(QStringLiteral("hobby= 读 书 #"))) << form.at(1).toStdString();
    ASSERT_TRUE(ui::waitFor([&] { return screen_->entityArr().size() == 1; }, 5000, "hobby added"));
    EXPECT_EQ(screen_->entityArr().first().hobbyId, QStringLiteral("12"));
    EXPECT_EQ(labelTexts(), (QStringList{" 读 书 "}));
}

TEST_F(SkillAndHobbyTest, TypingIsCutAtTwentyCharacters) {
    open(0, ok(QJsonArray{}));
    QLineEdit *field = openAddAlert();
    ASSERT_NE(field, nullptr);
    // 25 letters are typed; the field keeps a to t and drops the last five.
    ASSERT_TRUE(ui::type(field, QStringLiteral("abcdefghijklmnopqrstuvwxy")));
    EXPECT_EQ(field->text(), QStringLiteral("abcdefghijklmnopqrst"));
    ASSERT_TRUE(ui::tapAlertAction(QStringLiteral("取消")));
    ui::spin();
    EXPECT_FALSE(ui::readAlert().present);
    // Lets requests still on their way arrive first, as an empty list read too early would prove
    // nothing.
    ASSERT_TRUE(server_.waitUntilAllArrived());
    EXPECT_TRUE(sent("addskill.json").isEmpty()) << "取消 sends nothing";
}

// Under Chinese input a composition may run past 20 while it is picked; its commit is cut.
TEST_F(SkillAndHobbyTest, CompositionIsCutOnlyOnceCommitted) {
    ui::useChineseKeyboard();
    open(0, ok(QJsonArray{}));
    QLineEdit *field = openAddAlert();
    ASSERT_NE(field, nullptr);
    field->setFocus();
    // Fills the field to 18, two short of the limit, so that the composition can pass 20 and the
    // commit can be cut in the middle.
    ASSERT_TRUE(ui::typeOnChineseKeyboard(field, QString(18, QLatin1Char('a'))));
    tagPreedit(field, QStringLiteral("zhongguoren"));
    ui::spin();
    // 18 letters and 11 being composed make 29. The field's own text() stays at 18 because the
    // preedit is no part of it.
    EXPECT_EQ(TextInput::currentText(field).size(), 29) << "the composition stands whole";
    EXPECT_EQ(field->text(), QString(18, QLatin1Char('a')));
    // Only two places are left, so 中国 goes in and 人 is dropped.
    tagCommit(field, QStringLiteral("中国人"));
    ui::spin();
    EXPECT_EQ(field->text(), QString(18, QLatin1Char('a')) + QStringLiteral("中国"));
}

// An empty tag, or one holding the "," the server joins tags with (the resume would show it as two).
TEST_F(SkillAndHobbyTest, EmptyTextOrACommaShowsTheOneSecondAlertAndSendsNothing) {
    open(0, ok(QJsonArray{}));
    // Empty and blank names share one alert. The comma typed is the plain ASCII one, while the
    // alert's text shows the full-width one; it is refused after any name, however short.
    const struct {
        QString typed;
        QString alert;
    } cases[] = {{QString(), QStringLiteral("标签不能为空！")},
                 {QStringLiteral("   "), QStringLiteral("标签不能为空！")},
                 {QStringLiteral("数据,分析"), QStringLiteral("标签不能包含“,”！")},
                 {QStringLiteral("C,C++"), QStringLiteral("标签不能包含“,”！")}};
    for (const auto &[typed, alert] : cases) {
        SCOPED_TRACE(typed.toStdString());
        QLineEdit *field = openAddAlert();
        ASSERT_NE(field, nullptr);
        // For the empty case the field is left untouched and the add button is tapped right away.
        if (!typed.isEmpty()) {
            ASSERT_TRUE(ui::type(field, typed));
        }
        ASSERT_TRUE(ui::tapAlertAction(QStringLiteral("添加")));
        ui::spin();
        const ui::AlertInfo shown = ui::readAlert();
        EXPECT_TRUE(shown.present);
        EXPECT_EQ(shown.title, alert);
        // The alert has no buttons, so only the passing of time can close it.
        EXPECT_TRUE(shown.actions.isEmpty());
        // Moves the test clock instead of waiting a real second. The alert has to be gone before
        // the next pass, because openAddAlert() reads whatever alert is on screen.
        Clock::advance(1000);
        ui::spin();
        EXPECT_FALSE(ui::readAlert().present) << "gone after one second";
    }
    // Checked once after all cases, so a request from any of them would show up here.
    ASSERT_TRUE(server_.waitUntilAllArrived());
    EXPECT_TRUE(sent("addskill.json").isEmpty());
    EXPECT_TRUE(screen_->entityArr().isEmpty());
}

// While the list is on its way the page shows its loading sign; a list that failed (refused, or
// HTTP 500) says so with the right button off, never a blank page; a tap asks again and the tags,
// or the empty text beside the add button, show. A tag added then is shown at once.
TEST_F(SkillAndHobbyTest, AFailedListSaysSoAndATapAsksAgain) {
    struct Case {
        const char *what;
        QByteArray body;
        int http;
        QString notice;
    };
    // The refusal has a msg, which is shown as it is. The HTTP 500 reply has none, so the fixed
    // text appears.
    const Case cases[] = {{"refused", R"({"status":0,"msg":"查询失败"})", 200, "查询失败"},
                          {"HTTP 500", "{}", 500, "数据请求失败！"}};
    // The window is shown once for both cases, unlike the loops that delete it; each pass pushes a
    // new page on the same root and pops it at the end.
    show(new ViewController);
    const auto gate = std::make_shared<ReplyGate>();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The reply waits until the loading sign has been looked at, however busy the machine.
        gate->hold("queryskill.json");
        // The count is taken before the push, so the wait below is for one request more and not
        // for one left from earlier.
        const qsizetype asked = sent("queryskill.json").size();
        server_.on(kPersonalModule, "queryskill.json",
                   heldReply(gate, "queryskill.json", c.body, "application/json", c.http));
        screen_ = new QX_SkillAndHobbyController(0);
        nav_->pushViewController(screen_, false);
        // The request has arrived but its reply is still held, so the page must be in the Loading
        // state however fast the machine is.
        ASSERT_TRUE(ui::waitFor([&] { return sent("queryskill.json").size() == asked + 1; }));
        EXPECT_EQ(screen_->loadState()->state(), QX_LoadStateView::State::Loading);
        EXPECT_EQ(screen_->loadState()->text(), QStringLiteral("正在加载..."));
        gate->release("queryskill.json");
        ASSERT_TRUE(waitForNotice(c.notice));
        ASSERT_TRUE(ui::waitFor([this] { return !screen_->viewDataLoading()->isAnimating(); }));
        QX_LoadStateView *state = screen_->loadState();
        ASSERT_EQ(state->state(), QX_LoadStateView::State::Failed);
        EXPECT_TRUE(state->retryButton()->isVisible());
        EXPECT_EQ(state->retryButton()->text(), QStringLiteral("加载失败，点击重试"));
        EXPECT_TRUE(ui::textFitProblems(state).isEmpty()) << ui::textFitProblems(state).join("\n").toStdString();
        EXPECT_FALSE(screen_->editButton()->isVisible()) << "no edit mode over tags that are not known";
        EXPECT_FALSE(ui::screenshot(QStringLiteral("skills-failed-%1").arg(c.http)).isEmpty());

        // The reply is changed before the tap, or the retry would run into the same failure again.
        server_.on(kPersonalModule, "queryskill.json", ok(QJsonArray{}));
        ASSERT_TRUE(ui::tap(state->retryButton()));
        ASSERT_TRUE(ui::waitFor([&] { return state->state() == QX_LoadStateView::State::Content; }, 5000, "tags"));
        // The failed request and the retry make two. This holds in the second pass too because the
        // requests are cleared at the end of the first.
        EXPECT_EQ(sent("queryskill.json").size(), 2);
        EXPECT_TRUE(screen_->editButton()->isVisible());
        // An empty list must still offer the add button, since it is the way to a first tag.
        ASSERT_NE(view()->addImgBtn(), nullptr);
        ASSERT_NE(view()->emptyLabel(), nullptr);
        EXPECT_EQ(ui::drawnText(view()->emptyLabel()), QStringLiteral("暂无技能"));
        EXPECT_FALSE(ui::screenshot("skills-empty").isEmpty());

        server_.on(kPersonalModule, "addskill.json", ok(5));
        QLineEdit *field = openAddAlert();
        ASSERT_NE(field, nullptr);
        ASSERT_TRUE(ui::type(field, QStringLiteral("游泳")));
        ASSERT_TRUE(ui::tapAlertAction(QStringLiteral("添加")));
        ASSERT_TRUE(ui::waitFor([&] { return labelTexts() == QStringList{"游泳"}; }, 5000, "tag shown"));
        // The empty text does not just hide: emptyLabel() is null once there is a tag.
        EXPECT_EQ(view()->emptyLabel(), nullptr);
        // Goes back to the root page so that the next pass starts from the same stack. The clock
        // is moved on and the requests cleared so that nothing of this pass is counted in the
        // next.
        nav_->popToRootViewController(false);
        ui::spin();
        Clock::advance(3000);
        server_.clearRequests();
    }
}

// Refusals show the server's text; replies without a usable envelope or id show the fixed text.
// No tag is added either way.
TEST_F(SkillAndHobbyTest, FailedAddsShowTheirTextAndAddNothing) {
    // Starts with one tag, so a wrongly added one would show as a second label and a lost one as
    // an empty list.
    open(0, ok(QJsonArray{skill("7", "C++#eb6100")}));
    struct Case {
        const char *what;
        QByteArray body;
        int status;
        const char *notice;
    };
    // A refusal shows its msg, also when the status is the text "0". With status 1 the data must
    // be a usable id: a missing one, an object, words and 0 all fail, and the "ok" of the reply is
    // not shown. The last row has a good id but HTTP 500, and the HTTP status wins.
    const Case cases[] = {
        {"refused", R"({"status":0,"msg":"标签已存在"})", 200, "标签已存在"},
        {"status as text", R"({"status":"0","msg":"标签太多"})", 200, "标签太多"},
        {"no id", R"({"status":1,"msg":"ok"})", 200, "数据请求失败！"},
        {"id of another type", R"({"status":1,"data":{"id":3}})", 200, "数据请求失败！"},
        {"id as words", R"({"status":1,"data":"abc"})", 200, "数据请求失败！"},
        {"id zero", R"({"status":1,"data":0})", 200, "数据请求失败！"},
        {"not an object", R"([1,2])", 200, "数据请求失败！"},
        {"server error", R"({"status":1,"data":8})", 500, "数据请求失败！"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        server_.on(kPersonalModule, "addskill.json", c.body, c.status);
        QLineEdit *field = openAddAlert();
        ASSERT_NE(field, nullptr);
        ASSERT_TRUE(ui::type(field, QStringLiteral("篮球")));
        ASSERT_TRUE(ui::tapAlertAction(QStringLiteral("添加")));
        ASSERT_TRUE(waitForNotice(QString::fromUtf8(c.notice)));
        // Takes the notice before the next case. From the third row on the expected text is the
        // same, so a notice left standing could satisfy the wait for the following reply.
        EXPECT_EQ(takeNotice(), QString::fromUtf8(c.notice));
        EXPECT_EQ(labelTexts(), (QStringList{"C++"}));
    }
}

// ---- edit mode and deleting ----------------------------------------------------------------------

TEST_F(SkillAndHobbyTest, LabelsReactOnlyInEditMode) {
    open(0, ok(QJsonArray{skill("7", "C++#eb6100"), skill("8", "Qt#63dec2")}));
    // The result of the tap is ignored on purpose: what matters is that no alert follows it
    // outside edit mode.
    ui::tap(view()->tagButtons().first());
    ui::spin();
    EXPECT_FALSE(ui::readAlert().present);

    toggleEdit();
    EXPECT_EQ(screen_->editButton()->text(), QStringLiteral("保存"));
    for (QPushButton *badge : view()->badgeButtons()) {
        EXPECT_TRUE(badge->isVisible());
    }
    EXPECT_FALSE(ui::screenshot("tags_editing").isEmpty());
    // Taps the label itself and not its badge; the delete test opens the same question through a
    // badge.
    ASSERT_TRUE(ui::tap(view()->tagButtons().at(1)));
    ui::spin();
    EXPECT_EQ(ui::readAlert().title, QStringLiteral("确认删除此标签吗？"));
    EXPECT_EQ(ui::readAlert().actions, (QStringList{"确认", "取消"}));
    ASSERT_TRUE(ui::tapAlertAction(QStringLiteral("取消")));
    ui::spin();

    // The button reads 保存 in edit mode, yet tapping it only leaves that mode, because each delete
    // is sent when it is confirmed. The checks below see no delete and no second list request.
    toggleEdit();
    EXPECT_EQ(screen_->editButton()->text(), QStringLiteral("编辑"));
    ASSERT_TRUE(server_.waitUntilAllArrived());
    EXPECT_TRUE(sent("delskill.json").isEmpty()) << "取消 and 保存 send nothing";
    EXPECT_EQ(sent("queryskill.json").size(), 1);
    EXPECT_EQ(labelTexts(), (QStringList{"C++", "Qt"}));
}

TEST_F(SkillAndHobbyTest, DeleteSendsTheTagsIdAndRemovesIt) {
    observe();
    open(1, ok(QJsonArray{QJsonObject{{"hobbyId", "7"}, {"hobby", "篮球#eb6100"}},
                          QJsonObject{{"hobbyId", "8"}, {"hobby", "吉他#63dec2"}},
                          QJsonObject{{"hobbyId", "9"}, {"hobby", "围棋#fd8bbc"}}}));
    toggleEdit();
    // A plain success without data is enough, since the page already knows which tag to remove.
    server_.on(kPersonalModule, "delhobby.json", ok());
    // Badges and labels share their order, so the badge at position 1 belongs to 吉他. The request
    // must carry that tag's hobbyId, 8, and not its position.
    ASSERT_TRUE(ui::tap(view()->badgeButtons().at(1)));
    ui::spin();
    ASSERT_TRUE(ui::tapAlertAction(QStringLiteral("确认")));
    ASSERT_TRUE(waitForSent("delhobby.json"));
    EXPECT_EQ(formOf(sent("delhobby.json").first()), (QStringList{"userId=25", "hobbyId=8"}));
    ASSERT_TRUE(ui::waitFor([&] { return labelTexts() == QStringList{"篮球", "围棋"}; }, 5000, "tag removed"));
    EXPECT_EQ(posted_, (QStringList{"editRefresh", "queryPersonalInfo"}));
    // The labels after it took its place: the last one now carries 101.
    EXPECT_EQ(view()->tagButtons().at(1)->property("tag").toInt(), 101);
    EXPECT_TRUE(view()->badgeButtons().at(1)->isVisible()) << "edit mode stays";

    // The second delete is refused: the tag must stay, and posted_ must still hold only the two
    // names of the first delete.
    server_.on(kPersonalModule, "delhobby.json", refused("标签不存在"));
    ASSERT_TRUE(ui::tap(view()->tagButtons().at(0)));
    ui::spin();
    ASSERT_TRUE(ui::tapAlertAction(QStringLiteral("确认")));
    ASSERT_TRUE(waitForNotice(QStringLiteral("标签不存在")));
    // Both deletes are in the record by now, so the refused one is the last. It goes through a
    // label at position 0 and carries id 7, which shows that the remaining tags kept their own ids
    // after the removal.
    EXPECT_EQ(formOf(sent("delhobby.json").last()), (QStringList{"userId=25", "hobbyId=7"}));
    EXPECT_EQ(labelTexts(), (QStringList{"篮球", "围棋"})) << "a refused delete keeps the tag";
    EXPECT_EQ(posted_.size(), 2);
}

// A user id that is no id never becomes part of a URL: the list fails without a request.
TEST_F(SkillAndHobbyTest, UserIdThatIsNoIdSendsNoList) {
    // Put into the query as it stands, this text would add a second userId after the "&". It has
    // to be set before open(), because the list is asked for when the page opens.
    session_->idUser = QStringLiteral("25&userId=26");
    // The server has a good list ready, so a request that slipped through would be answered and
    // would be found in the record below.
    open(0, ok(QJsonArray{skill("7", "C++#eb6100")}));
    ASSERT_TRUE(waitForNotice(QStringLiteral("数据请求失败！")));
    ASSERT_TRUE(server_.waitUntilAllArrived());
    EXPECT_TRUE(sent("queryskill.json").isEmpty());
}

// The service alone: a list reply of the wrong shape gives no tags, not a failure.
TEST_F(SkillAndHobbyTest, ListRepliesOfOtherShapes) {
    struct Case {
        const char *what;
        QByteArray body;
        int status;
        int tags;
        const char *failure;
    };
    // -1 stands for an expected failure. A row whose skill is a number still counts as a tag, so
    // the first reply gives 2. Data that is an object or absent gives an empty list, and the
    // status may be the text "1". Any other status, a body that is not JSON or HTTP 500 is a
    // failure, with the fixed text when there is no msg.
    const Case cases[] = {
        {"list", R"({"status":1,"data":[{"skill":"a#eb6100","skillId":1},{"skill":2}]})", 200, 2, ""},
        {"data an object", R"({"status":1,"data":{"skill":"a"}})", 200, 0, ""},
        {"no data", R"({"status":"1"})", 200, 0, ""},
        {"refused without msg: the service's own text", R"({"status":2})", 200, -1, "数据请求失败！"},
        {"html", "<html></html>", 200, -1, "数据请求失败！"},
        {"server error", R"({"status":1,"data":[]})", 500, -1, "数据请求失败！"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        server_.on(kPersonalModule, "queryskill.json", c.body, c.status);
        QX_SkillAndHobbyServers service;
        // -2 means that neither callback has run. Both callbacks write another value, -1 or the
        // size of the list, so the wait can tell an empty list from no answer.
        int tags = -2;
        QString failure = QStringLiteral("unset");
        service.requestSkillAndHobbyIconWithUrl(
            personalBase() + "queryskill.json?userId=25",
            [&](const QList<QX_SkillAndHobbyEntity> &list) { tags = static_cast<int>(list.size()); },
            [&](const QString &text) { tags = -1, failure = text; });
        // The callbacks write to the locals of this pass by reference, so the pass waits for one
        // of them before it ends.
        ASSERT_TRUE(ui::waitFor([&] { return tags != -2; }, 5000, c.what));
        EXPECT_EQ(tags, c.tags);
        // The text is compared only for failures, as the success callback leaves it at "unset".
        if (c.tags < 0) {
            EXPECT_EQ(failure, QString::fromUtf8(c.failure));
        }
    }
}

}  // namespace
