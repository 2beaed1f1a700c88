#pragma once

// The contact buttons of the detail screens dial through the platform's URL opener, which asks
// first with an alert ("取消" / "呼叫").

#include "platform/ui/Application.h"
#include "tests/support/Ui.h"

#include <QList>
#include <QUrl>
#include <gtest/gtest.h>

namespace ui {

// The last URL handed to the platform after the first `openedBefore`, "" when none was.
[[nodiscard]] inline QString lastOpenedUrlSince(qsizetype openedBefore) {
    const QList<QUrl> opened = Application::shared().openedURLs().mid(openedBefore);
    return opened.isEmpty() ? QString() : opened.last().toString();
}

// Declines the dial prompt when one is showing.
inline void cancelDialPrompt() {
    if (readAlert().present) {
        ASSERT_TRUE(tapAlertAction(QStringLiteral("取消")));
        spin();
    }
}

}  // namespace ui
