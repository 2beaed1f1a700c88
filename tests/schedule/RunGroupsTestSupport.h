#pragma once

// The screens of an event's groups in tests: a navigation stack in the key window with a plain
// root (standing where the event detail stands), the schedule and chat modules on the test's
// loopback server, and the sample groups, members and notices of one event.

#include "ScheduleTestSupport.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "schedule/calendar/QX_RunEventTimeEntity.h"

#include <QJsonArray>
#include <QLabel>
#include <QPushButton>

namespace groupstest {

using schedtest::jsonReply;
using schedtest::spin;

inline const QString kRun = QStringLiteral("lomira-schedule-mobile2");
inline const QString kChat = QStringLiteral("lomira-chat-mobile2");
inline const QString kMe = QStringLiteral("10001");

inline QJsonObject okReply(const QJsonValue &data = QJsonValue(), const QString &msg = QStringLiteral("成功")) {
    QJsonObject body{{"status", 1}, {"msg", msg}};
    if (!data.isUndefined()) {
        body.insert("data", data);
    }
    return body;
}

inline QJsonObject refusedReply(const QString &msg) {
    return QJsonObject{{"status", 0}, {"msg", msg}};
}

inline QJsonObject group(const QString &id, const QString &name, const QString &count) {
    return QJsonObject{{"groupId", id}, {"groupName", name}, {"groupCnt", count}, {"schoolName", ""}};
}

inline QJsonObject member(const QString &id, const QString &name, const QString &number = QString()) {
    return QJsonObject{{"accountId", id}, {"realName", name}, {"studentNo", number}, {"headPortrait", ""}};
}

inline QJsonObject chatMember(const QString &userId, const QString &doubts = QStringLiteral("0")) {
    return QJsonObject{{"userId", userId}, {"imager", ""}, {"doubtCnt", doubts}, {"realName", "成员" + userId}};
}

inline QX_RunEventTimeEntity period(const QString &owner = kMe) {
    QX_RunEventTimeEntity entity;
    entity.eventId = QStringLiteral("501");
    entity.eventTimeId = QStringLiteral("9001");
    entity.eventName = QStringLiteral("高等数学");
    entity.accountId = owner;
    entity.circleId = QStringLiteral("701");
    entity.easemobGroupId = QStringLiteral("im701");
    entity.eventType = QStringLiteral("2");
    return entity;
}

// The names of the notifications posted from now on, with their user info.
class RunGroupsPosted {
public:
    RunGroupsPosted() {
        NotificationCenter::defaultCenter().addObserver(&owner_, QString(), [this](const Notification &n) {
            if (!n.name.startsWith(QLatin1String("UIKeyboard"))) {
                names_.append(n.name);
                infos_.append(n.userInfo);
            }
        });
    }
    [[nodiscard]] QStringList names() const { return names_; }
    [[nodiscard]] QList<QVariantMap> infos() const { return infos_; }

private:
    QObject owner_;
    QStringList names_;
    QList<QVariantMap> infos_;
};

class RunGroupsTest : public schedtest::ScheduleTest {
protected:
    void SetUp() override {
        ScheduleTest::SetUp();
        QX_ModuleTable::Table table;
        table.insert(kRun, server_.moduleUrl(kRun));
        table.insert(kChat, server_.moduleUrl(kChat));
        ASSERT_TRUE(QX_ModuleTable::write(table));
    }

    // A navigation stack in the key window with a plain root and `screen` pushed on it.
    template <typename T>
    T *showOnStack(T *screen) {
        window_ = new Window;
        root_ = new ViewController;
        nav_ = new NavigationController(root_);
        window_->setRootViewController(nav_);
        window_->makeKeyAndVisible();
        ui::processEvents();
        nav_->pushViewController(screen, false);
        spin();
        return screen;
    }

    [[nodiscard]] QList<TestServer::Request> requests(const QString &endpoint, const QString &module = kRun) const {
        return server_.requests(module, endpoint);
    }

    bool waitForRequests(const QString &endpoint, int count, const QString &module = kRun) {
        const bool arrived =
            ui::waitFor([&] { return requests(endpoint, module).size() >= count; }, 5000, endpoint);
        spin(8);
        return arrived;
    }

    // Waits until the screen's loading veil is down again.
    bool settle(const QX_BaseViewController *screen) {
        const bool done = ui::waitFor([&] { return !schedtest::stillLoading(screen); }, 5000, "loading");
        spin(8);
        return done;
    }

    // Taps the row's cell as a finger would.
    static bool tapRow(TableView *table, const IndexPath &path) {
        // The second list may still be on its way when the loading veil lifts.
        ui::waitFor([&] { return table->cellForRow(path) != nullptr; }, 5000, "row");
        TableViewCell *cell = table->cellForRow(path);
        if (!cell) {
            ADD_FAILURE() << "no cell at " << path.section << "," << path.row;
            return false;
        }
        return ui::tap(cell);
    }

    // The visible button of `parent` with that title.
    static QPushButton *buttonIn(QWidget *parent, const QString &title) {
        if (!parent) {
            return nullptr;
        }
        for (QPushButton *button : parent->findChildren<QPushButton *>()) {
            if (button->text() == title && button->isVisible()) {
                return button;
            }
        }
        return nullptr;
    }

    ViewController *root_ = nullptr;
};

}  // namespace groupstest
