/*
 * Shows the introduction pages side by side in a paging scroll view and leaves them for the tab
 * root or the login screen. Page and dots follow each other: scrolling sets the current dot, and a
 * tap on the dots scrolls to the page they chose. The skip and start buttons share one exit, which
 * stores the "welcome" setting before it picks the next screen.
 */
#include "account/QX_WelcomeViewController.h"

#include "account/QX_LoginController.h"
#include "core/AppDelegate.h"
#include "im/QX_EMChatManager.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "platform/ui/NavigationController.h"
#include "uikit/TextMeasure.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <functional>

namespace {
const char *const kPages[] = {"wel_benpao", "wel_kuaixin", "wel_zhitong", "wel_zixin", "wel_start"};
// Must equal the length of kPages: the page loop indexes the array up to it, and the page at
// kPageCount - 1 gets the start button.
constexpr int kPageCount = 5;

// Page dots: the current page yellow, the others the app's light blue. A tap on the left or right
// half moves the current page by one, as the platform's page control does, then reports.
class PageDots final : public QWidget {
public:
    PageDots(int pages, QWidget *parent) : QWidget(parent), pages_(pages) {
        setObjectName(QStringLiteral("pageControl"));
        setVisible(pages > 1);
    }
    // Runs after a tap but not from setCurrentPage, so a scroll that updates the dots does not
    // start another scroll.
    std::function<void()> onChange;
    [[nodiscard]] int currentPage() const { return current_; }
    void setCurrentPage(int page) {
        // Clamping lets callers pass a neighbour without checking: with 5 pages, a step right from
        // page 4 stays at 4. The range needs at least one page.
        current_ = qBound(0, page, pages_ - 1);
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const int gap = 16;
        // Centres the row of dots: 5 dots in a width of 375 span 4 * 16 = 64, so the first centre
        // is at (375 - 64) / 2 = 155 and the last at 219.
        const int x0 = (width() - gap * (pages_ - 1)) / 2;
        for (int i = 0; i < pages_; ++i) {
            p.setPen(Qt::NoPen);
            p.setBrush(i == current_ ? QColor(Qt::yellow) : QColor(38, 196, 252));
            p.drawEllipse(QPointF(x0 + i * gap, height() / 2.0), 3.5, 3.5);
        }
    }
    void mouseReleaseEvent(QMouseEvent *event) override {
        if (!rect().contains(event->position().toPoint())) {
            return;
        }
        setCurrentPage(current_ + (event->position().x() < width() / 2.0 ? -1 : 1));
        if (onChange) {
            onChange();
        }
    }

private:
    int pages_ = 1;
    int current_ = 0;
};
}  // namespace

QX_WelcomeViewController::QX_WelcomeViewController(QWidget *parent) : QX_BaseViewController(parent) {}

void QX_WelcomeViewController::viewDidLoad() {
    QX_BaseViewController::viewDidLoad();
    navView->hide();
    const QSize screen = screenSize();
    const int w = screen.width();
    const int h = screen.height();

    scrollview_ = new ScrollView(this);
    scrollview_->setObjectName(QStringLiteral("scrollview"));
    scrollview_->setGeometry(0, 0, w, h);
    scrollview_->setDelegate(this);
    scrollview_->setContentSize(QSize(w * kPageCount, h));
    scrollview_->setPagingEnabled(true);
    scrollview_->setShowsHorizontalScrollIndicator(false);
    scrollview_->setShowsVerticalScrollIndicator(false);
    scrollview_->setBounces(false);
    scrollview_->setContentOffset(QPoint(0, 0));

    for (int i = 0; i < kPageCount; ++i) {
        auto *page = new ImageView(Images::named(QString::fromLatin1(kPages[i])), scrollview_->contentView());
        page->setObjectName(QString::fromLatin1(kPages[i]));
        page->setContentMode(ImageView::ContentMode::ScaleAspectFill);
        page->setGeometry(i * w, 0, w, h);
        if (i == kPageCount - 1) {
            startBtn_ = new QPushButton(page);
            startBtn_->setObjectName(QStringLiteral("startBtn"));
            // Fractions of the page, so the touch area fits the picture at other sizes; 375 x 667
            // gives x 38, y 167, 300 wide and 267 high.
            startBtn_->setGeometry(qRound(0.1 * w), qRound(0.25 * h), qRound(0.8 * w), qRound(0.4 * h));
            startBtn_->setFlat(true);
            startBtn_->setStyleSheet(
                QStringLiteral("QPushButton { border: none; border-radius: 5px; background: transparent; }"));
            connect(startBtn_, &QPushButton::clicked, this, [this] { EnterIndex(); });
        }
    }

    // A child of the controller and not of the content view, so the dots stay in place while the
    // pages move; being created after the scroll view, they lie above it.
    auto *dots = new PageDots(kPageCount, this);
    dots->setGeometry(0, h - 20, w, 10);
    dots->onChange = [this] { pageControlClick(); };
    pageControl_ = dots;

    // Lies in the content view within the first page's width, so it scrolls away with that page.
    jumpButton_ = new QPushButton(QStringLiteral("点击跳过"), scrollview_->contentView());
    jumpButton_->setObjectName(QStringLiteral("jumpButton"));
    jumpButton_->setGeometry(w - 80, 30, 60, 20);
    jumpButton_->setFont(TextMeasure::systemFont(14));
    jumpButton_->setStyleSheet(
        QStringLiteral("QPushButton { color: white; background: transparent; border: none; border-radius: 3px; }"));
    connect(jumpButton_, &QPushButton::clicked, this, [this] { EnterIndex(); });
}

bool QX_WelcomeViewController::isLogin() {
    AppDelegate *session = appDelegate();
    return session && session->isLogin();
}

void QX_WelcomeViewController::EnterIndex() {
    NavigationController *nav = navigationController();
    // Leaving before the setting is written keeps the pages unseen when there is no navigation
    // controller to go on with.
    if (!nav) {
        return;
    }
    UserDefaults::standard().setString(QStringLiteral("welcome"), QStringLiteral("logined"));
    if (isLogin()) {
        // The stored user goes on: the tab root takes the window over, and messaging comes up
        // from the session (the badge on the new tab root).
        AppDelegate *session = appDelegate();
        // The session is not null here, since isLogin() is false without one.
        session->showRootAfterSignIn();
        QX_EMChatManager::defaultQX_EMChatManager()->resumeSessionSignIn();
    } else {
        nav->pushViewController(new QX_LoginController, true);
    }
}

void QX_WelcomeViewController::scrollViewDidScroll(ScrollView *scrollView) {
    if (scrollView->width() <= 0) {
        return;
    }
    // Integer division counts whole pages passed: at a width of 375, offset 374 is still page 0
    // and 375 is page 1.
    currentPage_ = scrollView->contentOffset().x() / scrollView->width();
    static_cast<PageDots *>(pageControl_)->setCurrentPage(currentPage_);
}

void QX_WelcomeViewController::pageControlClick() {
    const int page = static_cast<PageDots *>(pageControl_)->currentPage();
    // The step must be the page width used in viewDidLoad: page 3 at 375 wide scrolls to 1125.
    scrollview_->setContentOffset(QPoint(page * screenSize().width(), 0), true);
}
