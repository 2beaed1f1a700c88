/*
 * Checks how the chat screen's message bubbles and rows look and react, working on real widgets in
 * a test window. Most tests build a message with the fixture, hand it to a view through place(),
 * then read labels, geometry and pictures and tap the view to see what a recording delegate was
 * told. Pictures arrive asynchronously, so tests that look at a loaded one first wait for the
 * content view to stop loading. The last two tests build no views: they compare row heights
 * computed from messages with the same screen-based proportions that the bubble frames use.
 */
#include "ChatRenderFixture.h"

#include "chat/QX_EMChatMTCCardFileTypeView.h"
#include "chat/QX_EMChatMTCMapVideoTypeView.h"
#include "chat/QX_EMChatMTCSmallVoiceTypeView.h"
#include "chat/QX_EMChatMTabAskTypeView.h"
#include "chat/QX_EMChatMTabCellPictureTypeView.h"
#include "chat/QX_EMChatMTabCellSystemTypeView.h"
#include "chat/QX_EMChatMTabSystemTypeView.h"
#include "chat/QX_EMChatMessageHeightCell.h"
#include "chat/QX_EMChatRTimeVoiceVideoTypeView.h"
#include "chat/QX_EMFileMessageTapView.h"
#include "chat/QX_EMUITapGestureRecognizer.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/DeploymentConfig.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "tests/support/TestServer.h"
#include "tools/devserver/lib/StaticMapImage.h"
#include "uikit/TextMeasure.h"
#include "uikit/UIView_ViewStringRect.h"

#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QUrlQuery>

namespace {

// Expected sizes are fractions of this 375-point width: a third is 125, two thirds 250. The
// literal frames in the tests (125 wide pictures, the 375 × 667 overlay) assume the same screen,
// so changing one means changing the others.
constexpr double kContentS = 375;
constexpr double kContentSH = 667;

// What a content view told its delegate.
struct ContentTapSpy : QX_EMBaseViewDelegate {
    // Plain taps and taps that carry a recognizer are recorded apart, so a test can also show that
    // a bubble used one callback and left the other alone.
    void _messageTapAction() override { ++taps; }
    void _messageTapActionWith(QX_EMUITapGestureRecognizer *recognizer) override {
        // 99 lies outside the kinds 0 to 8 that FileKindsAndSizeTexts lists, so a call without a
        // recognizer leaves an entry that cannot pass for a real file kind.
        fileKinds << (recognizer ? recognizer->fileType() : 99);
    }
    int taps = 0;
    QList<quint64> fileKinds;
};

class ChatContentViewTest : public chatrender::ChatRenderTest {
protected:
    // Builds a bubble the way these tests need it: delegate first, then the message, then shown,
    // with pending events run before it is returned. The view is created with root_ as its parent
    // and handed back as a raw pointer. Because events run here, an asynchronous picture may
    // already have moved on when the caller gets the view.
    template <class View>
    View *place(const QRectF &frame, bool own, const EMMessagePtr &message) {
        // The window is made on the first call only, so several bubbles of one test share one
        // root.
        if (!root_) {
            showWindow();
        }
        auto *view = new View(frame, 0, own, root_);
        view->setDelegate(&spy_);
        view->setEMChatMessageTabCellViewWithMessage(message);
        view->show();
        ui::processEvents();
        return view;
    }
    // One recorder serves each view a test places, and its counts add up over the test. An
    // expected 1 after a second view's tap therefore also says that the first view's tap added
    // nothing.
    ContentTapSpy spy_;
};

// Height of a text in the 15-point system font when wrapped at the given width. The row height
// table adds its fixed margins to this, so expectations follow the measured font instead of
// hard-coded line heights.
double contentTextHeight(const QString &text, double width) {
    return UIView_ViewStringRect::getRectWithStringStringFontWithLabelWidth(text, TextMeasure::systemFont(15), width)
        .height();
}

}  // namespace

// The shape depends on height divided by width, and the exact ratio is not kept for each picture.
// 400 × 300 (0.75) is shown 125 wide and 77.25 high, by the fixed factor 0.618 and not 93.75. 300
// × 360 (1.2) keeps its ratio at 125 × 150. Taller ones are held to 125 high: ratio 1.5 gets a
// width of 83.33, ratio 3 gets 62.5. An unknown size of 0 × 0 falls back to a 125 square, so there
// must be no division by a zero width.
TEST_F(ChatContentViewTest, PicturesTakeTheirShapeFromTheirProportions) {
    struct PictureCase {
        QSize pixels;
        QSizeF shown;
    };
    const PictureCase cases[] = {
        {{400, 300}, {kContentS / 3, kContentS / 3 * 0.618}},
        {{300, 450}, {2 * kContentS / 9, kContentS / 3}},
        {{100, 300}, {kContentS / 6, kContentS / 3}},
        {{300, 300}, {kContentS / 3, kContentS / 3}},
        {{300, 360}, {kContentS / 3, 1.2 * kContentS / 3}},
        {{0, 0}, {kContentS / 3, kContentS / 3}},
    };
    for (const PictureCase &c : cases) {
        const QSizeF shown = QX_EMChatMTabCellPictureTypeView::photoDisplaySize(c.pixels);
        // Thirds of 375 times 0.618 are not exact in floating point, hence a tolerance instead of
        // equality.
        EXPECT_NEAR(shown.width(), c.shown.width(), 1e-9) << c.pixels.width() << "x" << c.pixels.height();
        EXPECT_NEAR(shown.height(), c.shown.height(), 1e-9) << c.pixels.width() << "x" << c.pixels.height();
    }
}

TEST_F(ChatContentViewTest, OwnPictureComesFromItsFileAndAReceivedOneKeepsThePlaceholderWhenItCannotLoad) {
    const QString file = pictureFile("own.png", QSize(800, 600), QColor(255, 140, 0), QColor(200, 40, 90));
    auto *own = place<QX_EMChatMTabCellPictureTypeView>(QRectF(10, 100, 125, 77), true,
                                                        messages_.image(800, 600, true, file));
    ASSERT_NE(own->contentView(), nullptr);
    // 125 × 0.618 is 77.25; the content view is expected at the next whole height, 78, although
    // the frame passed in is 77 high.
    EXPECT_EQ(own->contentView()->geometry(), QRect(0, 0, 125, 78));
    ASSERT_TRUE(ui::waitFor([&] { return !own->contentView()->isLoading(); }, 5000, "own picture decoded"));
    EXPECT_FALSE(own->contentView()->image().isNull());
    EXPECT_EQ(own->contentView()->image().size(), own->contentView()->size()) << "decoded at the size it is shown at";

    auto received = messages_.image(800, 600);
    // Points at a local port where no server is expected, so the download fails without reaching
    // out to a network.
    received->bodyAs<EMImageMessageBody>()->remotePath = QStringLiteral("http://127.0.0.1:1/none.jpg");
    auto *view = place<QX_EMChatMTabCellPictureTypeView>(QRectF(10, 300, 125, 77), false, received);
    // The placeholder also shows while a picture is loading, so the comparison below says
    // something about the failure only once the request has ended.
    ui::waitFor([&] { return !view->contentView()->isLoading(); }, 5000, "picture request ends");
    EXPECT_EQ(view->contentView()->image().cacheKey(),
              Images::named(QStringLiteral("default_imageview.jpg")).cacheKey());

    // The tap lands on the inner picture widget, yet it has to reach the bubble's delegate, even
    // with the placeholder showing.
    ui::tap(view->contentView());
    EXPECT_EQ(spy_.taps, 1);
}

TEST_F(ChatContentViewTest, APictureIsDecodedOffTheMainThreadAndArrivesInItsBubble) {
    showWindow();
    const QString orange = pictureFile("orange.png", QSize(1600, 1200), QColor(255, 140, 0), QColor(255, 140, 0));
    const QString blue = pictureFile("blue.png", QSize(1200, 1600), QColor(20, 60, 200), QColor(20, 60, 200));
    // Built by hand and not through place(), which runs events: the decoded picture could then
    // arrive before the loading state is checked below.
    auto *view = new QX_EMChatMTabCellPictureTypeView(QRectF(10, 100, 125, 94), 0, true, root_);
    view->setEMChatMessageTabCellViewWithMessage(messages_.image(1600, 1200, true, orange));
    view->show();
    ImageView *content = view->contentView();
    // The set-up returned before the picture was decoded: it comes later, the placeholder showing
    // meanwhile.
    EXPECT_TRUE(content->isLoading());
    EXPECT_EQ(content->image().cacheKey(), Images::named(QStringLiteral("default_imageview.jpg")).cacheKey());
    ASSERT_TRUE(ui::waitFor([&] { return !content->isLoading(); }, 5000, "picture decoded"));
    EXPECT_EQ(content->image().size(), content->size());
    // Both colours given to pictureFile are the same, so the centre pixel has one exact value that
    // scaling does not change.
    EXPECT_EQ(content->image().toImage().pixelColor(content->rect().center()), QColor(255, 140, 0));

    // A bubble set up again before its first picture arrived shows the later one only.
    auto *other = new QX_EMChatMTabCellPictureTypeView(QRectF(10, 300, 125, 94), 0, true, root_);
    // The blue file has not been decoded yet, so this set-up starts loading. No events run before
    // the next set-up, which keeps the blue result outstanding when orange is asked for again.
    view->setEMChatMessageTabCellViewWithMessage(messages_.image(1600, 1200, true, blue));
    EXPECT_TRUE(content->isLoading());
    // Orange was decoded at this size earlier in the test, so it is taken over within the call.
    // The late blue result must then find that the bubble has moved on.
    view->setEMChatMessageTabCellViewWithMessage(messages_.image(1600, 1200, true, orange));
    EXPECT_FALSE(content->isLoading()) << "decoded before: shown at once";
    EXPECT_EQ(content->image().toImage().pixelColor(content->rect().center()), QColor(255, 140, 0));
    // Another bubble of the blue picture waits for the same decode; once it has it, the first
    // bubble has had its chance to take it too.
    other->setEMChatMessageTabCellViewWithMessage(messages_.image(1600, 1200, true, blue));
    other->show();
    ASSERT_TRUE(ui::waitFor([&] { return !other->contentView()->isLoading(); }, 5000, "blue picture decoded"));
    EXPECT_EQ(other->contentView()->image().toImage().pixelColor(other->contentView()->rect().center()),
              QColor(20, 60, 200));
    // The blue picture has been delivered by now; a bubble that took results without checking
    // which picture it currently wants would have turned blue here.
    EXPECT_EQ(content->image().toImage().pixelColor(content->rect().center()), QColor(255, 140, 0));
}

TEST_F(ChatContentViewTest, LocationShowsTheStaticMapOfThePlaceWithItsAddress) {
    TestServer server;
    // The map picture is served by a server inside the test, so the request the view makes is
    // really answered. The configuration below has to be set before the view is placed, as the
    // view puts these values into its picture address when it gets the message.
    StaticMapImage::install(server.server());
    DeploymentConfig::setValue(DeploymentConfig::kMapWebHost, server.baseUrl() + "/map/");
    DeploymentConfig::setValue(DeploymentConfig::kMapWebKey, "abcdefghijklmnopqrstuvwx");
    DeploymentConfig::setValue(DeploymentConfig::kEntryBaseUrl, "http://app.example.com:8080/lomira-entry-mobile/");
    // The marker picture comes from the web host, not from the entry module's host.
    DeploymentConfig::setValue(DeploymentConfig::kWebHost, "http://web.example.com:8080/site/");

    // The frame is 250 × 151.17 (667 / 6 + 40). The photo inside is 20 lower, 131.17, and it is
    // the photo's size, not the frame's, that the map is requested in.
    const QRectF frame(55, 100, kContentS * 2 / 3, kContentSH / 6 + 40);
    auto *received = place<QX_EMChatMTCMapVideoTypeView>(frame, false, messages_.location(t("西安市雁塔区")));
    EXPECT_DOUBLE_EQ(received->photoWidth(), kContentS / 3 * 2);
    EXPECT_DOUBLE_EQ(received->photoHeight(), kContentSH / 6 + 20);
    const QUrl url = received->contentView()->imageURL();
    const QUrlQuery query(url);
    EXPECT_TRUE(url.toString().startsWith(server.baseUrl() + "/map/staticimage/v2?ak=abcdefghijklmnopqrstuvwx"));
    // The size is sent with six decimals, as "%f" prints it: 250.000000 and 131.166667.
    EXPECT_EQ(query.queryItemValue("width"), "250.000000");
    EXPECT_EQ(query.queryItemValue("height"), QString::asprintf("%f", kContentSH / 6 + 20));
    // Longitude comes before latitude; 108.9 could not be a latitude, which ends at 90.
    EXPECT_EQ(query.queryItemValue("markers"), "108.928600,34.258300");
    EXPECT_EQ(query.queryItemValue("zoom"), "17");
    // The marker's own address sits inside a query value, where some characters may be
    // percent-encoded. Decoding it fully compares the meaning and not the encoding.
    EXPECT_EQ(query.queryItemValue("markerStyles", QUrl::FullyDecoded),
              "-1,http://web.example.com:8080/site/lomira-mobile2/upload/brevantohomepage/icon_map_mark.png");
    ASSERT_TRUE(ui::waitFor([&] { return !received->contentView()->isLoading(); }, 5000, "map picture"));
    // Loading also ends when a request fails, with the placeholder left in view, so a different
    // picture is what shows that the map arrived.
    EXPECT_NE(received->contentView()->image().cacheKey(),
              Images::named(QStringLiteral("default_imageview.jpg")).cacheKey());

    // The address strip: inset by 5 and 5 narrower for a received message.
    ASSERT_NE(received->positionLabel(), nullptr);
    EXPECT_EQ(received->positionLabel()->text(), QStringLiteral("  ") + t("西安市雁塔区"));
    EXPECT_EQ(received->positionLabel()->geometry().x(), 5);
    auto *own = place<QX_EMChatMTCMapVideoTypeView>(frame, true, messages_.location(t("西安市雁塔区"), true));
    EXPECT_EQ(own->positionLabel()->geometry().x(), 0);
    // The received strip starts 5 further right and is 5 narrower, so both strips end at the same
    // right edge.
    EXPECT_EQ(own->positionLabel()->width(), received->positionLabel()->width() + 5);
    // As high as the address's 12-point line (18), on the picture's bottom edge.
    EXPECT_EQ(own->positionLabel()->geometry().y(), qRound(frame.height() - 18));
    EXPECT_EQ(own->positionLabel()->height(), 18);

    ui::tap(own->contentView());
    EXPECT_EQ(spy_.taps, 1);
}

TEST_F(ChatContentViewTest, VideoShowsItsThumbnailWithAPlayMark) {
    const QString thumbnail = pictureFile("thumb.png", QSize(120, 160), QColor(20, 60, 140), QColor(90, 200, 220));
    // The frame is 250 wide and 157.5 high, while the photo is only 125 × 137.5: for a video the
    // photo width is a third of the screen, for a location two thirds, though the same view class
    // shows both.
    const QRectF frame(55, 100, kContentS * 2 / 3, kContentS / 3 * 1.1 + 20);
    auto *view = place<QX_EMChatMTCMapVideoTypeView>(frame, false, messages_.video(false, thumbnail));
    EXPECT_DOUBLE_EQ(view->photoWidth(), kContentS / 3);
    EXPECT_DOUBLE_EQ(view->photoHeight(), kContentS / 3 * 1.1);
    ASSERT_TRUE(ui::waitFor([&] { return !view->contentView()->isLoading(); }, 5000, "thumbnail decoded"));
    EXPECT_FALSE(view->contentView()->image().isNull());
    // The thumbnail is narrower than the bubble: the middle that covers it, drawn larger (the view
    // alone, without the play mark over it).
    QImage drawn(view->contentView()->size(), QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    // The flags leave out DrawChildren, which render() would use by default, so child widgets stay
    // out of the drawing.
    view->contentView()->render(&drawn, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    const QColor middle = drawn.pixelColor(view->contentView()->rect().center());
    // Halfway between the thumbnail's two colours: (20 + 90) / 2 = 55, (60 + 200) / 2 = 130, (140
    // + 220) / 2 = 180. The allowance of 6 is for the three channels together and leaves room for
    // rounding while scaling.
    EXPECT_LE(std::abs(middle.red() - 55) + std::abs(middle.green() - 130) + std::abs(middle.blue() - 180), 6)
        << "the middle of the thumbnail: " << middle.name().toStdString();
    ASSERT_NE(view->playView(), nullptr);
    EXPECT_EQ(view->playView()->size(), QSize(40, 40));
    EXPECT_EQ(view->playView()->geometry().center(), view->contentView()->rect().center());
    // The play mark covers the middle of the picture, where users tap, so a tap on it must be
    // reported like one on the picture, and once only.
    ui::tap(view->playView());
    EXPECT_EQ(spy_.taps, 1);
}

TEST_F(ChatContentViewTest, FileKindsAndSizeTexts) {
    struct FileKindCase {
        const char *name;
        quint64 kind;
    };
    // The kind comes from the last extension and is case-sensitive: "report.PDF" is 8 while
    // "a.pdf" is 0. 8 is also the answer for unknown extensions, for names without one and for an
    // empty name. The numbers reach the delegate through the tap recognizer, so renumbering them
    // affects whoever reads fileType().
    const FileKindCase kinds[] = {
        {"a.pdf", 0}, {"report.PDF", 8}, {"slides.ppt", 1}, {"slides.pptx", 1}, {"a.doc", 2}, {"a.docx", 2},
        {"a.xls", 3}, {"a.xlsx", 3}, {"a.txt", 4}, {"a.mp4", 5}, {"a.mp3", 6}, {"a.jpeg", 7}, {"a.jpg", 7},
        {"a.png", 7}, {"archive.tar.gz", 8}, {"noextension", 8}, {"", 8},
    };
    for (const FileKindCase &c : kinds) {
        EXPECT_EQ(QX_EMChatMTCCardFileTypeView::fileKindOfName(QString::fromUtf8(c.name)), c.kind) << c.name;
    }
    struct FileSizeCase {
        qint64 length;
        const char *text;
    };
    // The unit changes at exactly 1024 and 1048576, before rounding. 1048575 bytes is therefore
    // still in KB, and 1023.999 rounds to "1024.00KB" instead of becoming "1.00MB".
    const FileSizeCase sizes[] = {
        {0, "0.00byte"}, {1023, "1023.00byte"}, {1024, "1.00KB"}, {1048575, "1024.00KB"}, {1048576, "1.00MB"},
        {5 * 1048576 + 524288, "5.50MB"},
    };
    for (const FileSizeCase &c : sizes) {
        EXPECT_EQ(QX_EMChatMTCCardFileTypeView::fileSizeText(c.length), QString::fromUtf8(c.text)) << c.length;
    }
}

TEST_F(ChatContentViewTest, FileBubbleShowsNameSizeStateAndReportsItsKind) {
    struct FileStateCase {
        EMDownloadStatus status;
        bool own;
        const char *picture;  // "" for none
        // True gives the message a local path to a file that exists; otherwise the path is
        // cleared, whatever the fixture put there.
        bool onPhone = false;
    };
    const FileStateCase cases[] = {
        {EMDownloadStatusSucceed, false, "fileOpen"},
        {EMDownloadStatusFailed, false, "msg_state_fail_resend"},
        {EMDownloadStatusPending, false, "fileDownload"},
        {EMDownloadStatusDownloading, false, ""},
        // The user's own file shows its state only where it is not on this phone (sent from
        // another one, or restored from the server).
        {EMDownloadStatusSucceed, true, "", true},
        {EMDownloadStatusPending, true, "fileDownload"},
    };
    // The file is really written, with the 1024 bytes the message announces, so the own message's
    // path leads to something that can be found on disk.
    const QString onPhone = Container::tmp() + QStringLiteral("/lesson.docx");
    QFile sent(onPhone);
    ASSERT_TRUE(sent.open(QIODevice::WriteOnly));
    sent.write(QByteArray(1024, 'd'));
    sent.close();
    const QRectF frame(55, 100, 200, 60);
    for (const FileStateCase &c : cases) {
        const EMMessagePtr message = messages_.file("lesson.docx", 1024, c.own, c.status);
        message->fileBody()->localPath = c.onPhone ? onPhone : QString();
        auto *view = place<QX_EMChatMTCCardFileTypeView>(frame, c.own, message);
        EXPECT_EQ(view->nameLabel()->text(), "lesson.docx");
        EXPECT_EQ(view->numberLabel()->text(), "1.00KB");
        // Own bubbles use 0.7 × 255 = 178.5, rounded to 179; received ones 0.9 × 255 = 229.5,
        // rounded to 230.
        const int grey = qRound((c.own ? 0.7 : 0.9) * 255);
        EXPECT_EQ(view->numberLabel()->palette().color(QPalette::WindowText), QColor(grey, grey, grey));
        // An empty picture name means that no state view may exist at all, not that it is there
        // without an image. Code using fileStatuse() has to expect null.
        if (*c.picture) {
            ASSERT_NE(view->fileStatuse(), nullptr) << c.picture;
            EXPECT_EQ(view->fileStatuse()->objectName(), QString::fromUtf8(c.picture));
            // Placed from the bubble's bottom right corner: x = 200 − 25 = 175 and y = 60 − 22 =
            // 38.
            EXPECT_EQ(view->fileStatuse()->geometry(), QRect(200 - 25, 60 - 22, 12, 12));
        } else {
            EXPECT_EQ(view->fileStatuse(), nullptr);
        }
        // Each case uses the same frame, so the view is removed before the next one is laid over
        // it.
        delete view;
    }
    auto *view = place<QX_EMChatMTCCardFileTypeView>(frame, false, messages_.file("notes.pdf", 3000));
    ui::tap(view->nameLabel());
    // A file tap goes out through the recognizer callback alone, with the kind of "notes.pdf", 0;
    // the plain tap count stays at zero.
    EXPECT_EQ(spy_.fileKinds, QList<quint64>{0});
    EXPECT_EQ(spy_.taps, 0);
}

// Cards share their view class with files but report a tap through the plain callback. The card's
// kind picks the placeholder: "group" gives the circle picture, the default the friend one.
TEST_F(ChatContentViewTest, CardShowsNameNumberAndPlaceholderByKind) {
    auto *friendCard = place<QX_EMChatMTCCardFileTypeView>(QRectF(55, 100, 200, 60), false, messages_.card("100031"));
    EXPECT_EQ(friendCard->nameLabel()->text(), t("王小明"));
    EXPECT_EQ(friendCard->numberLabel()->text(), "100031");
    EXPECT_EQ(friendCard->contentView()->image().cacheKey(),
              Images::named(QStringLiteral("Brevanto_Icons_29")).cacheKey());
    EXPECT_EQ(friendCard->numberLabel()->geometry(), QRect(60, 35, 120, 19));
    auto *circleCard =
        place<QX_EMChatMTCCardFileTypeView>(QRectF(55, 200, 220, 60), true, messages_.card("1000000031", true, "group"));
    EXPECT_EQ(circleCard->contentView()->image().cacheKey(), Images::named(QStringLiteral("groupIcon")).cacheKey());
    ui::tap(circleCard->nameLabel());
    EXPECT_EQ(spy_.taps, 1);
}

TEST_F(ChatContentViewTest, CallRecordsIgnoreTapsAndForwardedResourcesReact) {
    const QRectF callFrame(55, 100, 120, 40);
    // What stands before the first ";" is a tag that selects the icon, and the label shows the
    // rest. The tag must not appear in the label.
    auto *call = place<QX_EMChatRTimeVoiceVideoTypeView>(callFrame, false,
                                                         messages_.text(t("musice@musice;通话时长 00:42")));
    EXPECT_EQ(call->contentImageView()->image().cacheKey(), Images::named(QStringLiteral("call")).cacheKey());
    EXPECT_EQ(call->contentImageView()->geometry(), QRect(5, 5, 30, 30));
    EXPECT_EQ(call->contentLabelView()->text(), t("通话时长 00:42"));
    // The label takes what the icon leaves: it starts at 40 and keeps 10 free on the right, 120 −
    // 40 − 10 = 70 wide.
    EXPECT_EQ(call->contentLabelView()->geometry(), QRect(40, 10, 120 - 40 - 10, 20));
    ui::tap(call->contentLabelView());
    EXPECT_EQ(spy_.taps, 0);

    auto *videoCall = place<QX_EMChatRTimeVoiceVideoTypeView>(callFrame, true, messages_.text(t("vidoce@vidoce;已取消"), true));
    EXPECT_EQ(videoCall->contentImageView()->image().cacheKey(), Images::named(QStringLiteral("video")).cacheKey());

    // A forwarded resource has one more field between tag and title, so its label starts after the
    // second ";". The same view class serves calls and resources, but only the resource passes its
    // tap on.
    auto *resource = place<QX_EMChatRTimeVoiceVideoTypeView>(QRectF(55, 200, 180, 55), false,
                                                             messages_.text(t("transpond@Vedio;77;线性代数第三章讲义")));
    EXPECT_EQ(resource->contentLabelView()->text(), t("线性代数第三章讲义"));
    // The 39-point picture is centred in the 55-point bubble: (55 − 39) / 2 = 8 above and below.
    EXPECT_EQ(resource->contentImageView()->geometry(), QRect(13, 8, 39, 39));
    ui::tap(resource->contentLabelView());
    EXPECT_EQ(spy_.taps, 1);
}

TEST_F(ChatContentViewTest, VoiceIconSitsAtTheInnerEdge) {
    auto *received = place<QX_EMChatMTCSmallVoiceTypeView>(QRectF(55, 100, 67.5, 35), false, messages_.voice(5));
    EXPECT_EQ(received->contentImageView()->geometry(), QRect(10, 5, 25, 25));
    EXPECT_EQ(received->contentImageView()->image().cacheKey(),
              Images::named(QStringLiteral("chatfrom_voice_playing")).cacheKey());
    auto *own = place<QX_EMChatMTCSmallVoiceTypeView>(QRectF(55, 200, 67.5, 35), true, messages_.voice(5, true));
    // Mirrored for an own message: 67.5 − 25 − 10 = 32.5, rounded to 33, which keeps the 10-point
    // margin on the right.
    EXPECT_EQ(own->contentImageView()->geometry().x(), qRound(67.5 - 25 - 10));
    ui::tap(own);
    EXPECT_EQ(spy_.taps, 1);
}

TEST_F(ChatContentViewTest, SystemNoticesShowTheirDescriptionOrTheRevocation) {
    const QRectF frame(15, 100, kContentS - 30, 80);
    auto *notice = place<QX_EMChatMTabCellSystemTypeView>(
        frame, false, messages_.notice(QJsonObject{{"msgType", "txt"}, {"description", t("第一行<br/>第二行</br>第三行")}}));
    ASSERT_NE(notice->contentLabel(), nullptr);
    // Both spellings of the break, "<br/>" and "</br>", become a newline, as the label is expected
    // to hold plain text.
    EXPECT_EQ(notice->contentLabel()->text(), t("第一行\n第二行\n第三行"));
    EXPECT_EQ(notice->contentLabel()->font().pixelSize(), 15);
    // Five points stay free on either side of the 345-wide frame, leaving 335. The row height for
    // such a notice is measured at this same width, so the two must change together or text gets
    // cut off.
    EXPECT_EQ(notice->contentLabel()->geometry(), QRect(5, 0, int(kContentS - 40), 80));

    // The notice's JSON is everything after the first ";", a ";" of the description included.
    auto *semicolon = place<QX_EMChatMTabCellSystemTypeView>(
        frame, false, messages_.notice(QJsonObject{{"msgType", "removeUser"}, {"description", t("甲;乙离开了圈子")}}));
    ASSERT_NE(semicolon->contentLabel(), nullptr);
    EXPECT_EQ(semicolon->contentLabel()->text(), t("甲;乙离开了圈子"));

    // Notices this view does not show, text that is not JSON, and JSON that is an array instead of
    // an object all end without a label. contentLabel() is then null, and the view must survive
    // it.
    for (const EMMessagePtr &silent :
         {messages_.notice(QJsonObject{{"msgType", "qftxt"}, {"description", "x"}}),
          messages_.text(QStringLiteral("xtxx@xtxx;{not json")), messages_.text(QStringLiteral("xtxx@xtxx;[1,2]"))}) {
        auto *view = place<QX_EMChatMTabCellSystemTypeView>(frame, false, silent);
        EXPECT_EQ(view->contentLabel(), nullptr);
    }

    // The revoker named as the user knows them.
    befriendPeer(t("李雷"));
    auto *revoke = place<QX_EMChatMTabCellSystemTypeView>(QRectF(15, 300, kContentS - 30, 16), false,
                                                          messages_.revocation(t("REVOKE_FLAG;李雷回撤一条消息")));
    EXPECT_EQ(revoke->contentLabel()->text(), t("李雷回撤一条消息"));
    EXPECT_EQ(revoke->contentLabel()->font().pixelSize(), 12);
    // The band is 16 high and the font 12, so there is no room for a second line.
    EXPECT_FALSE(revoke->contentLabel()->wordWrap());
}

TEST_F(ChatContentViewTest, RichLinksShowTheirOneEntry) {
    const QRectF frame(55, 100, kContentS * 0.65, 65);
    auto *link = place<QX_EMChatMTabAskTypeView>(
        frame, false, messages_.richLink({Messages::linkEntry(t("二手自行车"), t("九成新，校内自取"))}));
    EXPECT_EQ(link->titleLabel()->text(), t("二手自行车"));
    EXPECT_EQ(link->subTitleLabel()->text(), t("九成新，校内自取"));
    EXPECT_EQ(link->imageView()->geometry(), QRect(15, 5, 55, 55));
    // The picture ends at 15 + 55 = 70 and the title starts at 80, ten points further on.
    EXPECT_EQ(link->titleLabel()->geometry().x(), 10 + 65 + 5);
    ui::tap(link->subTitleLabel());
    EXPECT_EQ(spy_.taps, 1);

    auto *two = place<QX_EMChatMTabAskTypeView>(
        QRectF(55, 200, kContentS - 20, 140), false,
        messages_.richLink({Messages::linkEntry("a", "b"), Messages::linkEntry("c", "d")}));
    // With two entries the single-entry title stays empty, but titleLabel() still returns a label
    // that can be read.
    EXPECT_EQ(two->titleLabel()->text(), QString());

    auto *system = place<QX_EMChatMTabSystemTypeView>(
        QRectF(15, 400, kContentS - 30, 65), false,
        messages_.richLink({Messages::linkEntry(t("选课通知"), t("本周五截止"))}, QStringLiteral("100100")));
    EXPECT_EQ(system->entries().size(), 1);
    EXPECT_EQ(system->titleLabel()->text(), t("选课通知"));
}

TEST_F(ChatContentViewTest, PreviewOverlayGoesWithOneTap) {
    ViewController *screen = showWindow();
    // The overlay destroys itself when tapped, so the test must not delete it. QPointer turns null
    // once its object is gone, where a plain pointer would dangle.
    QPointer<QX_EMFileMessageTapView> overlay = new QX_EMFileMessageTapView(QRect(0, 0, 375, 667), screen);
    overlay->show();
    ui::processEvents();
    ui::tap(overlay);
    // Events run once more so that a deletion left to the event loop has taken place before the
    // check.
    ui::processEvents();
    EXPECT_TRUE(overlay.isNull());
}

TEST_F(ChatContentViewTest, RowHeightsByKind) {
    const QString time = QStringLiteral("10:00");
    const double third = kContentS / 3;
    const QString twoLetters = QStringLiteral("ab");
    const double oneLine = contentTextHeight(twoLetters, kContentS * 0.6);
    const QString description = t("欢迎加入圈子");
    struct RowHeightCase {
        const char *what;
        EMMessagePtr message;
        double height;
    };
    // Rows are their bubble plus margins. A video's bubble is 137.5 + 20 and its row 137.5 + 40 =
    // 177.5; a plain text adds 39 to its text wrapped at 225, a notice 44. The wide notice is
    // measured at 335 and the group one at 225. A kind that shows nothing, such as a command or an
    // unknown notice, has height 0, while a card with missing fields falls back to the height of
    // its raw text.
    const RowHeightCase cases[] = {
        {"card", messages_.card("100031"), 80},
        {"voice call", messages_.text(t("musice@musice;00:42")), 60},
        {"video call", messages_.text(t("vidoce@vidoce;00:42")), 60},
        {"forwarded resource", messages_.text(t("transpond@Vedio;77;讲义")), 70},
        {"wide notice", messages_.notice(QJsonObject{{"msgType", "txt"}, {"description", description}}),
         contentTextHeight(description, kContentS - 40) + 44},
        {"group notice", messages_.notice(QJsonObject{{"msgType", "qftxt"}, {"description", description}}),
         contentTextHeight(description, kContentS * 0.6) + 44},
        {"link notice", messages_.notice(QJsonObject{{"msgType", "url"}}), kContentSH * 110 / 667 + 24},
        {"unknown notice", messages_.notice(QJsonObject{{"msgType", "other"}}), 0},
        {"rich link of one", messages_.richLink({Messages::linkEntry("a", "b")}), 80},
        {"rich link of two", messages_.richLink({Messages::linkEntry("a", "b"), Messages::linkEntry("c", "d")}), 140},
        {"notice text without entries", messages_.richLink({}), contentTextHeight(QX_MessageFormat::kRichLinkNotice, kContentS * 0.6) + 39},
        {"two letters", messages_.text(twoLetters), oneLine + 39},
        {"card missing fields reads as text", messages_.text(QStringLiteral("card@card;31")),
         contentTextHeight(QStringLiteral("card@card;31"), kContentS * 0.6) + 39},
        {"picture 0x0", messages_.image(0, 0), third + 20},
        {"wide picture", messages_.image(400, 300), third * 0.618 + 20},
        {"square picture", messages_.image(300, 300), third + 20},
        {"video", messages_.video(), third * 1.1 + 40},
        {"location", messages_.location("x"), kContentSH / 6 + 60},
        {"voice", messages_.voice(5), 60},
        {"file", messages_.file("a.pdf", 10), 80},
        {"command", messages_.make(EMCmdMessageBody{"REVOKE_FLAG"}), 0},
    };
    for (const RowHeightCase &c : cases) {
        EXPECT_NEAR(QX_EMChatMessageHeightCell::cellHeightWithMessage(c.message, QString()), c.height, 1e-9)
            << c.what;
        // A time line adds 20 to each kind in the table, the zero-height ones included: a command
        // with a time is 20 high.
        EXPECT_NEAR(QX_EMChatMessageHeightCell::cellHeightWithMessage(c.message, time), c.height + 20, 1e-9)
            << c.what;
    }
    // A revocation's band keeps under a time the room every row keeps there.
    const EMMessagePtr revocation = messages_.revocation(t("REVOKE_FLAG;李雷回撤一条消息"));
    // Kept out of the table because a time adds 23 here, from 20 to 43, and not 20.
    EXPECT_EQ(QX_EMChatMessageHeightCell::cellHeightWithMessage(revocation, QString()), 20);
    EXPECT_EQ(QX_EMChatMessageHeightCell::cellHeightWithMessage(revocation, time), 43);
}

TEST_F(ChatContentViewTest, EmoticonRowsAreMeasuredByTheirLayout) {
    const QSizeF one = QX_EMChatMessageHeightCell::getLabelSizeWithString(QStringLiteral("[(smile)]"), {});
    EXPECT_EQ(one, QSizeF(33, 55));
    // The time line costs the same 20 as in the other rows: 55 + 20 = 75.
    EXPECT_EQ(QX_EMChatMessageHeightCell::getLabelSizeWithString(QStringLiteral("[(smile)]"), "09:00")
                  .height(),
              75);
    // Ten tokens fill a line (0.65 × 375 − 24 holds 219.75 points), as tall as a line of text (24).
    const QSizeF lines =
        QX_EMChatMessageHeightCell::getLabelSizeWithString(QStringLiteral("[(smile)]").repeated(30), {});
    // Thirty tokens make three lines. The first is part of the 55 of a single token's row, and the
    // two further ones add 24 each, 103 in total.
    EXPECT_EQ(lines.height(), 55 + 24 * 2);
    // A row whose text holds tokens takes that height; a tagged one its kind's.
    EXPECT_EQ(QX_EMChatMessageHeightCell::rowHeightWithMessage(messages_.text(QStringLiteral("hi [(smile)]")), {}),
              QX_EMChatMessageHeightCell::getLabelSizeWithString(QStringLiteral("hi [(smile)]"), {}).height());
    // The tag is looked at before the tokens: this is the 60 of a voice call row, not the 55 of
    // the token layout.
    EXPECT_EQ(QX_EMChatMessageHeightCell::rowHeightWithMessage(messages_.text(t("musice@musice;[(smile)]")), {}), 60);
    // The chat table's reading of a text: a blackboard text is named by its kind, so its tokens
    // do not count; a text with a rich-link list is read as it is, so they do.
    const EMMessagePtr blackboard = messages_.text(QStringLiteral("dzhb@dzhb;[(smile)]"));
    const EMMessagePtr linked = messages_.make(EMTextMessageBody{QStringLiteral("hi [(smile)]")}, false,
                                               {{"fmt@fmt", QVariantList{Messages::linkEntry("a", "b")}}});
    // 61 is the height of the text's own bubble, 55 that of the token layout.
    EXPECT_EQ(QX_EMChatMessageHeightCell::rowHeightWithMessage(blackboard, {}), 61);
    // A rich link with one entry is 80 high in RowHeightsByKind; here the tokens in the text
    // decide, and "hi " still fits on the token's line, so the row stays at 55.
    EXPECT_EQ(QX_EMChatMessageHeightCell::rowHeightWithMessage(linked, {}), 55);
}
