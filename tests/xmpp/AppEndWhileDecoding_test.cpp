// The app asked to end (SIGTERM from the desktop, or its window closed) while pictures are being
// decoded: the decodes waiting are dropped and those under way cut short before the application
// and the static objects go, so the app ends in order, with status 0, within two seconds, whatever
// the moment, with its address space bounded. The whole app in a process of its own
// (tests/xmpp/peer/AppPeer.cpp).
#include "TwoPhonesFixture.h"

#include "Pictures.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

namespace {

using two_phones::Phone;

constexpr qint64 kAppEndMemoryLimit = 2LL * 1024 * 1024 * 1024;

TEST(AppEndWhileDecoding, TheAppEndsInOrderWhenAskedWithPicturesBeingDecoded) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Sixteen pictures that each take a while to decode: camera-sized, a few kilobytes each.
    const QString pictures = folder.filePath(QStringLiteral("pictures"));
    ASSERT_TRUE(QDir().mkpath(pictures));
    const QByteArray png = ui::rgbPng({5600, 5600}, false);
    const QByteArray jpeg = ui::greyJpeg({8000, 6000}, false);
    for (int i = 0; i < 16; ++i) {
        QFile file(pictures + QStringLiteral("/%1.%2").arg(i, 2, 10, QLatin1Char('0')).arg(i % 2 ? "jpg" : "png"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(i % 2 ? jpeg : png);
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));

    enum class Moment { AtOnce, After20Ms, MidDecode };
    enum class Way { Signal, WindowClosed };
    struct ExitCase {
        const char *what;
        Moment moment;
        Way way;
    };
    const ExitCase cases[] = {
        {"SIGTERM at once", Moment::AtOnce, Way::Signal},
        {"SIGTERM after 20 ms", Moment::After20Ms, Way::Signal},
        {"SIGTERM in the middle of a decode", Moment::MidDecode, Way::Signal},
        {"the window closed at once", Moment::AtOnce, Way::WindowClosed},
        {"the window closed after 20 ms", Moment::After20Ms, Way::WindowClosed},
        {"the window closed in the middle of a decode", Moment::MidDecode, Way::WindowClosed},
    };
    int run = 0;
    for (const ExitCase &c : cases) {
        SCOPED_TRACE(c.what);
        const QString home = folder.filePath(QStringLiteral("home%1").arg(++run));
        ASSERT_TRUE(QDir().mkpath(home));
        Phone phone(QString::fromLatin1(c.what), environment, home, kAppEndMemoryLimit);
        ASSERT_TRUE(phone.started());
        // The window is up once the app answers about its screens.
        ASSERT_TRUE(phone.waitForPrefix(QStringLiteral("screen"), QStringLiteral("screen ")));
        ASSERT_EQ(phone.ask(QStringLiteral("bubbles ") + pictures), QStringLiteral("bubbles 16"));
        if (c.moment == Moment::After20Ms) {
            QThread::msleep(20);
        } else if (c.moment == Moment::MidDecode) {
            ASSERT_TRUE(ui::waitFor(
                [&] {
                    const QStringList counts = phone.ask(QStringLiteral("decodes")).section(QLatin1Char(' '), 1).split(QLatin1Char('|'));
                    return counts.size() == 3 && counts.at(1).toInt() > 0 && counts.at(2).toInt() >= 1;
                },
                two_phones::kTwoPhonesAnswerMs, "a decode under way after one has ended"));
        }
        QElapsedTimer asked;
        asked.start();
        if (c.way == Way::Signal) {
            phone.terminate();
        } else {
            ASSERT_EQ(phone.ask(QStringLiteral("closewindow")), QStringLiteral("closing"));
        }
        EXPECT_EQ(phone.ended(), 0);
        // Within two seconds of being asked (the harness's scale for a loaded machine aside): the
        // end waits a second at most for the decodes under way.
        EXPECT_LE(asked.elapsed(), ui::scaledMs(2000));
        const std::string log = phone.logTail();
        EXPECT_EQ(log.find("AddressSanitizer"), std::string::npos) << log;
        EXPECT_EQ(log.find("runtime error"), std::string::npos) << log;
        EXPECT_EQ(log.find("still being decoded"), std::string::npos) << log;
    }
}

}  // namespace
