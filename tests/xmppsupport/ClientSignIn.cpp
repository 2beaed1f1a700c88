/*
 * Turns the callback-style sign-in into a call that returns its result, by running the event loop
 * until the callback has stored an answer or the limit has passed.
 */
#include "ClientSignIn.h"

#include "platform/im/EMClient.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <memory>
#include <optional>

EMErrorOpt signInAndWait(EMClient &client, const QString &account, const QString &password, int limitMs) {
    // Shared with the callback, which may come after this gave up waiting.
    auto outcome = std::make_shared<std::optional<EMErrorOpt>>();
    client.loginWithUsername(account, password, [outcome](const EMErrorOpt &error) { *outcome = error; });
    QElapsedTimer waited;
    waited.start();
    while (!outcome->has_value() && waited.elapsed() < limitMs) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    if (!outcome->has_value()) return EMError{EMErrorNetworkUnavailable, QStringLiteral("no answer to the sign-in")};
    // The first star reaches the outer optional, the second the EMErrorOpt the callback stored.
    return **outcome;
}
