#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <QUrl>
#include <functional>
#include <map>

#include "platform/ui/WeakDelegate.h"

class Application;
class Window;

// Receives the app's life-cycle events. The app's own delegate (the session record) derives
// from it; Application::shared().delegate() gives it back.
class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;
    virtual void applicationWillResignActive(Application *application) { Q_UNUSED(application) }
    virtual void applicationDidEnterBackground(Application *application) { Q_UNUSED(application) }
    virtual void applicationWillEnterForeground(Application *application) { Q_UNUSED(application) }
    virtual void applicationDidBecomeActive(Application *application) { Q_UNUSED(application) }
    virtual void applicationWillTerminate(Application *application) { Q_UNUSED(application) }
};

// The shared application: delegate, key window, icon badge, URL opening, the phone's three
// application states with their transitions, status bar flags. Transitions come from
// followSystemState() in a real run; tests may also call enterBackground, resignActive and
// enterForeground directly.
class Application final : public QObject {
    Q_OBJECT
public:
    enum class State { Active, Inactive, Background };
    enum class StatusBarStyle { Default, LightContent };
    using UrlHandler = std::function<bool(const QUrl &url)>;

    static Application &shared();
    // Forgets the delegate, key window, handlers, opened URLs, badge and state (tests).
    static void reset();

    void setDelegate(ApplicationDelegate *delegate) { delegate_ = delegate; }
    [[nodiscard]] ApplicationDelegate *delegate() const { return delegate_.get(); }

    [[nodiscard]] Window *keyWindow() const;
    void setKeyWindow(Window *window);

    [[nodiscard]] int applicationIconBadgeNumber() const { return badge_; }
    void setApplicationIconBadgeNumber(int number);

    // Opening URLs ("tel:", "telprompt:", "http:", "https:", "file:", app routes...). Every
    // attempt is recorded in openedURLs(). A handler registered for the URL's scheme (lower case,
    // without ":") decides and its answer is returned. Without one: http(s) URLs and file URLs of
    // existing local files go to the desktop opener (the desktop's browser or the application the
    // desktop associates with the file); "tel"/"telprompt" URLs with a phone number (digits, "+",
    // "-", "(", ")", spaces) show a dial prompt over the key window, the number as its title with
    // "取消" and "呼叫", and "呼叫" hands "tel:<number>" to the desktop opener; everything else
    // reports false, as does a prompt with no key window to show it on.
    void setUrlHandler(const QString &scheme, UrlHandler handler);
    // What hands URLs to the desktop; by default QDesktopServices, which does nothing on the
    // offscreen platform. Tests set one that records (an empty opener brings the default back).
    void setDesktopOpener(UrlHandler opener) { desktopOpener_ = std::move(opener); }
    [[nodiscard]] bool canOpenURL(const QUrl &url) const;
    bool openURL(const QUrl &url);
    // Whether the desktop names an application for the file's type (xdg-mime's default for it):
    // the desktop's opener starts and reports success even when nothing then opens the file.
    // True when the desktop cannot say (no xdg-mime).
    [[nodiscard]] static bool desktopHasApplicationForFile(const QString &path);
    [[nodiscard]] QList<QUrl> openedURLs() const { return opened_; }
    void clearOpenedURLs() { opened_.clear(); }

    // Active: the app has the user's focus. Inactive: still on screen, but the focus is elsewhere
    // (a phone shows an overlay of the system; a desktop has another application in front).
    // Background: not on screen. Rules that hold "in the background" test Background only.
    [[nodiscard]] State applicationState() const { return state_; }
    // Each goes through the states in between, as a phone does: Active -> (will resign active)
    // Inactive -> (did enter background) Background, and back through (will enter foreground)
    // Inactive -> (did become active) Active.
    void enterBackground() { moveTo(State::Background); }
    void resignActive() { moveTo(State::Inactive); }
    void enterForeground() { moveTo(State::Active); }

    // Turns the desktop's states into the phone's: the key window minimised or hidden, or the
    // application reported hidden or suspended (how a platform reports a locked session), is the
    // background; a key window on screen while none of the app's windows has the focus (another
    // application in front) is inactive; otherwise the app is active. Only changes count, so the
    // state the app starts in stays until the first one. reset() stops following.
    void followSystemState();
    void stopFollowingSystemState();
    [[nodiscard]] bool isFollowingSystemState() const { return following_; }

    [[nodiscard]] StatusBarStyle statusBarStyle() const { return statusBarStyle_; }
    void setStatusBarStyle(StatusBarStyle style) { statusBarStyle_ = style; }
    [[nodiscard]] bool isStatusBarHidden() const { return statusBarHidden_; }
    void setStatusBarHidden(bool hidden) { statusBarHidden_ = hidden; }
    // Keeps the screen awake while set (a call in progress).
    [[nodiscard]] bool isIdleTimerDisabled() const { return idleTimerDisabled_; }
    void setIdleTimerDisabled(bool disabled) { idleTimerDisabled_ = disabled; }

signals:
    void willResignActive();
    void didEnterBackground();
    void willEnterForeground();
    void didBecomeActive();
    void iconBadgeNumberChanged(int number);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Application() = default;
    void watchKeyWindow(bool watch);
    void moveTo(State target);
    // Takes the state the desktop's state stands for.
    void followSystem();
    bool openOnDesktop(const QUrl &url) const;
    bool showDialPrompt(const QUrl &url);

    WeakDelegate<ApplicationDelegate> delegate_;
    // Held as a widget: the window's own events (its hide among them) still arrive while it is
    // destroyed, when it is only a widget any more and no longer a Window to cast to.
    QPointer<QWidget> keyWindow_;
    std::map<QString, UrlHandler> handlers_;
    UrlHandler desktopOpener_;
    QList<QUrl> opened_;
    int badge_ = 0;
    State state_ = State::Active;
    StatusBarStyle statusBarStyle_ = StatusBarStyle::Default;
    bool statusBarHidden_ = false;
    bool idleTimerDisabled_ = false;
    bool following_ = false;
    Qt::ApplicationState systemState_ = Qt::ApplicationActive;  // as last reported
    QMetaObject::Connection systemStateChanges_;
};
