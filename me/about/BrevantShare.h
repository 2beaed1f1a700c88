#pragma once

#include "platform/share/ShareParams.h"

#include <QString>

class QWidget;

// The share panel of the about screen, drawn on the key window: a grey backdrop (tag 440) that
// does nothing when tapped, and a panel (tag 441) rising from the bottom in 0.35 seconds with
// the five platforms, three to a row, and "取消". A platform button closes the panel, then shares
// the kept parameter set to its platform; the outcome is told in an alert ("分享成功", or
// "分享失败" with the reason chosen by the error's description), nothing for begin and cancel.
// The parameter set and the panel's frame are kept for the whole process, replaced by every new
// panel; everything runs on the main thread.
class BrevantShare final {
public:
    static constexpr int kBackdropTag = 440;
    static constexpr int kPanelTag = 441;
    // Platform buttons are tagged 100 to 104 in the order of their row.
    static constexpr int kFirstPlatformTag = 100;
    static constexpr int kPlatformCount = 5;
    static constexpr int kAnimationMs = 350;

    BrevantShare() = delete;

    // One parameter set for all five platforms (Sina Weibo gets the text with the link run on
    // without a separator), then the panel.
    static void shareToFriendWithTitle(const QString &title, const QString &describeText, const QString &image,
                                       const QString &url);
    // Keeps the set and shows the panel on the key window (nothing without one).
    static void shareWithContent(const ShareParams &params);
    // Closes the panel and shares to the platform of the button's tag.
    static void shareBtnClick(QWidget *button);
    static void cancelWithRemoveShareView();

    // The share platform of a button tag (SocialShare's platform code); 0 for any other tag.
    [[nodiscard]] static int platformForTag(int tag);
    // The message of the "分享失败" alert for the error's description.
    [[nodiscard]] static QString failureMessage(const QString &description);
    // The parameter set of the last panel.
    [[nodiscard]] static ShareParams lastContent();
};
