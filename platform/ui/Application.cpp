#include "platform/ui/Application.h"

#include "platform/ui/AlertController.h"
#include "platform/ui/Window.h"

#include <QDesktopServices>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeDatabase>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {
// A look-up of the desktop's settings, which answers at once; a hung one is given up.
constexpr int kDesktopQueryTimeoutMs = 3000;
Application *g_application = nullptr;

bool isDesktopScheme(const QString &scheme) {
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

bool isDialScheme(const QString &scheme) {
    return scheme == QLatin1String("tel") || scheme == QLatin1String("telprompt");
}

// The number of a "tel:<n>" / "telprompt://<n>" URL when it holds only phone characters.
QString dialNumber(const QUrl &url) {
    // Decoded whole (QUrl::toString refuses FullyDecoded): "%20" is a space, "%3B" a ";".
    QString rest = QUrl::fromPercentEncoding(url.toEncoded()).mid(url.scheme().size() + 1);
    while (rest.startsWith(QLatin1Char('/'))) {
        rest.remove(0, 1);
    }
    rest = rest.trimmed();
    static const QRegularExpression phone(QStringLiteral("^[0-9+()\\- ]{1,32}$"));
    if (!phone.match(rest).hasMatch() || !rest.contains(QRegularExpression(QStringLiteral("[0-9]")))) {
        return {};
    }
    return rest;
}

bool isOpenableFile(const QUrl &url) {
    return url.isLocalFile() && QFileInfo(url.toLocalFile()).isFile();
}
}  // namespace

Application &Application::shared() {
    if (!g_application) {
        g_application = new Application;
    }
    return *g_application;
}

void Application::reset() {
    Application &app = shared();
    app.stopFollowingSystemState();
    app.delegate_ = nullptr;
    app.keyWindow_ = nullptr;
    app.handlers_.clear();
    app.desktopOpener_ = {};
    app.opened_.clear();
    app.badge_ = 0;
    app.state_ = State::Active;
    app.statusBarStyle_ = StatusBarStyle::Default;
    app.statusBarHidden_ = false;
    app.idleTimerDisabled_ = false;
}

Window *Application::keyWindow() const {
    // A window being destroyed is no key window any more.
    return qobject_cast<Window *>(keyWindow_.data());
}

void Application::setKeyWindow(Window *window) {
    if (keyWindow_.data() == static_cast<QWidget *>(window)) {
        return;
    }
    watchKeyWindow(false);
    keyWindow_ = window;
    watchKeyWindow(following_);
}

void Application::setApplicationIconBadgeNumber(int number) {
    number = qMax(0, number);
    if (badge_ != number) {
        badge_ = number;
        emit iconBadgeNumberChanged(number);
    }
}

void Application::setUrlHandler(const QString &scheme, UrlHandler handler) {
    if (handler) {
        handlers_[scheme.toLower()] = std::move(handler);
    } else {
        handlers_.erase(scheme.toLower());
    }
}

bool Application::canOpenURL(const QUrl &url) const {
    if (!url.isValid() || url.scheme().isEmpty()) {
        return false;
    }
    const QString scheme = url.scheme().toLower();
    if (handlers_.count(scheme)) {
        return true;
    }
    if (isDialScheme(scheme)) {
        return !dialNumber(url).isEmpty();
    }
    if (scheme == QLatin1String("file")) {
        return isOpenableFile(url) &&
               (desktopOpener_ || QGuiApplication::platformName() != QLatin1String("offscreen"));
    }
    return isDesktopScheme(scheme) &&
           (desktopOpener_ || QGuiApplication::platformName() != QLatin1String("offscreen"));
}

bool Application::openURL(const QUrl &url) {
    opened_.append(url);
    if (!url.isValid() || url.scheme().isEmpty()) {
        return false;
    }
    const QString scheme = url.scheme().toLower();
    if (auto it = handlers_.find(scheme); it != handlers_.end()) {
        UrlHandler handler = it->second;  // the handler may replace itself
        return handler(url);
    }
    if (isDialScheme(scheme)) {
        return showDialPrompt(url);
    }
    if (scheme == QLatin1String("file")) {
        return isOpenableFile(url) && (desktopOpener_ || desktopHasApplicationForFile(url.toLocalFile())) &&
               openOnDesktop(url);
    }
    if (isDesktopScheme(scheme)) {
        return openOnDesktop(url);
    }
    return false;
}

bool Application::desktopHasApplicationForFile(const QString &path) {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (tool.isEmpty()) {
        return true;
    }
    QProcess query;
    query.start(tool, {QStringLiteral("query"), QStringLiteral("default"), QMimeDatabase().mimeTypeForFile(path).name()});
    if (!query.waitForFinished(kDesktopQueryTimeoutMs)) {
        query.kill();
        query.waitForFinished();
        return true;
    }
    return query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0 ||
           !query.readAllStandardOutput().trimmed().isEmpty();
}

bool Application::openOnDesktop(const QUrl &url) const {
    if (desktopOpener_) {
        return desktopOpener_(url);
    }
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        return false;
    }
    return QDesktopServices::openUrl(url);
}

bool Application::showDialPrompt(const QUrl &url) {
    const QString number = dialNumber(url);
    Window *window = keyWindow();
    if (number.isEmpty() || !window || !window->topPresentedOrRoot()) {
        return false;
    }
    // Nothing here dials: the prompt is what a phone shows before it calls, and "呼叫" offers the
    // number to whatever the desktop uses for phone calls.
    auto *prompt = AlertController::alertControllerWithTitle(number, QString());
    prompt->addAction(QStringLiteral("取消"), AlertController::ActionStyle::Cancel);
    QString digits = number;
    digits.remove(QLatin1Char(' '));
    prompt->addAction(QStringLiteral("呼叫"), AlertController::ActionStyle::Default,
                      [this, digits] { openOnDesktop(QUrl(QStringLiteral("tel:") + digits)); });
    prompt->presentOnKeyWindow();
    return true;
}

void Application::moveTo(State target) {
    if (state_ == target) {
        return;
    }
    if (state_ == State::Active) {
        state_ = State::Inactive;
        if (auto *d = delegate_.get()) {
            d->applicationWillResignActive(this);
        }
        emit willResignActive();
    }
    if (target == State::Background) {
        state_ = State::Background;
        if (auto *d = delegate_.get()) {
            d->applicationDidEnterBackground(this);
        }
        emit didEnterBackground();
        return;
    }
    if (state_ == State::Background) {
        state_ = State::Inactive;
        if (auto *d = delegate_.get()) {
            d->applicationWillEnterForeground(this);
        }
        emit willEnterForeground();
    }
    if (target == State::Active) {
        state_ = State::Active;
        if (auto *d = delegate_.get()) {
            d->applicationDidBecomeActive(this);
        }
        emit didBecomeActive();
    }
}

void Application::followSystemState() {
    auto *gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (following_ || !gui) {
        return;
    }
    following_ = true;
    systemState_ = QGuiApplication::applicationState();
    systemStateChanges_ = connect(gui, &QGuiApplication::applicationStateChanged, this,
                                  [this](Qt::ApplicationState state) {
                                      systemState_ = state;
                                      followSystem();
                                  });
    watchKeyWindow(true);
}

void Application::stopFollowingSystemState() {
    if (!following_) {
        return;
    }
    following_ = false;
    disconnect(systemStateChanges_);
    watchKeyWindow(false);
}

void Application::watchKeyWindow(bool watch) {
    if (!keyWindow_) {
        return;
    }
    if (watch) {
        keyWindow_->installEventFilter(this);
    } else {
        keyWindow_->removeEventFilter(this);
    }
}

bool Application::eventFilter(QObject *watched, QEvent *event) {
    if (following_ && watched == keyWindow_.data() &&
        (event->type() == QEvent::WindowStateChange || event->type() == QEvent::Hide ||
         event->type() == QEvent::Show)) {
        followSystem();
    }
    return QObject::eventFilter(watched, event);
}

void Application::followSystem() {
    const bool offScreen = keyWindow_ && (keyWindow_->isMinimized() || !keyWindow_->isVisible());
    if (offScreen || systemState_ == Qt::ApplicationHidden || systemState_ == Qt::ApplicationSuspended) {
        moveTo(State::Background);
    } else if (systemState_ == Qt::ApplicationActive) {
        moveTo(State::Active);
    } else {
        moveTo(State::Inactive);
    }
}
