// Pictures sent to 周远's phone (the whole app in a process of its own, with its memory bounded)
// from outside clients: business cards and claimed portraits naming the null device, a pipe nobody
// writes to and a file larger than any picture; and cards naming pictures of a few kilobytes that
// decode to a hundred megabytes each. The phone stays up and answers while it shows them, each
// with its placeholder or scaled down to what it shows, and nothing opens the pipe.
#include "tests/xmpp/TwoPhonesFixture.h"

#include "tests/support/Pictures.h"
#include "tests/support/TcpRelay.h"
#include "tests/support/TestServer.h"

#include <QUrl>

#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace two_phones;

// Twice what a phone takes at most in these tests (about a gigabyte of address space).
constexpr qint64 kPhoneMemoryLimit = 2LL * 1024 * 1024 * 1024;

class TwoPhonesLocalAddresses : public TwoPhones {
protected:
    // The account's own client, signed in (its account opened on the test's server first).
    std::unique_ptr<XmppBareClient> clientOf(const QString &account) {
        if (!prosody_->createAccount(account, EMAccountRule::passwordForAccount(account))) {
            ADD_FAILURE() << "no account " << account.toStdString();
            return nullptr;
        }
        return outsideClient(account, EMAccountRule::passwordForAccount(account));
    }
    [[nodiscard]] QString zhouAddress() const { return QStringLiteral("110002@") + prosody_->domain(); }
    // A relay in front of the development server through which 周远's phone reaches it: while it
    // refuses, every look-up of a person fails.
    TcpRelay &relay() {
        if (!relay_) {
            relay_ = std::make_unique<TcpRelay>(quint16(QUrl(base_).port()));
        }
        return *relay_;
    }
    // A message that claims `userId` sent it, with `picture` as the sender's portrait.
    static QString claiming(const QString &to, const QString &id, const QString &userId, const QString &picture,
                            const QString &body) {
        const QJsonObject ext{{QStringLiteral("fromId"), userId},
                              {QStringLiteral("fromName"), QStringLiteral("访客")},
                              {QStringLiteral("fromImage"), picture},
                              {QStringLiteral("fromToId"), QStringLiteral("10002")},
                              {QStringLiteral("attribute"),
                               QStringLiteral("%1;%2;访客;10002;%2;;").arg(userId, picture)}};
        return QStringLiteral("<message type='chat' to='%1' id='%2'><body>%3</body>"
                              "<em xmlns='urn:brevanto:message:0'><ext>%4</ext></em></message>")
            .arg(to, id, body.toHtmlEscaped(),
                 QString::fromUtf8(QJsonDocument(ext).toJson(QJsonDocument::Compact)).toHtmlEscaped());
    }

    std::unique_ptr<TcpRelay> relay_;
};

// A reader of the pipe would show: a writer opened without waiting finds one.
class PipeWatch {
public:
    explicit PipeWatch(const QString &pipe) : path_(QFile::encodeName(pipe)) {
        thread_ = std::thread([this] {
            while (watching_) {
                const int fd = ::open(path_.constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) {
                    opened_ = true;
                    ::close(fd);  // the reader then meets the pipe's end
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    }
    ~PipeWatch() {
        watching_ = false;
        thread_.join();
    }
    [[nodiscard]] bool opened() const { return opened_; }

private:
    QByteArray path_;
    std::atomic<bool> watching_{true};
    std::atomic<bool> opened_{false};
    std::thread thread_;
};

TEST_F(TwoPhonesLocalAddresses, CardsAndClaimedPicturesNamingLocalFilesShowThePlaceholder) {
    const QString pipe = folder_.filePath(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // Larger than the phone's whole memory, and taking no room on the disk.
    QFile large(folder_.filePath(QStringLiteral("large.png")));
    ASSERT_TRUE(large.open(QIODevice::WriteOnly));
    ASSERT_TRUE(large.resize(2 * kPhoneMemoryLimit));
    large.close();
    const QString addresses[] = {
        QStringLiteral("file:///dev/zero"),
        QUrl::fromLocalFile(pipe).toString(),
        QUrl::fromLocalFile(large.fileName()).toString(),
    };
    PipeWatch watch(pipe);

    phoneMemoryLimit_ = kPhoneMemoryLimit;
    Phone &zhou = phone(QStringLiteral("zhou"), QStringLiteral("applogin-10002.json"), QStringLiteral("13800000001"),
                        QStringLiteral("http://127.0.0.1:%1").arg(relay().port()));
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(zhou.waitFor(QStringLiteral("addressdata"), QStringLiteral("addressdata 0")));
    ASSERT_TRUE(zhou.waitFor(QStringLiteral("chat 110001"), QStringLiteral("chat 3|") + kSampleChat));
    const QString cardSender = QStringLiteral("110090");
    const std::unique_ptr<XmppBareClient> cards = clientOf(cardSender);
    ASSERT_TRUE(cards);
    std::vector<std::unique_ptr<XmppBareClient>> claimers;
    for (int i = 0; i < 3; ++i) {
        claimers.push_back(clientOf(QString::number(110091 + i)));
        ASSERT_TRUE(claimers.back());
    }

    // While the app's server does not answer, so that nobody the messages name can be looked up:
    // a stranger sends a card of a person nobody knows for each address, and strangers claim each
    // address as their portrait.
    relay().setRefusing(true);
    QStringList sent;
    for (int i = 0; i < 3; ++i) {
        sent << QStringLiteral("card@card;10099;%1;Mallory;110099;friend").arg(addresses[i]);
        cards->send(QStringLiteral("<message type='chat' to='%1' id='card-%2'><body>%3</body></message>")
                        .arg(zhouAddress())
                        .arg(i)
                        .arg(sent.last().toHtmlEscaped()));
        claimers.at(i)->send(claiming(zhouAddress(), QStringLiteral("claim-%1").arg(i), QString::number(10091 + i),
                                      addresses[i], QStringLiteral("你好")));
    }
    ASSERT_TRUE(zhou.waitFor(QStringLiteral("chat ") + cardSender, QStringLiteral("chat 3|") + sent.join(QLatin1Char('|'))));
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(zhou.waitFor(QStringLiteral("chat %1").arg(110091 + i), QStringLiteral("chat 1|你好")));
    }
    // The chats open once the server answers again: each is drawn first with what its messages claim.
    relay().setRefusing(false);

    ASSERT_TRUE(zhou.waitFor(QStringLiteral("open ") + cardSender, QStringLiteral("opened")));
    EXPECT_TRUE(zhou.waitFor(QStringLiteral("cardpictures"), QStringLiteral("cardpictures 3|placeholder|placeholder|placeholder")));
    EXPECT_EQ(zhou.ask(QStringLiteral("back")), QStringLiteral("top QX_MessageViewController"));
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(addresses[i].toStdString());
        ASSERT_TRUE(zhou.waitFor(QStringLiteral("open %1").arg(110091 + i), QStringLiteral("opened")));
        EXPECT_TRUE(zhou.waitFor(QStringLiteral("avatarpictures"), QStringLiteral("avatarpictures 1|placeholder")));
        EXPECT_EQ(zhou.ask(QStringLiteral("avatars")), QStringLiteral("avatars 1|"));
        EXPECT_EQ(zhou.ask(QStringLiteral("back")), QStringLiteral("top QX_MessageViewController"));
    }

    // The cards' chat opened again, as after a return to it: still drawn, the phone still answering.
    ASSERT_TRUE(zhou.waitFor(QStringLiteral("open ") + cardSender, QStringLiteral("opened")));
    EXPECT_EQ(zhou.ask(QStringLiteral("cardpictures")), QStringLiteral("cardpictures 3|placeholder|placeholder|placeholder"));
    EXPECT_EQ(zhou.ask(QStringLiteral("back")), QStringLiteral("top QX_MessageViewController"));
    // Portraits at web addresses still show: 林晓's and 周远's own in their chat.
    ASSERT_TRUE(zhou.waitFor(QStringLiteral("open 小林"), QStringLiteral("opened")));
    EXPECT_TRUE(zhou.waitFor(QStringLiteral("avatarpictures"), QStringLiteral("avatarpictures 3|picture|picture|picture")));
    EXPECT_FALSE(watch.opened()) << "the phone opened the pipe to read it";
    EXPECT_EQ(zhou.quit(), 0);
}

// Sixteen circle cards from a stranger, each naming a PNG of 5600 x 5600 on a web server of the
// test: about 100 KB that decodes to 120 MB. Those whose rows come plain are shown at a screen's
// worth (500 x 500 on the phone of 375 x 667); the interlaced ones, which would have to be decoded
// whole, keep the circle's placeholder; each is asked for once however often its row comes back
// into view. The phone, its address space bounded,
// answers throughout, opens the circles of the cards and comes back, and the pictures it keeps in
// memory stay inside the loader's budget of 64 MB.
TEST_F(TwoPhonesLocalAddresses, CardsNamingHugePicturesShowThemScaledDownWithinTheMemoryBudget) {
    TestServer pictures;
    const QByteArray plain = ui::rgbPng({5600, 5600}, false);
    const QByteArray interlaced = ui::rgbPng({5600, 5600}, true);
    ASSERT_LT(plain.size(), 200 * 1024);
    ASSERT_LT(interlaced.size(), 200 * 1024);
    for (int i = 0; i < 16; ++i) {
        pictures.on(QStringLiteral("img"), QStringLiteral("card%1.png").arg(i), i % 2 == 0 ? plain : interlaced, 200,
                    "image/png");
    }

    phoneMemoryLimit_ = kPhoneMemoryLimit;
    Phone &zhou = phone(QStringLiteral("zhou"), QStringLiteral("applogin-10002.json"), QStringLiteral("13800000001"));
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(zhou.waitFor(QStringLiteral("addressdata"), QStringLiteral("addressdata 0")));
    const QString cardSender = QStringLiteral("110090");
    const std::unique_ptr<XmppBareClient> cards = clientOf(cardSender);
    ASSERT_TRUE(cards);
    QStringList sent;
    for (int i = 0; i < 16; ++i) {
        sent << QStringLiteral("card@card;%1;%2;圈子%3;%4;group")
                    .arg(9001 + i)
                    .arg(pictures.moduleUrl(QStringLiteral("img")) + QStringLiteral("card%1.png").arg(i))
                    .arg(i)
                    .arg(1000009001 + i);
        cards->send(QStringLiteral("<message type='chat' to='%1' id='huge-%2'><body>%3</body></message>")
                        .arg(zhouAddress())
                        .arg(i)
                        .arg(sent.last().toHtmlEscaped()));
    }
    ASSERT_TRUE(zhou.waitFor(QStringLiteral("chat ") + cardSender, QStringLiteral("chat 16|") + sent.join(QLatin1Char('|'))));

    ASSERT_TRUE(zhou.waitFor(QStringLiteral("open ") + cardSender, QStringLiteral("opened")));
    const QString shown = QStringLiteral(
        "cardsizes 16|500x500|placeholder|500x500|placeholder|500x500|placeholder|500x500|placeholder|500x500|"
        "placeholder|500x500|placeholder|500x500|placeholder|500x500|placeholder");
    ASSERT_TRUE(zhou.waitFor(QStringLiteral("cardsizes"), shown, 4 * kTwoPhonesAnswerMs));
    for (const int card : {1, 2, 16}) {
        SCOPED_TRACE(card);
        EXPECT_EQ(zhou.ask(QStringLiteral("tapcard %1").arg(card)),
                  QStringLiteral("opened QX_EMGropController %1").arg(9000 + card));
        EXPECT_TRUE(zhou.ask(QStringLiteral("back")).startsWith(QStringLiteral("top chat ")));
    }
    // Back on the chat its rows ask for their pictures again: the kept ones show at once, and so
    // do the refused ones' placeholders, with nothing fetched again.
    EXPECT_TRUE(zhou.waitFor(QStringLiteral("cardsizes"), shown, 4 * kTwoPhonesAnswerMs));

    const QStringList cache = zhou.ask(QStringLiteral("imagecache")).section(QLatin1Char(' '), 1).split(QLatin1Char('|'));
    ASSERT_EQ(cache.size(), 2);
    EXPECT_GE(cache.at(0).toInt(), 8);
    EXPECT_GE(cache.at(1).toLongLong(), 8000000);
    EXPECT_LE(cache.at(1).toLongLong(), 64 * 1024 * 1024);
    ASSERT_TRUE(pictures.waitUntilAllHandled());
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(pictures.requests(QStringLiteral("img"), QStringLiteral("card%1.png").arg(i)).size(), 1) << i;
    }
    EXPECT_EQ(zhou.quit(), 0);
}

}  // namespace
