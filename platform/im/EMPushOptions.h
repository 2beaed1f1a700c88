#pragma once

#include <QString>
#include <memory>

enum EMPushDisplayStyle {
    EMPushDisplayStyleSimpleBanner = 0,
    EMPushDisplayStyleMessageSummary = 1,
};

// The account's offline-push settings as the service keeps them.
struct EMPushOptions {
    QString nickname;
    int displayStyle = EMPushDisplayStyleSimpleBanner;
    bool noDisturbing = false;
};

using EMPushOptionsPtr = std::shared_ptr<EMPushOptions>;
