#include "platform/foundation/NotificationCenter.h"

#include <gtest/gtest.h>
#include <QObject>
#include <QStringList>

#include <memory>

namespace {

NotificationCenter &center() {
    return NotificationCenter::defaultCenter();
}

// Registers an observer that appends `tag` to `log` for each delivery.
void record(QObject *owner, const QString &name, QStringList &log, const QString &tag,
            QObject *sender = nullptr) {
    center().addObserver(owner, name, [&log, tag](const Notification &) { log << tag; }, sender);
}

}  // namespace

TEST(NotificationCenter, DeliversByNameInRegistrationOrderWithItsPayload) {
    QObject owner;
    QObject poster;
    QStringList log;
    record(&owner, "login", log, "first");
    record(&owner, "logout", log, "other name");
    record(&owner, "", log, "every name");
    Notification seen;
    center().addObserver(&owner, "login", [&](const Notification &n) {
        log << "last";
        seen = n;
    });

    center().post("login", &poster, {{"userName", "张三"}});

    EXPECT_EQ(log, QStringList({"first", "every name", "last"}));
    EXPECT_EQ(seen.name, "login");
    EXPECT_EQ(seen.object, &poster);
    EXPECT_EQ(seen.userInfo.value("userName").toString(), "张三");
}

TEST(NotificationCenter, ObserverGoesAwayWithItsOwner) {
    QStringList log;
    QObject stays;
    auto leaves = std::make_unique<QObject>();
    record(leaves.get(), "refresh", log, "gone");
    record(&stays, "refresh", log, "kept");
    EXPECT_EQ(center().observerCount("refresh"), 2);

    leaves.reset();
    EXPECT_EQ(center().observerCount("refresh"), 1);
    center().post("refresh");
    EXPECT_EQ(log, QStringList({"kept"}));
}

TEST(NotificationCenter, RemovesByOwnerAndByName) {
    QStringList log;
    QObject a;
    QObject b;
    record(&a, "x", log, "a.x");
    record(&a, "y", log, "a.y");
    record(&b, "x", log, "b.x");

    center().removeObserver(&a, "x");
    center().post("x");
    center().post("y");
    EXPECT_EQ(log, QStringList({"b.x", "a.y"}));

    log.clear();
    center().removeObserver(&a);
    center().post("y");
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(center().observerCount("x"), 1);
}

TEST(NotificationCenter, SenderFilterMatchesOnlyThatObject) {
    QStringList log;
    QObject owner;
    QObject one;
    auto two = std::make_unique<QObject>();
    record(&owner, "changed", log, "from one", &one);
    record(&owner, "changed", log, "from two", two.get());
    record(&owner, "changed", log, "from anyone");

    center().post("changed", &one);
    center().post("changed", nullptr);
    EXPECT_EQ(log, QStringList({"from one", "from anyone", "from anyone"}));

    two.reset();
    EXPECT_EQ(center().observerCount("changed"), 2);
}

TEST(NotificationCenter, HandlersMayChangeRegistrationsWhileAPostIsDelivered) {
    QStringList log;
    QObject owner;
    auto doomed = std::make_unique<QObject>();
    QObject late;
    // Removes itself: its captured state must stay alive while it runs.
    auto text = std::make_shared<QString>("self-removing");
    center().addObserver(&owner, "tick", [&, text](const Notification &) {
        center().removeObserver(&owner, "tick");
        log << *text;
    });
    center().addObserver(&late, "tick", [&](const Notification &) {
        log << "adds and kills";
        record(&late, "tick", log, "added during delivery");
        doomed.reset();
    });
    record(doomed.get(), "tick", log, "owner died before its turn");
    record(&late, "tick", log, "after");

    center().post("tick");
    EXPECT_EQ(log, QStringList({"self-removing", "adds and kills", "after"}));

    log.clear();
    center().post("tick");
    EXPECT_EQ(log, QStringList({"adds and kills", "after", "added during delivery"}));
}

TEST(NotificationCenter, ResetDropsEveryObserver) {
    QStringList log;
    center().addObserver(nullptr, "x", [&](const Notification &) { log << "ownerless"; });
    center().post("x");
    NotificationCenter::reset();
    center().post("x");
    EXPECT_EQ(log, QStringList({"ownerless"}));
}
