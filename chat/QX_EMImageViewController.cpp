/*
 * Lays out one zoomable page per picture side by side in a pager, scrolls to the picture the
 * opener named, and turns the pages' save notifications into notices. A page's index gives its
 * position, its tag and its object name, and pageAt finds it again by that name. viewDidLoad reads
 * the opener's fields once, so they must be set before the view loads. Pages close the viewer
 * through dismissSelfViewControllerAnimation, and the status bar is hidden only between appearing
 * and disappearing.
 */
#include "chat/QX_EMImageViewController.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "platform/ui/Overlay.h"

#include <QPalette>
#include <QPushButton>

const QString QX_EMImageViewController::kPlaceholderName = QStringLiteral("tupian");

namespace {
const QColor kImageViewerNavColor(52, 141, 254);
}  // namespace

QX_EMImageViewController::QX_EMImageViewController() {
    setObjectName(QStringLiteral("QX_EMImageViewController"));
    Overlay::install(this, {.escape = [this] { backAction(); }});
}

QX_EMImageViewController::~QX_EMImageViewController() {
    // Ends the two observations made in viewDidLoad, which are registered under this object.
    NotificationCenter::defaultCenter().removeObserver(this);
}

void QX_EMImageViewController::viewDidLoad() {
    QX_BaseViewController::viewDidLoad();
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::black);
    setPalette(palette);

    // This list is never empty, so its size can serve as the page count below, even when there are
    // no pictures.
    imageMutArray_ = imageDataSource.isEmpty() ? QVariantList{kPlaceholderName} : imageDataSource;
    auto *pager = new ScrollView(this);
    pager->setObjectName(QStringLiteral("groudSrollView"));
    pager->setGeometry(QRect(QPoint(0, 0), screenSize()));
    pager->setShowsHorizontalScrollIndicator(false);
    pager->setShowsVerticalScrollIndicator(false);
    groudSrollView_ = pager;

    const QSize screen = screenSize();
    currentIndex_ = 0;
    if (!imageDataSource.isEmpty()) {
        for (int i = 0; i < imageDataSource.size(); ++i) {
            const QVariantList entry = imageDataSource.at(i).toList();
            const QString path = entry.value(0).toString();
            // Sizes are "%f" texts read as 32-bit floats.
            const QSizeF fitted(entry.value(1).toString().toFloat(), entry.constLast().toString().toFloat());
            // The search does not stop at a match: a picture listed at 1 and 4 opens at 4, and
            // with no match the viewer opens at 0. Empty paths are left out because an unset
            // currentImage or currentLocalImage would equal them.
            if (!path.isEmpty() && (path == currentImage || path == currentLocalImage)) {
                currentIndex_ = i;
            }
            // An entry with fewer than three values passes an invalid size; the page frames itself
            // anew once its picture is decoded.
            addPage(i, path, entry.size() >= 3 ? fitted : QSizeF());
        }
    } else {
        // Nothing to show: one page with the placeholder, so a tap still closes the viewer.
        const QSize placeholder = Images::named(kPlaceholderName).size();
        addPage(0, QString(), QSizeF(placeholder));
        // The page was given an empty path and loads nothing itself, so the placeholder is set by
        // hand.
        if (QX_EMZoomView *page = pageAt(0)) {
            page->iconImageView()->setImage(Images::named(kPlaceholderName));
        }
    }
    // On a screen 390 wide, three pictures make the content 1170 wide, and index 2 starts at
    // offset 780.
    pager->setContentSize(QSize(screen.width() * int(imageMutArray_.size()), screen.height()));
    pager->setPagingEnabled(true);
    pager->setContentOffset(QPoint(screen.width() * currentIndex_, 0), true);
    pager->show();
    pager->raise();

    QPointer<QX_EMImageViewController> self(this);
    NotificationCenter::defaultCenter().addObserver(this, QX_EMZoomView::kSaveSucceed, [self](const auto &...) {
        if (self) {
            self->showNoticeView(QStringLiteral("保存图片成功"));
        }
    });
    NotificationCenter::defaultCenter().addObserver(this, QX_EMZoomView::kSaveFailed, [self](const auto &...) {
        if (self) {
            self->showNoticeView(QStringLiteral("保存图片失败"));
        }
    });
}

void QX_EMImageViewController::addPage(int index, const QString &path, const QSizeF &size) {
    const QSize screen = screenSize();
    const double w = size.width();
    const double h = size.height();
    const QRectF page(index * screen.width(), 0, screen.width(), screen.height());
    // Centres the picture: 390 by 260 on a 390 by 844 screen starts at (0, 292). The page takes
    // only the size from this rectangle and does its own centring.
    const QRectF picture((screen.width() - w) * 0.5, (screen.height() - h) * 0.5, w, h);
    auto *zoom = new QX_EMZoomView(page, new ImageView, picture, path, groudSrollView_->contentView());
    zoom->setZoomDelegate(this);
    zoom->setPresenter(this);
    zoom->setProperty("tag", kPageTagBase + index);
    // Replaces the name the page gave itself; pageAt depends on this exact pattern.
    zoom->setObjectName(QStringLiteral("chatZoomView%1").arg(index));
    zoom->show();
}

QX_EMZoomView *QX_EMImageViewController::pageAt(int index) const {
    return groudSrollView_ ? groudSrollView_->findChild<QX_EMZoomView *>(QStringLiteral("chatZoomView%1").arg(index))
                           : nullptr;
}

int QX_EMImageViewController::visiblePage() const {
    const int pageWidth = screenSize().width();
    if (!groudSrollView_ || pageWidth <= 0) {
        return 0;
    }
    // Rounding switches the page halfway through a swipe: offset 600 at width 390 is 1.54, so page
    // 2. The test above keeps a zero width out of the division.
    return qRound(double(groudSrollView_->contentOffset().x()) / pageWidth);
}

void QX_EMImageViewController::viewWillAppear(bool animated) {
    QX_BaseViewController::viewWillAppear(animated);
    if (navView) {
        QPalette palette = navView->palette();
        palette.setColor(QPalette::Window, Qt::transparent);
        navView->setPalette(palette);
    }
    if (backBgBtn) {
        backBgBtn->hide();
    }
    Application::shared().setStatusBarHidden(true);
}

void QX_EMImageViewController::viewWillDisappear(bool animated) {
    QX_BaseViewController::viewWillDisappear(animated);
    if (navView) {
        QPalette palette = navView->palette();
        // Puts back a fixed colour, not the one the bar had before viewWillAppear made it
        // transparent.
        palette.setColor(QPalette::Window, kImageViewerNavColor);
        navView->setPalette(palette);
    }
    Application::shared().setStatusBarHidden(false);
}

void QX_EMImageViewController::backAction() { dismissViewController(false); }

void QX_EMImageViewController::dismissSelfViewControllerAnimation(bool animated) {
    // Pages ask for an animated close, but the viewer goes away without animation however it is
    // closed.
    Q_UNUSED(animated)
    backAction();
}
