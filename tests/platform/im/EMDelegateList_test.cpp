// The delegate list of the messaging client: delegates whose owner died drop out, also from a
// list that has not dispatched since.
#include "platform/im/EMDelegateList.h"

#include <gtest/gtest.h>

#include <QObject>
#include <QStringList>
#include <memory>

namespace {

struct Listener {
    virtual ~Listener() = default;
    void heard(const QString &what) { lines.append(what); }
    QStringList lines;
};

TEST(EMDelegateList, aDelegateRegisteredAgainAfterItsOwnerDiedIsCalled) {
    EMDelegateList<Listener> list;
    Listener listener;
    auto firstOwner = std::make_unique<QObject>();
    list.add(&listener, firstOwner.get());
    firstOwner.reset();

    // The same delegate (as a new object at a dead one's address would be) under a live owner.
    QObject secondOwner;
    list.add(&listener, &secondOwner);
    list.forEach([](Listener *l) { l->heard(QStringLiteral("消息")); });
    EXPECT_EQ(listener.lines, QStringList{QStringLiteral("消息")});
}

TEST(EMDelegateList, registrationsOfDeadOwnersDoNotPileUpWithoutADispatch) {
    EMDelegateList<Listener> list;
    std::vector<std::unique_ptr<Listener>> listeners;
    for (int i = 0; i < 3; ++i) {
        listeners.push_back(std::make_unique<Listener>());
        QObject owner;
        list.add(listeners.back().get(), &owner);
    }
    Listener live;
    QObject owner;
    list.add(&live, &owner);
    EXPECT_TRUE(list.contains(&live));
    EXPECT_FALSE(list.contains(listeners[0].get()));
    EXPECT_FALSE(list.contains(listeners[1].get()));
    EXPECT_FALSE(list.contains(listeners[2].get()));
}

}  // namespace
