// Two accounts on one phone, one after the other: 林晓 signs out with her circle list still on
// its way and 周远 signs in. What the server answers her later reaches none of his stores and
// none of his screens.

#include "tests/app/shell/ShellFixture.h"

#include "ReplyGate.h"
#include "TextFit.h"

#include "account/QX_LoginController.h"
#include "app/QX_RootTabBarController.h"
#include "circles/QX_EMTableView.h"
#include "circles/QX_EMTableViewCell.h"
#include "circles/QX_GroupListController.h"
#include "circles/QX_GroupListview.h"
#include "messages/QX_MessageViewController.h"
#include "messages/QX_UserBookController.h"
#include "messages/QX_UserBookTableViewCell.h"
#include "messages/QX_UserBookView.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/Sqlite.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "tests/support/ClientRequests.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QThreadPool>

namespace {

// The three address-data endpoints (user book, circles, shield list) are registered under this
// module, and asked() looks for requests there.
constexpr const char *kChat = "lomira-chat-mobile2";

// Each account's friend, circle and shielded person on the server.
QJsonArray accountRows(const QString &endpoint, const QString &userId) {
    // Any id other than 10001 gets the second account's rows. The names differ between the
    // accounts in each list, so a row in the wrong store or on the wrong screen can be told by its
    // text.
    const bool lin = userId == QLatin1String("10001");
    if (endpoint == QLatin1String("userbookinfo.json")) {
        return {QJsonObject{{"userId", lin ? "10005" : "10006"}, {"name", lin ? "林晓的同学" : "周远的同学"}}};
    }
    if (endpoint == QLatin1String("grouplist.json")) {
        return {QJsonObject{{"groupId", lin ? "1" : "2"},
                            {"easemobGroupId", lin ? "9001" : "9002"},
                            {"groupName", lin ? "林晓的摄影社" : "周远的篮球队"}}};
    }
    // Reached for whatever endpoint is not one of the two above; the fixture registers just one
    // more, queryshield.json.
    return {QJsonObject{{"easemobUserName", lin ? "110007" : "110008"},
                        {"isShield", "1"},
                        {"realName", lin ? "林晓屏蔽的人" : "周远屏蔽的人"},
                        {"headPortrait", ""}}};
}

// A column of every row of a user's store, as the file on disk holds it.
QStringList onDisk(const QString &userId, const QString &file, const QString &key, const char *column) {
    // For user 10002 and the user book this gives "10002Data/10002userBookCenters.db" below the
    // documents folder.
    const QString path = QDir(Container::documents()).filePath(userId + "Data/" + userId + file);
    QStringList values;
    SqliteDatabase db;
    // A store that was never created counts as empty, the same as one without rows. Opening it
    // read-only keeps this look at the disk from changing what the app finds there.
    if (!QFileInfo::exists(path) || !db.open(path, SqliteDatabase::Mode::ReadOnly)) {
        return values;
    }
    // The table name itself starts and ends with a percent sign: user 10002 and key "userBook"
    // give '%10002userBook%'. arg() leaves the outer signs alone because no digit follows them,
    // and replaces the three markers in one pass.
    SqliteStatement select =
        db.prepare(QStringLiteral("SELECT %1 FROM '%%2%3%'").arg(QLatin1String(column), userId, key));
    while (select.step()) {
        values << select.columnText(0);
    }
    return values;
}

// The order is fixed: user book, circles, shield list. The test compares the whole list, so a row
// too many in one store fails just like a missing one.
QStringList storedFor(const QString &userId) {
    return onDisk(userId, "userBookCenters.db", "userBook", "name") +
           onDisk(userId, "GroupModelCenters.db", "GroupBook", "groupName") +
           onDisk(userId, "IsShieldEntity.db", "IsShieldBook", "realName");
}

}  // namespace

// Runs the whole app through its screens, with the server's address-data replies held back per
// account by gate_. This lets a test choose the order in which the two accounts' replies arrive.
class AccountSwitch : public ShellTest {
protected:
    void SetUp() override {
        // The base fixture goes first; the settings after it mark the welcome pager and the guide
        // as seen, so a sign-in leads straight to the tab root.
        ShellTest::SetUp();
        UserDefaults::standard().setString("welcome", "logined");
        UserDefaults::standard().setString("Newguide", "guide");
        QJsonArray modules;
        for (const char *module : {"lomira-schedule-mobile2", kChat, "lomira-personal-mobile2"}) {
            modules.append(QJsonObject{{"symbol", module}, {"apiUrl", server_.moduleUrl(QString::fromLatin1(module))}});
        }
        // This reply names the second account whatever phone number is typed. The first account
        // does not sign in over this endpoint; the test stores it as already signed in.
        server_.on(kEntry, "applogin.json",
                   QJsonObject{{"status", 1},
                               {"msg", "登录成功"},
                               {"data", QJsonObject{{"name", "周远"},
                                                    {"userId", "10002"},
                                                    {"portraitURL", ""},
                                                    {"cert", "CERT-2"},
                                                    {"modules", modules}}}});
        server_.on("lomira-schedule-mobile2", "eventInfoListByWeek.json",
                   QJsonObject{{"status", 1}, {"data", QJsonArray{}}});
        for (const char *endpoint : {"userbookinfo.json", "grouplist.json", "queryshield.json"}) {
            const QString name = QString::fromLatin1(endpoint);
            // The key joins account and endpoint, for example "10001:grouplist.json", so one
            // account's list can be held while the other's goes through. The handler owns a share
            // of the gate, which therefore lives as long as the handler does.
            server_.on(kChat, name, [gate = gate_, name](const TestServer::Request &request) {
                const QString userId = request.value("userId");
                gate->waitWhileHeld(userId + ":" + name);
                const QJsonObject reply{{"status", 1}, {"msg", ""}, {"data", accountRows(name, userId)}};
                return TestServer::Reply{200, "application/json", QJsonDocument(reply).toJson(QJsonDocument::Compact)};
            });
        }
    }

    void TearDown() override {
        // A sign-out still on its worker must end before the messaging client is reset.
        while (!QThreadPool::globalInstance()->waitForDone(10)) {
            // waitForDone() gives up after 10 ms while a worker is still busy; events are
            // delivered in between, so work that needs the main thread to finish is not blocked by
            // this loop.
            QCoreApplication::processEvents();
        }
        ShellTest::TearDown();
    }

    // Null while something other than the tab root holds the window, which lets the callers use it
    // as the question whether the app is signed in.
    [[nodiscard]] QX_RootTabBarController *tabRoot() const {
        return qobject_cast<QX_RootTabBarController *>(session_->window->rootViewController());
    }
    // The test relies on requests being listed when they arrive, not when they are answered: it
    // asks this while the reply is still held by the gate.
    bool asked(const QString &userId, const QString &endpoint) const {
        for (const TestServer::Request &request : server_.requests(kChat, endpoint)) {
            if (request.value("userId") == userId) {
                return true;
            }
        }
        return false;
    }
    // 我 → 设置 → 退出登录, confirmed in the sheet.
    void signOutInSettings() {
        // The tab with index 3 is the one that leads to the settings. The asserts leave this
        // helper only, so a failed step shows up again in the test's next check.
        tabRoot()->setSelectedIndex(3);
        ui::processEvents();
        ASSERT_TRUE(ui::tap(ui::find<QLabel>("设置")));
        ui::processEvents();
        ASSERT_TRUE(ui::tap(ui::find<QPushButton>("exitBtn")));
        ASSERT_TRUE(ui::tapAlertAction("退出登录"));
        ASSERT_TRUE(ui::waitFor([] { return ui::topViewControllerAs<QX_LoginController>() != nullptr; }, 5000,
                                "the login screen"));
    }
    void signInOnTheLoginScreen(const QString &phone) {
        auto *field = ui::find<QLineEdit>("手机号");
        ASSERT_NE(field, nullptr);
        // The field may come filled with the last user's number, and typing adds to what is there.
        field->clear();
        ASSERT_TRUE(ui::type(field, phone));
        ASSERT_TRUE(ui::type(ui::find<QLineEdit>("密码"), "123456"));
        ASSERT_TRUE(ui::tap("登录"));
        ASSERT_TRUE(ui::waitFor([&] { return tabRoot() != nullptr; }, 5000, "the tab root"));
    }
    // 快信 → 通讯录 → 圈子: the circles' names as drawn, and the address book's names as drawn.
    QStringList circlesShown(QStringList *bookShown, const QString &pictures = {}) {
        // Walks the same way as a user and reads the labels as drawn, so a wrong name in a cell is
        // found even when the store is right. Address book names are appended to bookShown;
        // pictures is the beginning of the screenshot names, and empty means none. Failures are
        // added by hand because an ASSERT cannot leave a function that returns a value.
        QX_RootTabBarController *root = tabRoot();
        root->setSelectedIndex(1);
        ui::processEvents();
        auto *stack = qobject_cast<NavigationController *>(root->selectedViewController());
        auto *tab = stack ? qobject_cast<QX_MessageViewController *>(stack->topViewController()) : nullptr;
        if (!tab) {
            ADD_FAILURE() << "no quick-message tab";
            return {};
        }
        // The object name alone does not say which button this is, so its tool tip has to match as
        // well.
        auto *bookButton = ui::find<QPushButton>("buttonDone");
        if (!bookButton || bookButton->toolTip() != QStringLiteral("通讯录") || !ui::tap(bookButton)) {
            ADD_FAILURE() << "no 通讯录 button";
            return {};
        }
        ui::processEvents();
        auto *book = qobject_cast<QX_UserBookController *>(stack->topViewController());
        if (!book) {
            ADD_FAILURE() << "no address book";
            return {};
        }
        TableView *bookTable = book->userBookView()->tableView();
        for (int section = 0; section < bookTable->numberOfSections(); ++section) {
            for (int row = 0; row < bookTable->numberOfRows(section); ++row) {
                // Rows of the address book that are not persons have another cell class; the cast
                // skips them.
                TableViewCell *cell = bookTable->cellForRow(IndexPath{section, row});
                if (auto *person = qobject_cast<QX_UserBookTableViewCell *>(cell)) {
                    *bookShown << ui::drawnText(person->userNameLabel());
                }
            }
        }
        if (!pictures.isEmpty()) {
            ui::screenshot(pictures + "_address_book");
        }
        if (!ui::tap(book->userBookView()->groupButton())) {
            ADD_FAILURE() << "no 圈子 entry";
            return {};
        }
        ui::processEvents();
        auto *list = qobject_cast<QX_GroupListController *>(stack->topViewController());
        if (!list) {
            ADD_FAILURE() << "no circle list";
            return {};
        }
        TableView *table = list->listView()->listTableView();
        QStringList names;
        for (int row = 0; row < table->numberOfRows(0); ++row) {
            if (auto *cell = qobject_cast<QX_EMTableViewCell *>(table->cellForRow(IndexPath{0, row}))) {
                names << ui::drawnText(cell->userNameLabel());
            }
        }
        if (!pictures.isEmpty()) {
            ui::screenshot(pictures + "_circles");
        }
        // Leaves the tab on its first screen again, so that a second walk would start from the
        // same place.
        stack->popToRootViewController(false);
        ui::processEvents();
        return names;
    }

    // Made together with the fixture, before SetUp() hands copies of it to the server's handlers.
    std::shared_ptr<ReplyGate> gate_ = std::make_shared<ReplyGate>();
};

// 林晓's circle list is slow; she signs out at once and 周远 signs in, his own user book slower
// still. When her list comes, his stores stay empty and his address data keeps loading; once his
// own lists are in, his stores, his address book and his circle list hold only his.
TEST_F(AccountSwitch, TheCirclesOfTheAccountThatSignedOutNeverReachTheNextAccount) {
    // Stored before the launch, so the app starts with the first account signed in. The hold below
    // must also come before it, since the lists are requested during the start.
    storeSignedInUser("10001");
    gate_->hold("10001:grouplist.json");
    launch();
    ASSERT_NE(tabRoot(), nullptr);
    ASSERT_TRUE(ui::waitFor([&] { return asked("10001", "grouplist.json"); }, 5000, "林晓's circle list"));

    signOutInSettings();
    // The login screen can be up while messaging is still signing out; the next account waits for
    // that to end.
    ASSERT_TRUE(ui::waitFor([] { return !EMClient::sharedClient()->isLoggedIn(); }, 5000, "messaging sign-out"));
    // Held before the second account signs in, as its request would otherwise be answered before
    // the test could look at the state in between.
    gate_->hold("10002:userbookinfo.json");
    signInOnTheLoginScreen("13800000001");
    EXPECT_EQ(session_->idUser, "10002");
    ASSERT_TRUE(ui::waitFor([&] { return asked("10002", "userbookinfo.json"); }, 5000, "周远's user book"));

    // The late reply is let go now, with the second account signed in and still loading.
    gate_->release("10001:grouplist.json");
    const int port = server_.port();
    // Sent minus ended is the number of requests still open. The second account's user book is
    // held and accounts for one, so a difference of 1 means that everything else, the late circle
    // list included, has ended.
    ASSERT_TRUE(ui::waitFor([&] { return ClientRequests::sentTo(port) - ClientRequests::endedTo(port) == 1; }, 5000,
                            "林晓's circle list answered"));
    // An ended request may still have deliveries queued. They must have had their chance to run,
    // or the empty stores below would prove nothing.
    ui::spin();
    // This also covers the second account's own lists: while its user book is held, none of its
    // three stores has a row.
    EXPECT_EQ(storedFor("10002"), QStringList{});
    EXPECT_EQ(session_->loginType, 1u) << "周远's address data is still loading";
    // His quick-message tab says so, over its buttons to the address book.
    tabRoot()->setSelectedIndex(1);
    ui::processEvents();
    // The cover is looked for by its object name and has to be there as long as the address data
    // loads.
    EXPECT_NE(ui::find<QPushButton>("loadingCover"), nullptr);

    gate_->release("10002:userbookinfo.json");
    ASSERT_TRUE(ui::waitFor([&] { return session_->loginType == 0u; }, 5000, "周远's address data"));
    // loginType 0 says that the address data is in; waiting for the server as well makes sure that
    // no request is still being handled when the stores are read.
    ASSERT_TRUE(server_.waitUntilAllHandled());
    EXPECT_EQ(storedFor("10002"), (QStringList{"周远的同学", "周远的篮球队", "周远屏蔽的人"}));
    QStringList book;
    EXPECT_EQ(circlesShown(&book, "account_switch"), QStringList{"周远的篮球队"});
    EXPECT_EQ(book, QStringList{"周远的同学"});
}
