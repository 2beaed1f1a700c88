// The circle list: rows from the local circle store, the search, the openings by view type from
// the address book's circle entry, the card pick, circle creation and the reloads.

#include "TextFit.h"
#include "tests/messages/PersonScreenFixture.h"

#include "circles/QX_EMGropController.h"
#include "circles/QX_EMTableViewCell.h"
#include "circles/QX_GroupListController.h"
#include "im/QX_GroupManger.h"
#include "messages/QX_ChangeInfoController.h"
#include "messages/QX_UserBookController.h"
#include "messages/QX_UserBookView.h"
#include "platform/ui/TableView.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using persontest::spin;

QX_EMGroupEntity circleListRow(const QString &id, const QString &name, const QString &owner = "40",
                               const QString &groupType = "2", const QString &other5 = QString()) {
    QX_EMGroupEntity circle;
    circle.groupId = id;
    circle.easemobGroupId = "im" + id;
    circle.groupName = name;
    circle.oldUserId = owner;
    circle.groupType = groupType;
    circle.other5 = other5;
    return circle;
}

class CircleListTest : public persontest::PersonScreenTest {
protected:
    void SetUp() override {
        PersonScreenTest::SetUp();
        QX_EMGroupDB *store = QX_EMGroupDB::defaultEMGroupDB();
        store->insertGroupModel(circleListRow("31", t("摄影协会"), "12"));
        store->insertGroupModel(circleListRow("32", t("篮球社")));
        store->insertGroupModel(circleListRow("33", t("高等数学"), "12", "3"));
        store->insertGroupModel(circleListRow("34", t("线性代数"), "40", "3"));
        store->insertGroupModel(circleListRow("35", t("摄影群聊"), "40", "2", "MessageAdd"));
    }
    void TearDown() override {
        QX_GroupManger::defaultGroupManger()->setRefreshBlock({});
        PersonScreenTest::TearDown();
    }

    // The address book of the quick-message tab, then its "圈子" entry.
    QX_GroupListController *openFromAddressBook() {
        showStack();
        auto *book = push(new QX_UserBookController(QX_UserBookController::AddressBook));
        EXPECT_TRUE(ui::tap(book->userBookView()->groupButton()));
        spin();
        auto *list = qobject_cast<QX_GroupListController *>(top());
        EXPECT_NE(list, nullptr);
        return list;
    }
    static TableView *table(QX_GroupListController *list) { return list->listView()->listTableView(); }
    static QStringList names(QX_GroupListController *list) {
        QStringList out;
        for (int i = 0; i < table(list)->numberOfRows(0); ++i) {
            auto *cell = qobject_cast<QX_EMTableViewCell *>(table(list)->cellForRow(IndexPath{0, i}));
            out << (cell ? cell->userNameLabel()->text() : QStringLiteral("?"));
        }
        return out;
    }
    bool tapRow(QX_GroupListController *list, int index) {
        TableViewCell *cell = table(list)->cellForRow(IndexPath{0, index});
        if (!cell) {
            ADD_FAILURE() << "no row " << index;
            return false;
        }
        const bool tapped = ui::tap(cell);
        spin();
        return tapped;
    }
};

TEST_F(CircleListTest, TheListLeavesOutCirclesLearnedFromMessagesButTheSearchFindsThem) {
    QX_GroupListController *list = openFromAddressBook();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->type(), 0);
    EXPECT_TRUE(list->nomalListShow());
    EXPECT_EQ(ui::find<QLabel>("titleLab")->text(), t("圈子"));
    EXPECT_EQ(names(list), QStringList({t("摄影协会"), t("篮球社"), t("高等数学"), t("线性代数")}));
    EXPECT_EQ(table(list)->rectForRow(IndexPath{0, 0}).height(), 60);
    ui::screenshot("circle_list");

    QLineEdit *search = list->listView()->searchBar();
    EXPECT_EQ(search->placeholderText(), t("搜索"));
    ASSERT_TRUE(ui::tap(search));
    spin();
    ASSERT_NE(list->listView()->board(), nullptr) << "a tap outside the keyboard closes it";
    EXPECT_EQ(list->listView()->board()->geometry(), QRect(0, 44, 375, 623));
    ASSERT_TRUE(ui::type(search, t("摄影")));
    spin();
    EXPECT_EQ(names(list), QStringList({t("摄影协会"), t("摄影群聊")}));
    ui::screenshot("circle_list_search_results");
    // Wildcards typed are plain text.
    search->setText("%");
    spin();
    EXPECT_TRUE(names(list).isEmpty());
    search->setText(QString());
    spin();
    EXPECT_EQ(names(list).size(), 5) << "an empty text shows every stored circle";
    ASSERT_TRUE(ui::tap(list->listView()->board()));
    spin();
    EXPECT_FALSE(search->hasFocus());
    EXPECT_EQ(list->listView()->board(), nullptr);
}

// Circle names as their owners typed them, in English or mixed, markup-shaped or long: shown as typed, whole or
// ending in "…"; a tap on a name opens the circle.
TEST_F(CircleListTest, NamesShowAsTypedAndATapOnANameOpensTheCircle) {
    QX_EMGroupDB *store = QX_EMGroupDB::defaultEMGroupDB();
    const QStringList shapes = ui::wordedTexts() + ui::markupShapedTexts() + ui::tallMarkTexts();
    for (int i = 0; i < shapes.size(); ++i) {
        store->insertGroupModel(circleListRow(QString::number(50 + i), shapes.at(i), "12"));
    }
    store->insertGroupModel(circleListRow("70", QString(10000, QChar(0x5708)), "12"));
    QX_GroupListController *list = openFromAddressBook();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(ui::textFitProblems(), QStringList());
    ui::screenshot("circle_list_long_names");
    auto *cell = qobject_cast<QX_EMTableViewCell *>(table(list)->cellForRow(IndexPath{0, 0}));
    ASSERT_NE(cell, nullptr);
    QLabel *name = cell->userNameLabel();
    const QString before = name->text();
    ASSERT_TRUE(ui::tap(name, ui::drawnInk(name).center().toPoint()));
    spin();
    EXPECT_NE(top(), list) << before.toStdString() << " opened";
}

TEST_F(CircleListTest, ARowOpensTheCircleAsOwnerOrMember) {
    struct Case {
        int row;
        const char *groupId;
        int viewType;
    };
    const Case cases[] = {{0, "31", 0}, {1, "32", 1}, {2, "33", 2}, {3, "34", 3}};
    QX_GroupListController *list = openFromAddressBook();
    ASSERT_NE(list, nullptr);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.groupId);
        ASSERT_TRUE(tapRow(list, c.row));
        auto *circle = qobject_cast<QX_EMGropController *>(top());
        ASSERT_NE(circle, nullptr);
        EXPECT_EQ(circle->viewType(), c.viewType);
        EXPECT_EQ(circle->groupId(), c.groupId);
        EXPECT_FALSE(circle->ifChatVCPush());
        EXPECT_FALSE(circle->runningVCPush());
        EXPECT_TRUE(circle->nomalVCPush());
        settle(circle);
        nav_->popViewController(false);
        spin();
        Clock::advance(2000);
        spin();
    }
}

TEST_F(CircleListTest, TheStoreChangingReloadsTheList) {
    QX_GroupListController *list = openFromAddressBook();
    ASSERT_NE(list, nullptr);
    QX_EMGroupDB::defaultEMGroupDB()->insertGroupModel(circleListRow("36", t("吉他社")));
    NotificationCenter::defaultCenter().post("refreshGroupList");
    spin();
    EXPECT_EQ(names(list).last(), t("吉他社"));
    QX_EMGroupDB::defaultEMGroupDB()->deleteObjectWithGroupId("32");
    const QX_GroupManger::RefreshBlock refresh = QX_GroupManger::defaultGroupManger()->refreshBlock();
    ASSERT_TRUE(bool(refresh));
    refresh();
    spin();
    EXPECT_FALSE(names(list).contains(t("篮球社")));
    // The search text goes when the list is left.
    ASSERT_TRUE(ui::tap(list->listView()->searchBar()));
    ASSERT_TRUE(ui::type(list->listView()->searchBar(), t("摄影")));
    spin();
    ASSERT_TRUE(ui::tap(list->listView()->board()));
    spin();
    ASSERT_TRUE(tapRow(list, 0));
    EXPECT_TRUE(list->listView()->searchBar()->text().isEmpty());
    nav_->popViewController(false);
    spin();
    EXPECT_EQ(names(list).size(), 4);
    // A list that is gone leaves the shared refresh harmless.
    nav_->popToRootViewController(false);
    spin(8);
    if (const QX_GroupManger::RefreshBlock &later = QX_GroupManger::defaultGroupManger()->refreshBlock()) {
        later();
    }
}

TEST_F(CircleListTest, TheBarButtonCreatesACircleInBothTypes) {
    for (const int type : {0, 1}) {
        SCOPED_TRACE(type);
        showStack();
        auto *list = push(new QX_GroupListController(type));
        QPushButton *create = list->findChild<QPushButton *>("buttonDone");
        ASSERT_NE(create, nullptr);
        EXPECT_TRUE(create->isVisible());
        EXPECT_EQ(create->geometry(), QRect(375 - 40, 30, 25, 25));
        ASSERT_TRUE(ui::tap(create));
        spin();
        auto *edit = qobject_cast<QX_ChangeInfoController *>(top());
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->addTypes(), QX_ChangeInfoController::CreateCircle);
        EXPECT_EQ(edit->titleName(), t("创建圈子"));
    }
}

}  // namespace
