#include "app/Launch.h"

#include "app/AppWiring.h"
#include "app/QX_AppRoutes.h"
#include "chat/QX_EMChatMessageController.h"
#include "circles/QX_EMGoupMemberCollectionController.h"
#include "core/AppDelegate.h"
#include "core/QX_ModuleTable.h"
#include "core/QX_UserLoginEntity.h"
#include "core/refdb/QX_SqliteManager.h"
#include "im/QX_AccountPaths.h"
#include "messages/QX_EMSearchByNumberController.h"
#include "platform/contacts/AddressBook.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/DeploymentConfig.h"
#include "platform/im/EMService.h"
#include "platform/im/xmpp/EMXmppTransport.h"
#include "platform/media/AudioDevices.h"
#include "platform/media/AudioRoute.h"
#include "platform/media/ProximitySensor.h"
#include "platform/net/HttpClient.h"
#include "platform/net/ImageLoader.h"
#include "platform/net/Reachability.h"
#include "platform/notify/UserNotificationCenter.h"
#include "platform/ui/FontFallback.h"
#include "platform/ui/ImageDecoder.h"
#include "platform/ui/PhoneStyle.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "schedule/resources/QX_DonwloadManager.h"
#include "schedule/resources/QX_DownloadSizeStore.h"
#include "uikit/QX_SelectedView.h"
#include "uikit/TextMeasure.h"

#include <QAbstractAnimation>
#include <QApplication>
#include <QElapsedTimer>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QTemporaryFile>
#include <QTimer>
#include <QWindow>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {
// How often start-up is looked at, and for how many looks in a row it must stay quiet: long
// enough for a reply that starts the next request to be seen as one chain.
constexpr int kLaunchSettlePollMs = 50;
constexpr int kLaunchSettleQuietPolls = 6;
// A screenshot is taken after this long even if something still runs (a stalled server).
constexpr int kLaunchScreenshotMaxWaitMs = 15000;
// How long the app's end waits for the pictures being decoded, once their reads fail: a decode
// ends within milliseconds then, unless something holds it up in a codec.
constexpr int kLaunchDecodesEndMs = 1000;
constexpr int kLaunchMaxSizePoints = 10000;

// Reads "--name value" or "--name=value"; false when `arg` is another option.
bool takeLaunchValue(const QString &name, const QString &arg, const QStringList &arguments, int &i,
                     QString &value, QString &error) {
    if (arg == name) {
        // The next option is no value: "--home --size 320x480" lacks the folder.
        if (i + 1 >= arguments.size() || arguments.at(i + 1).isEmpty() ||
            arguments.at(i + 1).startsWith(QLatin1String("--"))) {
            error = QStringLiteral("%1 needs a value").arg(name);
            return true;
        }
        value = arguments.at(++i);
        return true;
    }
    if (arg.startsWith(name + QLatin1Char('='))) {
        value = arg.mid(name.size() + 1);
        if (value.isEmpty()) {
            error = QStringLiteral("%1 needs a value").arg(name);
        }
        return true;
    }
    return false;
}

bool parseLaunchSize(const QString &text, QSize &size) {
    static const QRegularExpression pattern(QStringLiteral("^([0-9]{1,5})x([0-9]{1,5})$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch()) {
        return false;
    }
    const int width = match.captured(1).toInt();
    const int height = match.captured(2).toInt();
    if (width <= 0 || height <= 0 || width > kLaunchMaxSizePoints || height > kLaunchMaxSizePoints) {
        return false;
    }
    size = QSize(width, height);
    return true;
}

// Why a picture cannot be written to `path` once start-up settles, or the empty text; asked before
// start-up, so a run never ends with nothing to show for it.
QString screenshotProblem(const QString &path) {
    const QFileInfo shot(path);
    if (!shot.absoluteDir().exists()) {
        return QStringLiteral("the folder of the screenshot \"%1\" does not exist").arg(path);
    }
    if (shot.isDir()) {
        return QStringLiteral("the screenshot \"%1\" is a folder").arg(path);
    }
    // The picture's format comes from the name's ending, as QImage::save takes it.
    QStringList formats;
    for (const QByteArray &format : QImageWriter::supportedImageFormats()) {
        formats << QString::fromLatin1(format);
    }
    if (!formats.contains(shot.suffix().toLower())) {
        return QStringLiteral("the screenshot \"%1\" is not named for a picture format that can be written: its "
                              "name must end in .%2")
            .arg(path, formats.join(QStringLiteral(", .")));
    }
    QTemporaryFile probe(shot.absolutePath() + QStringLiteral("/.writable-XXXXXX"));
    if (!probe.open()) {
        return QStringLiteral("the folder of the screenshot \"%1\" cannot be written").arg(path);
    }
    if (shot.exists()) {
        QFile existing(path);
        if (!existing.open(QIODevice::WriteOnly | QIODevice::Append)) {
            return QStringLiteral("the screenshot \"%1\" cannot be written over").arg(path);
        }
    }
    return {};
}

constexpr int kTerminationSignalNumbers[] = {SIGTERM, SIGINT};

int g_terminationPipe[2] = {-1, -1};
struct sigaction g_previousTerminationActions[2];
bool g_terminationReceived = false;
QPointer<QSocketNotifier> g_terminationNotifier;

void writeTerminationByte(int) {
    const int savedErrno = errno;
    const char byte = 1;
    // A full pipe already holds a pending request: dropping this byte loses nothing.
    [[maybe_unused]] const ssize_t written = ::write(g_terminationPipe[1], &byte, 1);
    errno = savedErrno;
}

// Polls until start-up has been quiet for a few looks in a row, or until the time is up.
class LaunchSettleWatch final : public QObject {
public:
    LaunchSettleWatch(QWidget *window, int maxWaitMs, std::function<void()> settled)
        : QObject(window), window_(window), maxWaitMs_(maxWaitMs), settled_(std::move(settled)) {
        elapsed_.start();
        connect(&poll_, &QTimer::timeout, this, &LaunchSettleWatch::look);
        poll_.start(kLaunchSettlePollMs);
    }

private:
    void look() {
        quietPolls_ = isStartupQuiet(window_) ? quietPolls_ + 1 : 0;
        if (quietPolls_ < kLaunchSettleQuietPolls && elapsed_.elapsed() < maxWaitMs_) {
            return;
        }
        poll_.stop();
        std::function<void()> settled = std::move(settled_);
        deleteLater();
        if (settled) {
            settled();
        }
    }

    QPointer<QWidget> window_;
    int maxWaitMs_ = 0;
    std::function<void()> settled_;
    QTimer poll_;
    QElapsedTimer elapsed_;
    int quietPolls_ = 0;
};
// Removes what saves of the app's own files left when the app ended in their middle, where they
// left it: beside those files. A name of that shape elsewhere is somebody's (a chat file a peer
// named so, a download, a document of the user's), and stays.
void removeCutShortSaves() {
    // The folders whose every file the app names: the settings, the messaging records (the sign-in,
    // each account's session state and push options, the outbox, the in-process service's store;
    // an account's received attachments lie a folder further down, and stay), the picture cache.
    const QString messaging = Container::appData() + QStringLiteral("/im");
    QStringList folders{Container::preferences(), messaging, ImageLoader::shared().cacheDirectory()};
    for (const QFileInfo &folder : QDir(messaging).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
        folders << folder.filePath();
    }
    for (const QString &folder : std::as_const(folders)) {
        AtomicFile::removeLeftovers(folder);
    }
    // The files the app keeps among files it did not name: the user record and the module table
    // in Documents, the address book, the sizes of the downloads beside them (each user's too).
    QStringList files{QX_UserLoginEntity::archivePath(), QX_ModuleTable::writingPath(), AddressBook::bookPath()};
    const QString downloads = QX_DonwloadManager::cacheDirectory();
    files << QDir(downloads).filePath(QX_DownloadSizeStore::kFileName);
    for (const QFileInfo &folder : QDir(downloads).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
        files << QDir(folder.filePath()).filePath(QX_DownloadSizeStore::kFileName);
    }
    for (const QString &file : std::as_const(files)) {
        AtomicFile::removeLeftoversOf(file);
    }
}
}  // namespace

LaunchOptions LaunchOptions::fromArguments(const QStringList &arguments) {
    LaunchOptions options;
    for (int i = 0; i < arguments.size() && options.error.isEmpty(); ++i) {
        const QString &arg = arguments.at(i);
        QString size;
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            options.help = true;
        } else if (arg == QLatin1String("--check")) {
            options.check = true;
        } else if (takeLaunchValue(QStringLiteral("--home"), arg, arguments, i, options.home, options.error) ||
                   takeLaunchValue(QStringLiteral("--config"), arg, arguments, i, options.config, options.error) ||
                   takeLaunchValue(QStringLiteral("--screenshot"), arg, arguments, i, options.screenshot,
                                   options.error)) {
            continue;
        } else if (takeLaunchValue(QStringLiteral("--size"), arg, arguments, i, size, options.error)) {
            if (options.error.isEmpty() && !parseLaunchSize(size, options.size)) {
                options.error = QStringLiteral("--size takes the window size in points as WxH (for example "
                                               "375x667), not \"%1\"")
                                    .arg(size);
            }
        } else if (arg.startsWith(QLatin1Char('-'))) {
            options.error = QStringLiteral("unknown option \"%1\"").arg(arg);
        } else {
            options.error = QStringLiteral("unexpected argument \"%1\"").arg(arg);
        }
    }
    if (options.error.isEmpty() && !options.help) {
        options.error = DeploymentConfig::problemWith(options.config);
    }
    if (options.error.isEmpty() && !options.help && !options.home.isEmpty()) {
        options.error = Container::problemWithHome(options.home);
    }
    if (options.error.isEmpty() && !options.help && !options.screenshot.isEmpty()) {
        options.error = screenshotProblem(options.screenshot);
    }
    return options;
}

QString LaunchOptions::problemWithStoredAccount() const {
    if (!home.isEmpty()) {
        Container::setHome(home);
    }
    // The records a start, a login and a sign-out replace: a sign-out that cannot replace the user
    // record fails, and so does every other save of them.
    QString keeper = QStringLiteral("the app");
    std::optional<Container::InTheWay> inTheWay = Container::firstInTheWay(
        {{QX_UserLoginEntity::archivePath(), false, true}, {QX_ModuleTable::path(), false, true}});
    if (!inTheWay) {
        const std::optional<QX_UserLoginEntity> user = QX_UserLoginEntity::unarchive();
        inTheWay = user ? QX_AccountPaths::inTheWay(user->userId) : std::nullopt;
        keeper = user ? QStringLiteral("the signed-in user %1").arg(user->userId) : QString();
    }
    if (!inTheWay) {
        return {};
    }
    const QString container = home.isEmpty() ? QStringLiteral("the container \"%1\"").arg(Container::home())
                                             : QStringLiteral("--home \"%1\"").arg(home);
    const QString what = inTheWay->kept.isFolder ? QStringLiteral("folder") : QStringLiteral("file");
    QString why;
    switch (inTheWay->obstacle) {
    case Container::Obstacle::NotAFolder:
    case Container::Obstacle::NotAFile:
        why = QStringLiteral("is not a %1, and %2 keeps one there");
        break;
    case Container::Obstacle::CannotBeWritten:
        why = inTheWay->kept.replaced ? QStringLiteral("cannot be replaced, and %2 replaces that %1 to save it")
                                      : QStringLiteral("cannot be written, and %2 keeps a %1 there");
        break;
    case Container::Obstacle::LinkToNothing:
        why = QStringLiteral("is a link to nothing, and %2 keeps a %1 there");
        break;
    }
    return QStringLiteral("%1 cannot be used: \"%2\" in it %3")
        .arg(container, QDir(Container::home()).relativeFilePath(inTheWay->kept.path), why.arg(what, keeper));
}

LaunchOptions LaunchOptions::fromArguments(int argc, char *argv[]) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i) {
        arguments.append(QString::fromLocal8Bit(argv[i]));
    }
    return fromArguments(arguments);
}

QString LaunchOptions::usage() {
    return QStringLiteral(
        "usage: brevanto [--home DIR] [--config FILE] [--screenshot FILE] [--size WxH] [--check]\n"
        "  --home DIR         the app's container (Documents, Library, tmp)\n"
        "  --config FILE      deployment settings (default: the bundle's config.json)\n"
        "  --screenshot FILE  run offscreen, save a picture once start-up settles, quit\n"
        "  --size WxH         window size in points (default 375x667)\n"
        "  --check            check these options, the settings and the container, and quit\n"
        "  --help             print this usage\n");
}

void LaunchOptions::prepareEnvironment() {
    const bool noDisplay = qEnvironmentVariableIsEmpty("DISPLAY") &&
                           qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    if (!screenshot.isEmpty() || noDisplay) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
    }
    offscreen = qgetenv("QT_QPA_PLATFORM") == "offscreen";
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS")) {
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu");
    }
}

std::unique_ptr<AppDelegate> startApplication(const LaunchOptions &options) {
    // The phone's screen is the window's size: every layout made from here on reads it.
    Screen::setMainSize(options.size);
    if (!options.home.isEmpty()) {
        Container::setHome(options.home);
    }
    DeploymentConfig::load(options.config);
    // What saves of an earlier run left when they ended in their middle, before this run saves
    // (the settings name the address book).
    removeCutShortSaves();

    // The network's reachability, as the system's network information tells it, and the devices
    // and services as this machine has them: its microphone and speaker, no proximity sensor, no
    // earpiece, its network, notifications without a prompt.
    Reachability::shared().setSource(Reachability::systemSource());
    AudioDevices::setSource(AudioDevices::systemSource());
    ProximitySensor::shared().setSource(ProximitySensor::systemSource());
    AudioRoute::shared().setOutputs(AudioRoute::systemOutputs());
    HttpClient::setSharedManager(HttpClient::newSystemManager(QCoreApplication::instance()));
    UserNotificationCenter::current().setSystem(UserNotificationCenter::desktopSystem());

    // Messaging goes to the XMPP server the deployment settings name. Without one (settings
    // cleared) the in-process service stands in, with one process's network (its clients always
    // reach it), and opens a user's account on its first sign-in.
    const XmppSettings messaging = XmppSettings::fromDeploymentConfig();
    if (messaging.isComplete()) {
        EMTransport::setDefaultTransport(new EMXmppTransport(messaging));
    } else {
        EMService::defaultService()->setNetwork(EMService::inProcessNetwork());
        EMService::defaultService()->setOpensAccountsOnSignIn(true);
    }

    // The three-list area picker names a district; its code comes from the reference database.
    QX_SelectedView::setAreaCodeResolver([](const QString &areaRealName) {
        QX_SqliteManager *reference = QX_SqliteManager::shareSqliteManager();
        reference->createDataBase();
        return reference->selectAreaCodeWithAreaRealNameString(areaRealName);
    });

    // Screens that open a chat from a conversation, an event's groups or a card go through
    // the message services' chat-screen maker.
    QX_EMChatMessageController::installAsChatScreen();
    // Screens a link, a forwarded resource or the quick-message tab opens by name.
    QX_AppRoutes::registerAll();
    // The circle member grid invites people found by their number.
    QX_EMGoupMemberCollectionController::setSearchByNumberFactory(&QX_EMSearchByNumberController::makeForCircle);

    // The first screens, the messaging start and the position upload of the launch.
    AppWiring::install();

    // The session record chooses the first screen and creates the window.
    auto session = std::make_unique<AppDelegate>();
    session->didFinishLaunchingWithOptions();
    if (Window *window = session->window) {
        window->setFixedSize(options.size);
    }
    Application::shared().followSystemState();
    return session;
}

bool isStartupQuiet(QWidget *window) {
    if (!window || !window->isVisible() || !window->windowHandle() || !window->windowHandle()->isExposed()) {
        return false;
    }
    const auto replies = HttpClient::sharedManager()->findChildren<QNetworkReply *>(Qt::FindDirectChildrenOnly);
    for (const QNetworkReply *reply : replies) {
        if (reply->isRunning()) {
            return false;
        }
    }
    const auto animations = window->findChildren<QAbstractAnimation *>();
    for (const QAbstractAnimation *animation : animations) {
        if (animation->state() == QAbstractAnimation::Running) {
            return false;
        }
    }
    return true;
}

void whenStartupSettled(QWidget *window, int maxWaitMs, std::function<void()> settled) {
    if (window) {
        new LaunchSettleWatch(window, maxWaitMs, std::move(settled));
    }
}

int runApplication(QApplication &qtApp, const LaunchOptions &options) {
    QApplication::setApplicationName("brevanto");
    QApplication::setOrganizationName("Brevanto");
    QApplication::setFont(QFont(TextMeasure::systemFontFamily(), 14));
    FontFallback::preferColourEmoji({TextMeasure::systemFontFamily()});
    PhoneStyle::install();

    std::unique_ptr<AppDelegate> session = startApplication(options);
    TerminationSignals::watch(&qtApp, [] { QCoreApplication::quit(); });

    if (!options.screenshot.isEmpty()) {
        whenStartupSettled(session->window, kLaunchScreenshotMaxWaitMs, [path = options.screenshot] {
            Window *key = Application::shared().keyWindow();
            // A picture cut short by a full disk is no screenshot: it is written whole or not at all.
            AtomicFile file(path);
            QImageWriter writer(&file, QFileInfo(path).suffix().toLower().toLatin1());
            const bool ok = key && file.open() && writer.write(key->grab().toImage()) && file.commit();
            std::fprintf(stderr, "brevanto: %s %s\n", ok ? "screenshot written to" : "could not write",
                         qPrintable(path));
            QCoreApplication::exit(ok ? 0 : 1);
        });
    }
    // A signal taken while start-up ran its own events has already asked for the end.
    const int status = TerminationSignals::received() ? 0 : qtApp.exec();

    // No picture is decoded past the app's end: those waiting are dropped, those under way cut
    // short before the screens that asked for them go.
    const bool decodesEnded = ImageDecoder::endDecodes(kLaunchDecodesEndMs);

    // The session and its window go while the application and its platform still exist.
    Application::shared().stopFollowingSystemState();
    session.reset();
    // Requests still on their way are taken back while Qt's network thread can still end them;
    // a manager torn down with the application under a request in flight leaves that request's
    // parts behind.
    QNetworkAccessManager *network = HttpClient::sharedManager();
    for (QNetworkReply *reply : network->findChildren<QNetworkReply *>(Qt::FindDirectChildrenOnly)) {
        reply->disconnect();  // nobody is left to hear how it ended
        reply->abort();
    }
    delete network;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The messaging streams close while the event loop's objects still exist.
    EMTransport::setDefaultTransport(nullptr);
    if (!decodesEnded && !ImageDecoder::endDecodes(0)) {
        // A decode still runs, held up in a codec: the application and the static objects that
        // thread may still use are not torn down under it. Everything the app keeps is written.
        std::fprintf(stderr, "brevanto: a picture was still being decoded at the end; ending at once\n");
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}

// ---- termination signals ------------------------------------------------------------------------

bool TerminationSignals::install() {
    if (g_terminationPipe[0] >= 0) {
        return true;
    }
    if (::pipe2(g_terminationPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        g_terminationPipe[0] = g_terminationPipe[1] = -1;
        return false;
    }
    g_terminationReceived = false;
    struct sigaction action = {};
    action.sa_handler = writeTerminationByte;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < 2; ++i) {
        ::sigaction(kTerminationSignalNumbers[i], &action, &g_previousTerminationActions[i]);
        // A signal the parent chose to ignore (a background job, nohup) stays ignored.
        if (g_previousTerminationActions[i].sa_handler == SIG_IGN) {
            ::sigaction(kTerminationSignalNumbers[i], &g_previousTerminationActions[i], nullptr);
        }
    }
    return true;
}

void TerminationSignals::watch(QObject *owner, std::function<void()> onSignal) {
    if (g_terminationPipe[0] < 0 || !owner) {
        return;
    }
    delete g_terminationNotifier;
    g_terminationReceived = false;
    auto *notifier = new QSocketNotifier(g_terminationPipe[0], QSocketNotifier::Read, owner);
    g_terminationNotifier = notifier;
    QObject::connect(notifier, &QSocketNotifier::activated, owner, [callback = std::move(onSignal)] {
        char bytes[16];
        bool any = false;
        while (::read(g_terminationPipe[0], bytes, sizeof bytes) > 0) {
            any = true;
        }
        if (!any) {
            return;
        }
        g_terminationReceived = true;
        if (callback) {
            callback();
        }
    });
}

bool TerminationSignals::received() {
    return g_terminationReceived;
}

void TerminationSignals::uninstall() {
    if (g_terminationPipe[0] < 0) {
        return;
    }
    for (int i = 0; i < 2; ++i) {
        ::sigaction(kTerminationSignalNumbers[i], &g_previousTerminationActions[i], nullptr);
    }
    delete g_terminationNotifier;
    ::close(g_terminationPipe[0]);
    ::close(g_terminationPipe[1]);
    g_terminationPipe[0] = g_terminationPipe[1] = -1;
    g_terminationReceived = false;
}
