#include "ChatMediaFixture.h"
#include "Pictures.h"

#include "chat/QX_EMChatMTabCellPictureTypeView.h"
#include "chat/QX_EMChatMessageTabCellView.h"
#include "chat/QX_EMImageViewController.h"
#include "chat/QX_EMZoomView.h"
#include "im/QX_ChatMessageHelper.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/PhotoAlbum.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "uikit/QX_ZoomScrollView.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

namespace {

class ChatImageViewerTest : public ChatMediaFixture {
protected:
    // `count` received pictures, each listed in the conversation's picture list as the chat lists
    // a downloaded picture.
    QList<EMMessagePtr> storePictures(int count) {
        QList<EMMessagePtr> pictures;
        QX_ChatMessageHelper helper;
        const QList<QColor> colours = {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::magenta};
        for (int i = 0; i < count; ++i) {
            QImage image(200 + 20 * i, 150, QImage::Format_RGB32);
            image.fill(colours.at(i % colours.size()));
            const QString path = Container::tmp() + QStringLiteral("/pic%1.png").arg(i);
            EXPECT_TRUE(image.save(path));
            EMImageMessageBody body;
            body.localPath = path;
            body.remotePath = QStringLiteral("im-store://pic%1").arg(i);
            body.displayName = QStringLiteral("pic%1.png").arg(i);
            body.size = image.size();
            const EMMessagePtr message = storeReceived(body, QStringLiteral("pic%1").arg(i));
            helper.addImageWithMessage(message, 0);
            pictures << message;
        }
        return pictures;
    }
    // A received picture of `bytes` in a file named `name`, its message claiming `claimed`,
    // listed in the conversation's picture list as the chat lists a downloaded picture.
    void listPicture(const QString &name, const QByteArray &bytes, QSize claimed) {
        const QString path = Container::tmp() + QLatin1Char('/') + name + QStringLiteral(".png");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        EMImageMessageBody body;
        body.localPath = path;
        body.remotePath = QStringLiteral("im-store://") + name;
        body.displayName = QFileInfo(path).fileName();
        body.size = claimed;
        QX_ChatMessageHelper().addImageWithMessage(storeReceived(body, name), 0);
    }
    QX_EMImageViewController *viewer() const {
        return qobject_cast<QX_EMImageViewController *>(chat_->presentedViewController());
    }
    void tapPicture(int row) {
        QX_EMChatMessageTableViewCell *cell = showRow(row);
        ASSERT_NE(cell, nullptr);
        ASSERT_TRUE(ui::tap(cell->cellView()));
        ui::processEvents(6);
    }
    // A single tap on a page is reported once the time for a second tap has gone by.
    static void waitOutDoubleTap() { advance(600); }
};

TEST_F(ChatImageViewerTest, PictureTapOpensTheConversationsPicturesAtTheTappedOne) {
    storePictures(5);
    openChat();
    ASSERT_EQ(UserDefaults::standard().arrayForKey(QStringLiteral("25images")).size(), 5);
    tapPicture(2);
    QX_EMImageViewController *shown = viewer();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->friendId, QStringLiteral("25"));
    EXPECT_EQ(shown->currentIndex(), 2);
    ASSERT_TRUE(ui::waitFor([shown] { return shown->visiblePage() == 2; }));
    for (int i = 0; i < 5; ++i) {
        QX_EMZoomView *page = shown->pageAt(i);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->urlString(), Container::tmp() + QStringLiteral("/pic%1.png").arg(i));
        // Decoded off the main thread.
        ASSERT_TRUE(ui::waitFor([page] { return !page->iconImageView()->isLoading(); }));
        EXPECT_EQ(page->iconImageView()->image().size(), QSize(200 + 20 * i, 150));
    }
    // The picture sits in the middle of its page at its listed size.
    const QRect picture = shown->pageAt(2)->iconImageView()->geometry();
    EXPECT_EQ(picture.size(), QSize(240, 150));
    EXPECT_EQ(picture.center().x(), 375 / 2);
    ui::screenshot(QStringLiteral("ChatScreen_image_viewer"));

    ui::dragScrollView(shown->groudSrollView(), QPoint(0, 0));
    ASSERT_TRUE(ui::waitFor([shown] { return shown->visiblePage() == 0; }));
    ui::dragScrollView(shown->groudSrollView(), QPoint(4 * 375, 0));
    ASSERT_TRUE(ui::waitFor([shown] { return shown->visiblePage() == 4; }));

    // A single tap on the page closes the viewer.
    ASSERT_TRUE(ui::tap(shown->pageAt(4)->scrollView()));
    waitOutDoubleTap();
    EXPECT_EQ(viewer(), nullptr);
    EXPECT_EQ(nav_->topViewController(), chat_);
}

// A message may claim another size than its picture has: the viewer frames the picture by what
// decoded, never stretched to the claim, in the middle of its page.
TEST_F(ChatImageViewerTest, ThePictureIsFramedByItsOwnProportionsNotTheSizeClaimed) {
    struct ClaimCase {
        QSize picture;
        QSize claimed;
        QSize framed;
    };
    const ClaimCase cases[] = {
        {{1200, 900}, {600, 400}, {375, 281}},
        {{300, 600}, {600, 300}, {300, 600}},
        {{200, 150}, {4000, 100}, {200, 150}},
    };
    for (int i = 0; i < int(std::size(cases)); ++i) {
        listPicture(QStringLiteral("claimed%1").arg(i), ui::pngOf(cases[i].picture, Qt::darkCyan), cases[i].claimed);
    }
    openChat();
    tapPicture(0);
    ASSERT_NE(viewer(), nullptr);
    for (int i = 0; i < int(std::size(cases)); ++i) {
        SCOPED_TRACE(i);
        QX_EMZoomView *page = viewer()->pageAt(i);
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(ui::waitFor([page] { return !page->iconImageView()->isLoading(); }));
        const QRect frame = page->iconImageView()->geometry();
        EXPECT_EQ(frame.size(), cases[i].framed);
        EXPECT_EQ(frame.center(), QRect(0, 0, 375, 667).center());
    }
}

TEST_F(ChatImageViewerTest, DoubleTapsZoomInStepsAndTheThirdComesBackToOne) {
    storePictures(1);
    openChat();
    tapPicture(0);
    ASSERT_NE(viewer(), nullptr);
    QX_EMZoomView *page = viewer()->pageAt(0);
    ASSERT_NE(page, nullptr);
    const QList<double> scales = {1.8, 2.6, 1.0};
    for (double scale : scales) {
        ASSERT_TRUE(ui::doubleTap(page->scrollView()));
        ui::processEvents();
        EXPECT_NEAR(page->zoomScale(), scale, 1e-9);
    }
    waitOutDoubleTap();
    // Double taps never count as the closing tap.
    EXPECT_NE(viewer(), nullptr);
}

TEST_F(ChatImageViewerTest, LongPressOffersToSaveAndTheAlbumAnswerIsShown) {
    storePictures(1);
    openChat();
    tapPicture(0);
    ASSERT_NE(viewer(), nullptr);
    QX_EMZoomView *page = viewer()->pageAt(0);
    ASSERT_TRUE(ui::longPress(page->iconImageView(), 800));
    ui::processEvents();
    ui::AlertInfo prompt = ui::readAlert();
    ASSERT_TRUE(prompt.present);
    EXPECT_EQ(prompt.title, QStringLiteral("提示"));
    EXPECT_EQ(prompt.actions, (QStringList{QStringLiteral("取消"), QStringLiteral("保存图片")}));
    ASSERT_TRUE(ui::tapAlertAction(QStringLiteral("取消")));
    ui::processEvents();
    EXPECT_EQ(page->saveAlert(), nullptr);
    EXPECT_TRUE(QDir(PhotoAlbum::picturesFolder()).entryList(QDir::Files).isEmpty());

    ASSERT_TRUE(ui::longPress(page->iconImageView(), 800));
    ui::processEvents();
    ASSERT_TRUE(ui::readAlert().present);
    ASSERT_TRUE(ui::tapAlertAction(QStringLiteral("保存图片")));
    ASSERT_TRUE(ui::waitFor([] { return ui::visibleNotices().contains(QStringLiteral("保存图片成功")); }));
    const QStringList saved = QDir(PhotoAlbum::picturesFolder()).entryList(QDir::Files);
    ASSERT_EQ(saved.size(), 1);
    const QImage copy(PhotoAlbum::picturesFolder() + QLatin1Char('/') + saved.first());
    EXPECT_EQ(copy.size(), QSize(200, 150));
}

// The viewer shows a photo of 1600 x 1200 at what it can show (1154 x 866, about four screens of
// 375 x 667), and saving it keeps the photo's own size.
TEST_F(ChatImageViewerTest, SavingKeepsThePhotosOwnSizeNotTheViewersCopy) {
    const QString path = Container::tmp() + QStringLiteral("/photo.jpg");
    QImage photo(1600, 1200, QImage::Format_RGB32);
    photo.fill(Qt::darkCyan);
    ASSERT_TRUE(photo.save(path, "JPEG"));
    EMImageMessageBody body;
    body.localPath = path;
    body.remotePath = QStringLiteral("im-store://photo");
    body.displayName = QStringLiteral("photo.jpg");
    body.size = photo.size();
    QX_ChatMessageHelper().addImageWithMessage(storeReceived(body, QStringLiteral("photo")), 0);
    openChat();
    tapPicture(0);
    ASSERT_NE(viewer(), nullptr);
    QX_EMZoomView *page = viewer()->pageAt(0);
    ASSERT_TRUE(ui::waitFor([page] { return !page->iconImageView()->isLoading(); }));
    EXPECT_EQ(page->iconImageView()->image().size(), QSize(1154, 866));

    ASSERT_TRUE(ui::longPress(page->iconImageView(), 800));
    ui::processEvents();
    ASSERT_TRUE(ui::tapAlertAction(QStringLiteral("保存图片")));
    ASSERT_TRUE(ui::waitFor([] { return ui::visibleNotices().contains(QStringLiteral("保存图片成功")); }));
    const QStringList saved = QDir(PhotoAlbum::picturesFolder()).entryList(QDir::Files);
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(QImage(PhotoAlbum::picturesFolder() + QLatin1Char('/') + saved.first()).size(), QSize(1600, 1200));
}

TEST_F(ChatImageViewerTest, AlbumRefusingTheWriteShowsOnlyTheFailure) {
    storePictures(1);
    // A file where the album folder should be: the write cannot happen.
    QDir().mkpath(QFileInfo(PhotoAlbum::picturesFolder()).absolutePath());
    QDir(PhotoAlbum::picturesFolder()).removeRecursively();
    QFile blocker(PhotoAlbum::picturesFolder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    openChat();
    tapPicture(0);
    ASSERT_NE(viewer(), nullptr);
    ASSERT_TRUE(ui::longPress(viewer()->pageAt(0)->iconImageView(), 800));
    ui::processEvents();
    ASSERT_TRUE(ui::tapAlertAction(QStringLiteral("保存图片")));
    ASSERT_TRUE(ui::waitFor([] { return !ui::visibleNotices().isEmpty(); }));
    EXPECT_EQ(ui::visibleNotices(), QStringList{QStringLiteral("保存图片失败")});
}

// A picture the conversation's list does not hold, on a phone that has not got its file (its
// history restored from the server), whose file the server no longer has: the tap opens the viewer
// at that picture's placeholder alone and says the download failed, with the list of the other
// pictures or without one; never at another picture.
TEST_F(ChatImageViewerTest, APictureThatCannotBeHadShowsItsPlaceholderAndSaysSo) {
    server_.on(QStringLiteral("files"), QStringLiteral("gone.jpg"), QByteArray("gone"), 410);
    storePictures(3);
    EMImageMessageBody gone;
    gone.remotePath = server_.moduleUrl(QStringLiteral("files")) + QStringLiteral("gone.jpg");
    gone.displayName = QStringLiteral("gone.jpg");
    gone.size = QSize(300, 200);
    storeReceived(gone, QStringLiteral("gone"));
    openChat();
    for (const bool listed : {true, false}) {
        SCOPED_TRACE(listed ? "the other pictures listed" : "no list");
        if (!listed) {
            UserDefaults::standard().removeObjectForKey(QStringLiteral("25images"));
        }
        tapPicture(3);
        ASSERT_TRUE(ui::waitFor([this] { return viewer() != nullptr; }));
        ASSERT_TRUE(ui::waitFor([] { return !ui::visibleNotices().isEmpty(); }));
        EXPECT_EQ(ui::visibleNotices(), QStringList{QStringLiteral("文件下载失败！")});
        EXPECT_EQ(viewer()->imageMutArray(), QVariantList{QStringLiteral("tupian")});
        EXPECT_EQ(viewer()->visiblePage(), 0);
        QX_EMZoomView *placeholder = viewer()->pageAt(0);
        ASSERT_NE(placeholder, nullptr);
        EXPECT_EQ(placeholder->iconImageView()->image().cacheKey(), Images::named(QStringLiteral("tupian")).cacheKey());
        EXPECT_EQ(viewer()->pageAt(1), nullptr);
        if (listed) {
            ui::screenshot(QStringLiteral("ChatScreen_image_viewer_gone"));
        }
        // Nothing was listed for it.
        EXPECT_EQ(UserDefaults::standard().arrayForKey(QStringLiteral("25images")).size(), listed ? 3 : 0);
        ASSERT_TRUE(ui::tap(placeholder->scrollView()));
        waitOutDoubleTap();
        EXPECT_EQ(viewer(), nullptr);
        Clock::advance(2100);
        ui::spin();
    }

    // A damaged list, and a picture on the phone: the picture is listed and shown.
    UserDefaults::standard().setObject(QStringLiteral("25images"), QVariantList{QStringLiteral("x"), 5});
    tapPicture(1);
    ASSERT_NE(viewer(), nullptr);
    ASSERT_EQ(viewer()->imageMutArray().size(), 1);
    EXPECT_EQ(viewer()->pageAt(0)->urlString(), Container::tmp() + QStringLiteral("/pic1.png"));
    ASSERT_TRUE(ui::waitFor([this] { return !viewer()->pageAt(0)->iconImageView()->isLoading(); }));
    EXPECT_FALSE(viewer()->pageAt(0)->iconImageView()->image().isNull());
    EXPECT_TRUE(ui::visibleNotices().isEmpty());
}

// Received pictures of 5600 x 5600 (files of about 100 KB): the one whose rows come plain shows in
// its bubble and, in the viewer, at twice the screen each way (1000 x 1000 on a screen of 375 x 667,
// for the zoom), decoded off the main thread; the interlaced one, which decoding would take whole
// (120 MB), keeps the bubble's placeholder and its viewer page the viewer's, as a missing file does.
TEST_F(ChatImageViewerTest, HugePicturesShowAtWhatTheViewerShowsAndBombsAsMissing) {
    QX_ChatMessageHelper helper;
    for (const bool interlaced : {false, true}) {
        const QString path = Container::tmp() + (interlaced ? QStringLiteral("/bomb.png") : QStringLiteral("/large.png"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ui::rgbPng({5600, 5600}, interlaced));
        file.close();
        EMImageMessageBody body;
        body.localPath = path;
        body.remotePath = interlaced ? QStringLiteral("im-store://bomb") : QStringLiteral("im-store://large");
        body.displayName = QFileInfo(path).fileName();
        body.size = QSize(5600, 5600);
        helper.addImageWithMessage(storeReceived(body, QFileInfo(path).baseName()), 0);
    }
    openChat();
    const auto bubble = [this](int row) -> ImageView * {
        QX_EMChatMessageTableViewCell *cell = showRow(row);
        QX_EMChatMTabCellPictureTypeView *content =
            cell && cell->cellView() ? cell->cellView()->contentImageView() : nullptr;
        return content ? content->contentView() : nullptr;
    };
    ImageView *large = bubble(0);
    ASSERT_NE(large, nullptr);
    ASSERT_TRUE(ui::waitFor([&] { return !large->isLoading(); }, 10000, "the bubble's picture"));
    EXPECT_EQ(large->image().size(), large->size());
    EXPECT_EQ(large->grab().toImage().pixelColor(large->width() / 2, large->height() / 2), QColor(Qt::white));
    ImageView *bomb = bubble(1);
    ASSERT_NE(bomb, nullptr);
    EXPECT_EQ(bomb->image().cacheKey(), Images::named(QStringLiteral("default_imageview.jpg")).cacheKey());

    tapPicture(0);
    ASSERT_NE(viewer(), nullptr);
    ASSERT_EQ(viewer()->imageMutArray().size(), 2);
    for (int i = 0; i < 2; ++i) {
        QX_EMZoomView *page = viewer()->pageAt(i);
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(ui::waitFor([page] { return !page->iconImageView()->isLoading(); }, 10000, "the page's picture"));
    }
    EXPECT_EQ(viewer()->pageAt(0)->iconImageView()->image().size(), QSize(1000, 1000));
    EXPECT_EQ(viewer()->pageAt(1)->iconImageView()->image().cacheKey(), Images::named(QStringLiteral("tupian")).cacheKey());
    EXPECT_EQ(viewer()->visiblePage(), 0);

    // Saving the refused one saves nothing and says so: never the page's placeholder as the picture.
    ui::dragScrollView(viewer()->groudSrollView(), QPoint(375, 0));
    ASSERT_TRUE(ui::waitFor([this] { return viewer()->visiblePage() == 1; }));
    ASSERT_TRUE(ui::longPress(viewer()->pageAt(1)->iconImageView(), 800));
    ui::processEvents();
    ASSERT_TRUE(ui::tapAlertAction(QStringLiteral("保存图片")));
    ASSERT_TRUE(ui::waitFor([] { return !ui::visibleNotices().isEmpty(); }, 10000, "the save's answer"));
    EXPECT_EQ(ui::visibleNotices(), QStringList{QStringLiteral("保存图片失败")});
    EXPECT_TRUE(QDir(PhotoAlbum::picturesFolder()).entryList(QDir::Files).isEmpty());
}

// Pictures of extreme proportions fitted to the page: a row of 60000 x 1 is 0.006 points high at
// the screen's width, a column 0.011 wide at its height. The page keeps a point across, so that the
// user sees the picture as a line in the middle of the black page, not a black page; others are
// framed as before.
TEST_F(ChatImageViewerTest, PicturesOfExtremeProportionsShowAsALineNotABlackPage) {
    struct ShapeCase {
        QSize picture;
        QRect drawn;  // where the page shows the picture's colour, on a screen of 375 x 667
    };
    const ShapeCase cases[] = {
        {{60000, 1}, {0, 333, 375, 1}},
        {{1, 60000}, {187, 0, 1, 667}},
        {{5600, 5600}, {0, 146, 375, 375}},
        {{100, 100}, {138, 284, 100, 100}},
    };
    const QRgb red = qRgb(255, 0, 0);
    for (int i = 0; i < int(std::size(cases)); ++i) {
        listPicture(QStringLiteral("shape%1").arg(i), ui::rgbPng(cases[i].picture, false, red), cases[i].picture);
    }
    openChat();
    for (int i = 0; i < int(std::size(cases)); ++i) {
        SCOPED_TRACE(std::to_string(cases[i].picture.width()) + "x" + std::to_string(cases[i].picture.height()));
        tapPicture(i);
        QX_EMImageViewController *shown = viewer();
        ASSERT_NE(shown, nullptr);
        ASSERT_TRUE(ui::waitFor([shown, i] { return shown->visiblePage() == i; }));
        QX_EMZoomView *page = shown->pageAt(i);
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(ui::waitFor([page] { return !page->iconImageView()->isLoading(); }, 10000, "the page's picture"));
        ui::processEvents();
        // What the user sees of the viewer: where the picture's red is, and black around it.
        const QImage seen = shown->grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(seen.size(), QSize(375, 667));
        QRect drawn;
        for (int y = 0; y < seen.height(); ++y) {
            const QRgb *line = reinterpret_cast<const QRgb *>(seen.constScanLine(y));
            for (int x = 0; x < seen.width(); ++x) {
                if (qRed(line[x]) > 200 && qGreen(line[x]) < 60 && qBlue(line[x]) < 60) {
                    drawn |= QRect(x, y, 1, 1);
                }
            }
        }
        EXPECT_EQ(drawn, cases[i].drawn);
        EXPECT_EQ(seen.pixel(2, 2), qRgb(0, 0, 0));
        if (i == 0) {
            ui::screenshot(QStringLiteral("ChatScreen_image_viewer_row"));
        }
        ASSERT_TRUE(ui::tap(page->scrollView()));
        waitOutDoubleTap();
        ASSERT_EQ(viewer(), nullptr);
    }
}

// The bubble of a picture whose file the server no longer has shows the placeholder, and its
// address is asked for once however often its row comes back into view; the chat built again (as
// when it opens, or messaging is back) asks once more.
TEST_F(ChatImageViewerTest, APictureTheServerNoLongerHasIsAskedForOnceWhileItsRowComesAndGoes) {
    server_.on(QStringLiteral("files"), QStringLiteral("gone.jpg"), QByteArray("gone"), 410);
    EMImageMessageBody gone;
    gone.remotePath = server_.moduleUrl(QStringLiteral("files")) + QStringLiteral("gone.jpg");
    gone.displayName = QStringLiteral("gone.jpg");
    gone.size = QSize(300, 200);
    storeReceived(gone, QStringLiteral("gone"));
    for (int i = 0; i < 20; ++i) {
        storeReceived(EMTextMessageBody{QStringLiteral("第%1句").arg(i)}, QStringLiteral("t%1").arg(i));
    }
    const auto asked = [this] { return server_.requests(QStringLiteral("files"), QStringLiteral("gone.jpg")).size(); };
    const QPixmap placeholder = Images::named(QStringLiteral("default_imageview.jpg"));
    const auto shownPicture = [this]() -> ImageView * {
        QX_EMChatMessageTableViewCell *cell = showRow(0);
        QX_EMChatMessageTabCellView *bubble = cell ? cell->cellView() : nullptr;
        QX_EMChatMTabCellPictureTypeView *content = bubble ? bubble->contentImageView() : nullptr;
        return content ? content->contentView() : nullptr;
    };
    for (const int opening : {1, 2}) {
        SCOPED_TRACE(opening);
        openChat();
        ASSERT_NE(shownPicture(), nullptr);
        ASSERT_TRUE(ui::waitFor([&] { return asked() == opening; }));
        ASSERT_TRUE(server_.waitUntilAllHandled());
        ui::processEvents();
        for (int pass = 0; pass < 5; ++pass) {
            showRow(20);
            ImageView *picture = shownPicture();
            ASSERT_NE(picture, nullptr);
            EXPECT_EQ(picture->image().cacheKey(), placeholder.cacheKey());
        }
        ASSERT_TRUE(server_.waitUntilAllHandled());
        EXPECT_EQ(asked(), opening);
        nav_->popViewController(false);
        ui::spin();
    }
}

}  // namespace
