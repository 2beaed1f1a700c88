// Pictures of the shapes that cost the most once a view scales them (a row of 60000 pixels, a
// column of 100000), sent as a picture message, a video's thumbnail, a card's, a second-hand
// item's, a conversation's or a job seeker's honour's picture, and opened in the viewers (zoomed in
// as far as they go): each view shows what it can of them within a few megabytes on every phone
// size, never the whole picture enlarged to cover it, and one it refuses keeps its placeholder.
#include "ChatRenderFixture.h"
#include "PeakMemory.h"
#include "Pictures.h"

#include "chat/QX_EMChatMTCCardFileTypeView.h"
#include "chat/QX_EMChatMTCMapVideoTypeView.h"
#include "chat/QX_EMChatMTabCellPictureTypeView.h"
#include "chat/QX_EMZoomView.h"
#include "jobs/QX_FindJobHarvestHonourView.h"
#include "messages/QX_MessageCell.h"
#include "platform/foundation/Container.h"
#include "platform/net/ImageLoader.h"
#include "platform/ui/ImageDecoder.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "platform/ui/Screen.h"
#include "tests/support/TestServer.h"
#include "trade/home/QX_TradeSellCell.h"
#include "uikit/LTPhotoView.h"
#include "uikit/QX_IconTapScrollView.h"
#include "uikit/QX_ZoomScrollView.h"

#include <QFile>

namespace {

// A picture of `size`, blue with a red band across its middle (20 pixels along its longer side).
QImage chatShapeBanded(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(Qt::blue));
    const bool wide = size.width() >= size.height();
    const int length = wide ? size.width() : size.height();
    for (int along = qMax(0, length / 2 - 10); along < qMin(length / 2 + 10, length); ++along) {
        for (int across = 0; across < (wide ? size.height() : size.width()); ++across) {
            image.setPixel(wide ? along : across, wide ? across : along, qRgb(255, 0, 0));
        }
    }
    return image;
}

// What `view` draws in its middle, without the views over it.
QColor chatShapeMiddle(ImageView *view) {
    QImage drawn(view->size(), QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    view->render(&drawn, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    return drawn.pixelColor(view->rect().center());
}

// How many pixels of `page`, drawn on the viewers' black, show the picture's blue or red.
int chatShapeDrawnPixels(QWidget *page) {
    QImage drawn(page->size(), QImage::Format_RGB32);
    drawn.fill(Qt::black);
    page->render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
    int count = 0;
    for (int y = 0; y < drawn.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(drawn.constScanLine(y));
        for (int x = 0; x < drawn.width(); ++x) {
            const int r = qRed(line[x]);
            const int g = qGreen(line[x]);
            const int b = qBlue(line[x]);
            count += g < 60 && ((b > 120 && r < 60) || (r > 120 && b < 60)) ? 1 : 0;
        }
    }
    return count;
}

class ChatPictureShapesTest : public chatrender::ChatRenderTest {
protected:
    void TearDown() override {
        Screen::setMainSize({});
        ChatRenderTest::TearDown();
    }
};

TEST_F(ChatPictureShapesTest, EveryViewShowsExtremeShapesWithinTheMemoryOfWhatItShows) {
    // The last is refused by every view: an interlaced PNG of 5600 x 5600 would be decoded whole
    // (120 MB), and a view keeps its placeholder instead of going white.
    const QSize shapes[] = {{60000, 1}, {1, 60000}, {100000, 2}, {2, 100000}, {1, 1}, {5600, 5600}};
    const QSize refusedShape(5600, 5600);
    TestServer server;
    QStringList files;
    QStringList addresses;
    for (const QSize shape : shapes) {
        const QByteArray png =
            shape == refusedShape ? ui::rgbPng(shape, true) : ui::encoded(chatShapeBanded(shape), "png");
        const QString name = QStringLiteral("shape-%1x%2.png").arg(shape.width()).arg(shape.height());
        QFile file(Container::tmp() + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(png);
        file.close();
        files << file.fileName();
        server.on(QStringLiteral("img"), name, png, 200, "image/png");
        addresses << server.moduleUrl(QStringLiteral("img")) + name;
    }
    const QColor band(255, 0, 0);
    for (const QSize screen : {QSize(320, 480), QSize(375, 667), QSize(414, 736)}) {
        SCOPED_TRACE(std::to_string(screen.width()) + "x" + std::to_string(screen.height()));
        Screen::setMainSize(screen);
        delete window_.data();
        showWindow();
        window_->setFixedSize(screen);
        ImageLoader::shared().clearMemory();
        const qint64 screenPixels = ImageDecoder::pixelsFor(ImageDecoder::Fit::Screen);
        const qint64 zoomedPixels = ImageDecoder::pixelsFor(ImageDecoder::Fit::Zoomed);
        const ui::PeakMemory peak;
        struct Shown {
            QString what;
            QPointer<ImageView> view;
            qint64 mostPixels;   // what the view may hold of the picture
            bool middleIsBand;   // the picture covers the view: its middle shows
            bool refused = false;
            // What the view showed as it asked for the picture, while it waited for it (0 where it
            // had it at once from a cache).
            qint64 placeholder = 0;
            // A viewer's page, which shows the whole picture: drawn on black, some of it shows (a
            // row of 60000 x 1 fitted to the screen's width is a line, not nothing).
            QPointer<QWidget> page = nullptr;
        };
        QList<Shown> shown;
        QList<QPointer<QX_EMZoomView>> viewerPages;
        for (int i = 0; i < int(std::size(shapes)); ++i) {
            const QString shape = QStringLiteral(" of %1x%2").arg(shapes[i].width()).arg(shapes[i].height());
            const qsizetype firstOfShape = shown.size();
            auto *bubble = new QX_EMChatMTabCellPictureTypeView(QRectF(10, 10, 200, 200), 0, false, root_);
            bubble->setEMChatMessageTabCellViewWithMessage(
                messages_.image(shapes[i].width(), shapes[i].height(), false, files.at(i)));
            ImageView *picture = bubble->contentView();
            shown.append({QStringLiteral("bubble") + shape, picture, qint64(picture->width()) * picture->height(), true});

            auto *video = new QX_EMChatMTCMapVideoTypeView(QRectF(10, 220, 250, 150), 0, false, root_);
            video->setEMChatMessageTabCellViewWithMessage(messages_.video(false, files.at(i)));
            ImageView *thumbnail = video->contentView();
            shown.append({QStringLiteral("video thumbnail") + shape, thumbnail,
                          qint64(thumbnail->width()) * thumbnail->height(), true});

            auto *card = new QX_EMChatMTCCardFileTypeView(QRectF(10, 380, 250, 60), 0, false, root_);
            card->setEMChatMessageTabCellViewWithMessage(
                messages_.text(QStringLiteral("card@card;31;%1;%2;1001;friend").arg(addresses.at(i), t("王小明"))));
            shown.append({QStringLiteral("card") + shape, card->contentView(), screenPixels, false});

            auto *item = new QX_TradeSellCell;
            item->setParent(root_);
            item->setGeometry(0, 450, screen.width(), 80);
            QX_TradeEntity entity;
            entity.picPath = addresses.at(i);
            item->getValueTradeSellCellWithSellEntity(entity);
            shown.append({QStringLiteral("second-hand item") + shape, item->findChild<ImageView *>(), screenPixels, true});

            const QRect page(QPoint(0, 0), screen);
            auto *viewerPage = new QX_EMZoomView(QRectF(page), new ImageView, QRectF(0, 0, screen.width(), 100),
                                                 files.at(i), root_);
            shown.append({QStringLiteral("viewer page") + shape, viewerPage->iconImageView(), zoomedPixels, false,
                          false, 0, viewerPage});

            // On the window, over the screen, where the app opens it. Its black backdrop is its
            // child: put in the screen beside the views it covers, the screen would leave its white
            // unpainted under the backdrop while those views still drew there first, their text
            // over memory nothing painted.
            auto *avatar = new QX_IconTapScrollView(page, addresses.at(i), window_.data());
            shown.append({QStringLiteral("avatar viewer") + shape, avatar->iconImageView(), zoomedPixels, false});

            auto *photo = new LTPhotoView(page, root_);
            photo->setUrl(addresses.at(i));
            shown.append({QStringLiteral("photo browser") + shape, photo->imageView(), zoomedPixels, false, false, 0,
                          photo});

            // A conversation's row in the list, its circle's icon at the address.
            auto *row = new QX_MessageCell;
            row->setParent(root_);
            row->setGeometry(0, 0, screen.width(), 70);
            QX_MessageCellModel conversation;
            conversation.friendName = t("圈子");
            conversation.icon = addresses.at(i);
            conversation.chatSign = QStringLiteral("groupChat");
            row->setMessageModel(conversation);
            auto *icon = row->findChild<ImageView *>(QStringLiteral("iconImg"));
            shown.append({QStringLiteral("conversation row") + shape, icon, screenPixels, true});

            // A job seeker's honours: their pictures side by side.
            QX_FindJobPreviewRow honours;
            honours.honour = true;
            honours.honourText = t("优秀学生干部");
            honours.picPath = addresses.at(i);
            auto *honour = new QX_FindJobHarvestHonourView(QRect(0, 100, screen.width(), 250), honours, root_);
            shown.append({QStringLiteral("job honour") + shape, honour->findChild<ImageView *>(), screenPixels, false});
            for (QWidget *view : {static_cast<QWidget *>(bubble), static_cast<QWidget *>(video),
                                  static_cast<QWidget *>(card), static_cast<QWidget *>(item),
                                  static_cast<QWidget *>(viewerPage), static_cast<QWidget *>(avatar),
                                  static_cast<QWidget *>(photo), static_cast<QWidget *>(row),
                                  static_cast<QWidget *>(honour)}) {
                view->show();
            }
            for (qsizetype s = firstOfShape; s < shown.size(); ++s) {
                ASSERT_TRUE(shown[s].view) << shown[s].what.toStdString();
                shown[s].refused = shapes[i] == refusedShape;
                shown[s].placeholder =
                    shown[s].refused || shown[s].view->isLoading() ? shown[s].view->image().cacheKey() : 0;
            }
            viewerPages.append(viewerPage);
        }
        ASSERT_TRUE(ui::waitFor(
            [&] {
                return std::none_of(shown.cbegin(), shown.cend(),
                                    [](const Shown &s) { return s.view && s.view->isLoading(); });
            },
            30000, "every view's picture"));
        // Drawn as the user sees them, the viewer's pages also zoomed in as far as they go.
        (void)window_->grab();
        for (const QPointer<QX_EMZoomView> &viewerPage : std::as_const(viewerPages)) {
            ASSERT_TRUE(viewerPage);
            viewerPage->scrollView()->setZoomScale(QX_EMZoomView::kMaximumZoom, false);
            const QSize content = viewerPage->scrollView()->contentSize();
            EXPECT_LE(content.width(), qCeil(screen.width() * QX_EMZoomView::kMaximumZoom));
            EXPECT_LE(content.height(), qCeil(screen.height() * QX_EMZoomView::kMaximumZoom));
        }
        (void)window_->grab();
        for (const Shown &s : std::as_const(shown)) {
            SCOPED_TRACE(s.what.toStdString());
            ASSERT_TRUE(s.view);
            const QSize picture = s.view->image().size();
            EXPECT_FALSE(s.view->image().isNull());
            if (s.refused) {
                EXPECT_EQ(s.view->image().cacheKey(), s.placeholder);
            } else {
                EXPECT_LE(qint64(picture.width()) * picture.height(), s.mostPixels);
                EXPECT_NE(s.view->image().cacheKey(), s.placeholder);
            }
            if (s.middleIsBand && !s.refused) {
                EXPECT_EQ(chatShapeMiddle(s.view), band);
            }
            if (s.page && !s.refused) {
                EXPECT_GT(chatShapeDrawnPixels(s.page), 0);
            }
        }
        if (peak.grownBytes() >= 0) {
            EXPECT_LT(peak.grownBytes(), 160LL * 1024 * 1024);
        }
    }
}

}  // namespace
