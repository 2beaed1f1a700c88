/*
 * Builds a bottom panel of share targets on the key window and hands the chosen one a kept
 * parameter set. A call enters through shareToFriendWithTitle, which fills the set, or straight
 * through shareWithContent, which stores it and creates the backdrop and the panel. A target's
 * button leads to shareBtnClick, which turns the tag back into a platform code, closes the panel
 * and passes the stored set on. No pointer to the backdrop or the panel is kept: closing finds
 * them again by tag among the window's direct children, so both must stay there.
 */
#include "me/about/BrevantShare.h"

#include "platform/share/SocialShare.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/ScreenBound.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/Window.h"
#include "uikit/QX_ImageButton.h"
#include "uikit/QX_KitScreen.h"
#include "uikit/UIView_Common.h"

#include <QPointer>
#include <QPushButton>

namespace {

// The icon is read as Latin-1 and the caption as UTF-8, so only the caption may hold Chinese text.
struct SharePlatform {
    int platform;
    const char *icon;
    const char *caption;
};

// The index ties the panel together: entry i gets tag kFirstPlatformTag + i, column i % 3 and row
// i / 3, and platformForTag reads the code back by the same index. Reordering entries moves the
// buttons but keeps the mapping whole.
const SharePlatform kSharePlatforms[BrevantShare::kPlatformCount] = {
    {SocialShare::WechatSession, "weixin", "微信好友"},
    {SocialShare::WechatTimeline, "pengyouquan", "朋友圈"},
    {SocialShare::QQFriend, "qq", "QQ好友"},
    {SocialShare::QQSpace, "qqkongjina", "QQ空间"},
    {SocialShare::SinaWeibo, "xinlang", "新浪微博"},
};

// What the panel keeps for the process: the last parameter set, and where the panel rests.
struct SharePanelState {
    ShareParams params;
    int top = 0;
    int height = 0;
};

// The local static is built on first use and lives as long as the process, so the set outlasts the
// panel that showed it.
SharePanelState &sharePanelState() {
    static SharePanelState state;
    return state;
}

// Searches direct children only, so a tag used deeper down, such as on the buttons inside the
// panel, cannot match. Returns null when no child has the tag.
QWidget *shareViewWithTag(QWidget *window, int tag) {
    const auto children = window->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget *child : children) {
        if (UIView_Common::tag(child) == tag) {
            return child;
        }
    }
    return nullptr;
}

QWidget *plainView(QWidget *parent, const QColor &colour) {
    auto *view = new QWidget(parent);
    // Without auto fill a plain child QWidget would not paint the palette's Window colour.
    view->setAutoFillBackground(true);
    QPalette palette = view->palette();
    palette.setColor(QPalette::Window, colour);
    view->setPalette(palette);
    return view;
}

void showShareOutcome(const QString &title, const QString &message) {
    auto *alert = AlertController::alertControllerWithTitle(title, message);
    alert->addAction(QStringLiteral("确定"), AlertController::ActionStyle::Default);
    alert->presentOnKeyWindow();
}

}  // namespace

void BrevantShare::shareToFriendWithTitle(const QString &title, const QString &describeText, const QString &image,
                                          const QString &url) {
    ShareParams params;
    for (int sub : {int(SocialShare::WechatSession), int(SocialShare::WechatTimeline)}) {
        params.setupWeChatParams(describeText, title, url, QString(), image, ShareParams::Auto, sub);
    }
    for (int sub : {int(SocialShare::QQFriend), int(SocialShare::QQSpace)}) {
        params.setupQQParams(describeText, title, url, QString(), image, ShareParams::Auto, sub);
    }
    params.setupSinaWeiboShareParams(describeText + url, title, image, url, 0, 0, QString(), ShareParams::Auto);
    shareWithContent(params);
}

void BrevantShare::shareWithContent(const ShareParams &params) {
    SharePanelState &state = sharePanelState();
    // Stored before the window check, so lastContent returns this set even when no panel could
    // open.
    state.params = params;
    Window *window = Application::shared().keyWindow();
    if (!window) {
        return;
    }
    const int width = window->width();
    const int height = window->height();
    // Four gaps of 20 take 80 of the width and three buttons share the rest. In a window of 375 by
    // 667, o is 98.33, u is 108.17, the icon area is 236 high, the cancel row 53, and the panel
    // 236 + 1 + 53 = 290.
    const double o = (width - 80) / 3.0;
    const double u = 1.1 * o;
    const int iconHeight = qRound(2 * (u + 10));
    const int cancelHeight = qRound(0.08 * height);
    const int panelHeight = iconHeight + 1 + cancelHeight;

    QWidget *backdrop = plainView(window, QX_KitScreen::rgb(128, 128, 128, 0.4));
    backdrop->setObjectName(QStringLiteral("shareBackdrop"));
    // The panel belongs to the screen in front as it opens, and goes when that screen goes.
    if (QWidget *screen = ScreenBound::screenOf(window); screen && screen != window) {
        ScreenBound::bind(backdrop, screen, [] { cancelWithRemoveShareView(); });
    }
    UIView_Common::setTag(backdrop, kBackdropTag);
    // Ends where the panel will rest: with a panel of 290 in a window 667 high it covers the upper
    // 377.
    backdrop->setGeometry(0, 0, width, height - panelHeight);
    // What it dims takes no key either while the panel is up.
    Overlay::install(backdrop, {.interactive = false});

    QWidget *panel = plainView(window, QColor(Qt::lightGray));
    panel->setObjectName(QStringLiteral("sharePanel"));
    UIView_Common::setTag(panel, kPanelTag);
    // It holds the keyboard while it is up: Escape is 取消, Tab goes through the platforms.
    Overlay::install(panel, {.escape = [] { cancelWithRemoveShareView(); }});
    QWidget *icons = plainView(panel, Qt::white);
    icons->setGeometry(0, 0, width, iconHeight);
    for (int i = 0; i < kPlatformCount; ++i) {
        const SharePlatform &entry = kSharePlatforms[i];
        // Entry 4 lands in column 1 of row 1: with o = 98.33 and u = 108.17 its frame starts at x
        // = 138.33, y = 118.17 before pixelFrame.
        auto *button = new QX_ImageButton(
            QX_KitScreen::pixelFrame(QRectF((o + 20) * (i % 3) + 20, u * (i / 3) + 10, o, u)), icons);
        button->setObjectName(QStringLiteral("sharePlatform"));
        UIView_Common::setTag(button, kFirstPlatformTag + i);
        button->setImageNamed(QString::fromLatin1(entry.icon));
        button->setImageRect(QRectF(0.1 * o, 0, 0.8 * o, 0.7 * u));
        button->setTitle(QString::fromUtf8(entry.caption));
        button->setTitleRect(QRectF(0.1 * o, 0.7 * u, 0.8 * o, 0.3 * u));
        button->setTitleColor(Qt::black);
        button->setTitleAlignment(Qt::AlignCenter);
        button->setFont(QX_KitScreen::systemFont(14));
        QObject::connect(button, &QPushButton::clicked, button, [button] { shareBtnClick(button); });
    }
    auto *cancel = new QPushButton(QStringLiteral("取消"), panel);
    cancel->setObjectName(QStringLiteral("shareCancel"));
    // The offset of 1 leaves a strip of the panel's light grey between the icons and the cancel
    // row as a dividing line.
    cancel->setGeometry(0, iconHeight + 1, width, cancelHeight);
    cancel->setFont(QX_KitScreen::systemFont(16));
    cancel->setStyleSheet(QStringLiteral("QPushButton { background: white; color: black; border: none; }"));
    QObject::connect(cancel, &QPushButton::clicked, cancel, [] { cancelWithRemoveShareView(); });

    state.top = height - panelHeight;
    state.height = panelHeight;
    // Starts flat on the window's bottom edge. The animation lowers y by as much as it adds to the
    // height, so the panel grows out of that edge.
    panel->setGeometry(0, height, width, 0);
    backdrop->show();
    panel->show();
    backdrop->raise();
    panel->raise();
    ViewAnimation::animate(panel, "geometry", QRect(0, state.top, width, state.height), kAnimationMs);
}

void BrevantShare::cancelWithRemoveShareView() {
    Window *window = Application::shared().keyWindow();
    if (!window) {
        return;
    }
    if (QWidget *backdrop = shareViewWithTag(window, kBackdropTag)) {
        // deleteLater acts only once control is back in the event loop, so hiding makes the
        // backdrop vanish at once.
        backdrop->hide();
        backdrop->deleteLater();
    }
    QWidget *panel = shareViewWithTag(window, kPanelTag);
    // The panel stays findable by its tag while it slides out; the property keeps a second call
    // from starting the slide again.
    if (!panel || panel->property("closing").toBool()) {
        return;
    }
    panel->setProperty("closing", true);
    const SharePanelState &state = sharePanelState();
    // A panel still rising is put at its full resting frame first, so the slide down has a fixed
    // start.
    panel->setGeometry(0, state.top, window->width(), state.height);
    // The panel can be destroyed during the slide, for instance along with its window; the guard
    // is then null and the end handler does nothing.
    QPointer<QWidget> guard(panel);
    ViewAnimation::animate(panel, "geometry", QRect(0, window->height(), window->width(), 0), kAnimationMs,
                           [guard] {
                               if (guard) {
                                   guard->hide();
                                   guard->deleteLater();
                               }
                           });
}

void BrevantShare::shareBtnClick(QWidget *button) {
    // Read before the panel closes. This runs inside the button's own click, which is why the
    // close must use deleteLater rather than delete the panel directly. A null button or an
    // unknown tag gives 0: the panel closes and nothing is shared.
    const int platform = button ? platformForTag(int(UIView_Common::tag(button))) : 0;
    cancelWithRemoveShareView();
    if (platform == 0) {
        return;
    }
    SocialShare::share(platform, sharePanelState().params,
                       [](SocialShare::ResponseState outcome, const SocialShare::Error &error) {
                           if (outcome == SocialShare::ResponseState::Success) {
                               showShareOutcome(QStringLiteral("分享成功"), QString());
                           } else if (outcome == SocialShare::ResponseState::Fail) {
                               showShareOutcome(QStringLiteral("分享失败"), failureMessage(error.description));
                           }
                       });
}

// Tag 102 gives index 2, the QQFriend entry; 99 and 105 give -1 and 5, both outside the table, and
// so 0.
int BrevantShare::platformForTag(int tag) {
    const int index = tag - kFirstPlatformTag;
    return index >= 0 && index < kPlatformCount ? kSharePlatforms[index].platform : 0;
}

// Matches by substring, so text around either phrase does no harm. A description with neither
// phrase, an empty one included, gets the general message.
QString BrevantShare::failureMessage(const QString &description) {
    if (description.contains(QStringLiteral("尚未安装客户端")) ||
        description.contains(QStringLiteral("尚未安装QQ或者QQ空间客户端"))) {
        return QStringLiteral("尚未安装客户端!无法进行分享!");
    }
    return QStringLiteral("抱歉！暂时无法进行分享!");
}

ShareParams BrevantShare::lastContent() {
    return sharePanelState().params;
}
