#pragma once

#include "platform/im/EMError.h"

#include <QString>

class EMClient;

// Signs `client` in and hands back the outcome, as the app never does: it waits. The in-process
// service and the loopback stream answer before the sign-in call returns, so nothing runs
// meanwhile; for a server the event loop runs until the transport answered (it does within its
// sign-in time-out), at most `limitMs`.
[[nodiscard]] EMErrorOpt signInAndWait(EMClient &client, const QString &account, const QString &password,
                                       int limitMs = 120000);
