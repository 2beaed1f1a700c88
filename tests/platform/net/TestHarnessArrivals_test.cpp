#include "ReplyGate.h"
#include "TestServer.h"
#include "Ui.h"
#include "platform/net/HttpClient.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QJsonObject>
#include <QPushButton>
#include <QWidget>

#include <memory>

namespace {

const QString kHarnessModule = QStringLiteral("lomira-test");

HttpClient::Success ignoreHarnessReply() {
    return [](const QJsonValue &) {};
}

}  // namespace

// A check that nothing more was sent looks at the server's list only once everything the app
// handed to the network has got there: the request below is still on its way when get() returns.
TEST(TestHarnessArrivals, EveryRequestSentIsOnTheServersListAfterTheWait) {
    TestServer server;
    server.on(kHarnessModule, "a.json", QJsonObject{{"status", 1}});
    HttpClient client;
    for (int i = 0; i < 3; ++i) {
        client.get(server.moduleUrl(kHarnessModule) + "a.json", {}, ignoreHarnessReply(), [] {});
    }
    ASSERT_TRUE(server.waitUntilAllArrived());
    EXPECT_EQ(server.requests(kHarnessModule, "a.json").size(), 3);

    server.clearRequests();
    ASSERT_TRUE(server.waitUntilAllArrived()) << "nothing sent since the list was cleared";
    EXPECT_TRUE(server.requests().isEmpty());
}

// Requests that end without an answer, or that go to another server, do not hold the wait up.
TEST(TestHarnessArrivals, CancelledRequestsAndOtherServersDoNotHoldTheWait) {
    TestServer server;
    TestServer other;
    auto gate = std::make_shared<ReplyGate>();
    gate->hold("slow");
    other.on(kHarnessModule, "slow.json", [gate](const TestServer::Request &) {
        gate->waitWhileHeld("slow");
        return TestServer::Reply{};
    });
    HttpClient client;
    client.get(server.moduleUrl(kHarnessModule) + "gone.json", {}, ignoreHarnessReply(), [] {});
    client.cancelAll();
    HttpClient toOther;
    toOther.get(other.moduleUrl(kHarnessModule) + "slow.json", {}, ignoreHarnessReply(), [] {});
    ASSERT_TRUE(other.waitForRequests(1));
    EXPECT_TRUE(server.waitUntilAllArrived());
    EXPECT_TRUE(other.waitUntilAllArrived()) << "a held request has arrived, even unanswered";
    toOther.cancelAll();
    gate->release("slow");
}

// A request cut short after it arrived is on the server's list and ended unanswered alike: it
// must not stand in for another request that is still on its way.
TEST(TestHarnessArrivals, ARequestCutShortAfterArrivingDoesNotCountTwice) {
    TestServer server;
    auto gate = std::make_shared<ReplyGate>();
    gate->hold("held");
    server.on(kHarnessModule, "held.json", [gate](const TestServer::Request &) {
        gate->waitWhileHeld("held");
        return TestServer::Reply{};
    });
    server.on(kHarnessModule, "b.json", QJsonObject{{"status", 1}});
    HttpClient cut;
    cut.get(server.moduleUrl(kHarnessModule) + "held.json", {}, ignoreHarnessReply(), [] {});
    ASSERT_TRUE(server.waitForRequests(1));
    cut.cancelAll();
    HttpClient client;
    client.get(server.moduleUrl(kHarnessModule) + "b.json", {}, ignoreHarnessReply(), [] {});
    ASSERT_TRUE(server.waitUntilAllArrived());
    EXPECT_EQ(server.requests(kHarnessModule, "b.json").size(), 1);
    gate->release("held");
}

// A press, like a tap, must reach the widget it names: a widget covered by another is not pressed.
TEST(TestHarnessFinger, APressOnACoveredWidgetFailsTheTest) {
    QWidget screen;
    screen.resize(200, 200);
    auto *under = new QPushButton(QStringLiteral("under"), &screen);
    under->setGeometry(0, 0, 100, 100);
    auto *cover = new QPushButton(QStringLiteral("cover"), &screen);
    cover->setGeometry(0, 0, 100, 100);
    screen.show();
    ui::processEvents();
    bool pressed = true;
    EXPECT_NONFATAL_FAILURE(pressed = ui::press(under), "is not what a finger touches there");
    EXPECT_FALSE(pressed);
    EXPECT_FALSE(under->isDown());
    EXPECT_TRUE(ui::press(cover));
    EXPECT_TRUE(cover->isDown());
    ui::release();
}
