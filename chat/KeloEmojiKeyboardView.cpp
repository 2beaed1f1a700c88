/*
 * Builds and runs a paged emoji keyboard: a tab strip at the bottom, page dots over it and a
 * horizontal pager above both. The emoji come from a property list in the bundle and are cut into
 * pages, and just the shown page and its neighbours exist as views, which are moved along as the
 * pager scrolls. Scrolling updates the dots through setPage, while a tap on the dots scrolls the
 * pager. layoutKeyboard rebuilds the pages after a resize or a category change. A tapped emoji
 * comes back from its page, enters the recent list in the user defaults and goes on to the
 * keyboard's delegate.
 */
#include "chat/KeloEmojiKeyboardView.h"

#include "chat/KeyboardPageControl.h"
#include "chat/UIEaseTabBar.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/Images.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/Window.h"
#include "uikit/QX_KitScreen.h"

#include <QtMath>

namespace {

const QColor kEmojiKeyboardBackground(0xf8, 0xf8, 0xf8);
constexpr int kEmojiRecentDefault = 50;

// The category tab pictures, asked of the first data source once per process.
struct EmojiTabImages {
    // A flag of its own, because empty pictures are a possible answer and must not lead to a
    // second request.
    bool asked = false;
    QList<QPixmap> selected;
    QList<QPixmap> unselected;
};

EmojiTabImages &emojiTabImages() {
    static EmojiTabImages images;
    return images;
}

}  // namespace

KeloEmojiKeyboardView::KeloEmojiKeyboardView(const QRect &frame, KeloEmojiKeyboardViewDataSource *dataSource,
                                             bool showBigEmotion, QWidget *parent)
    : QWidget(parent) {
    Q_UNUSED(showBigEmotion)
    dataSource_ = dataSource;
    setGeometry(frame);
    // A plain QWidget paints its palette's Window colour just when auto-fill is on, so both
    // settings are needed for the grey background.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kEmojiKeyboardBackground);
    setPalette(pal);

    const QStringList categories = categoryList();
    int defaultIndex = 0;
    if (KeloEmojiKeyboardViewDataSource *source = dataSource_.get()) {
        defaultIndex = source->defaultCategoryForEmojiKeyboardView(this).value_or(0);
    }
    // An index outside the list falls back to the first category, so category_ is a member of
    // categoryList() from here on.
    category_ = categories.value(defaultIndex, categories.first());

    EmojiTabImages &tabs = emojiTabImages();
    // Without a data source the flag stays unset, so a later keyboard that has one still fetches
    // the pictures for the whole process.
    if (!tabs.asked && dataSource_.get()) {
        tabs.asked = true;
        tabs.selected = {dataSource_->emojiKeyboardViewImageForSelectedCategory(this, 0)};
        tabs.unselected = {dataSource_->emojiKeyboardViewImageForNonSelectedCategory(this, 0)};
    }
    easeTabBar_ = new UIEaseTabBar(QRect(0, height() - int(UIEaseTabBar::kHeight), width(), int(UIEaseTabBar::kHeight)),
                                   tabs.selected, tabs.unselected, this);
    easeTabBar_->setSelectedIndexChangedBlock([this](UIEaseTabBar *) { categoryChanged(); });
    easeTabBar_->setSendButtonClickedBlock([this] {
        if (KeloEmojiKeyboardViewDelegate *d = delegate()) {
            d->emojiKeyBoardViewDidPressSendButton(this);
        }
    });
    easeTabBar_->setSelectedIndex(int(categories.indexOf(category_)));

    pageControl_ = new KeyboardPageControl(this);
    pageControl_->setPageIndicatorImage(Images::named(QStringLiteral("keyboard_page_unselected")));
    pageControl_->setCurrentPageIndicatorImage(Images::named(QStringLiteral("keyboard_page_selected")));
    pageControl_->setHidesForSinglePage(true);
    pageControl_->setPageIndicatorTintColor(Qt::lightGray);
    // scrollView_ is made further down; the lambda reads it when the signal fires, not when it is
    // connected.
    connect(pageControl_, &KeyboardPageControl::valueChanged, this, [this] {
        scrollView_->setContentOffset(QPoint(scrollView_->width() * pageControl_->currentPage(), 0), true);
    });

    scrollView_ = new ScrollView(this);
    scrollView_->setPagingEnabled(true);
    scrollView_->setShowsHorizontalScrollIndicator(false);
    scrollView_->setShowsVerticalScrollIndicator(false);
    scrollView_->setDelegate(this);

    const int pages = numberOfPages();
    // The page count must reach the dots before setCurrentPage(0), which clamps to the last page
    // and would give -1 while the count is 0.
    placeControls(pages);
    pageControl_->setCurrentPage(0);
    layoutKeyboard();
}

KeloEmojiKeyboardView::~KeloEmojiKeyboardView() = default;

QStringList KeloEmojiKeyboardView::categoryList() {
    return {QStringLiteral("emoji")};
}

// The returned reference points at the static table, whose contents are replaced when a later call
// finds another bundle.
const QVariantMap &KeloEmojiKeyboardView::emojis() {
    // Read once per bundle (the bundle only changes between tests).
    static QString readFrom;
    static QVariantMap table;
    const QString bundle = Container::bundle();
    // A failed read is kept too, as an empty table, until the bundle changes. An empty bundle path
    // is not treated as cached, so the file is then read again on each call.
    if (readFrom != bundle || bundle.isEmpty()) {
        readFrom = bundle;
        const std::optional<QVariant> plist =
            PropertyList::readFile(Container::bundleFile(QStringLiteral("emotion_list.plist")));
        table = plist && plist->typeId() == QMetaType::QVariantMap ? plist->toMap() : QVariantMap();
    }
    return table;
}

// Rounds up: 41 emoji give (41 + 19) / 20 = 3 pages, 40 give 2 and none give 0.
int KeloEmojiKeyboardView::numberOfPagesForCount(qsizetype count) {
    return int((count + kEmojiPerPage - 1) / kEmojiPerPage);
}

// An unknown category yields an invalid variant and so an empty list. Entries that are not
// strings, or are empty, are dropped here, so they count neither towards the pages nor as cells.
QStringList KeloEmojiKeyboardView::emojiListOfCategory(const QString &category) const {
    QStringList out;
    const QVariant list = emojis().value(category);
    if (list.typeId() != QMetaType::QVariantList) {
        return out;
    }
    for (const QVariant &entry : list.toList()) {
        if (entry.typeId() == QMetaType::QString && !entry.toString().isEmpty()) {
            out << entry.toString();
        }
    }
    return out;
}

int KeloEmojiKeyboardView::numberOfPages() const {
    return numberOfPagesForCount(emojiListOfCategory(category_).size());
}

// The last page may be short: with 45 emoji, page 2 starts at 40 and holds 5. A page past the end
// gives an empty list.
QStringList KeloEmojiKeyboardView::emojiTextsForPage(int page) const {
    const QStringList all = emojiListOfCategory(category_);
    if (page < 0) {
        return {};
    }
    return all.mid(qsizetype(page) * kEmojiPerPage, kEmojiPerPage);
}

// Views that were destroyed elsewhere have turned into null pointers and are left out.
QList<KeloEmojiPageView *> KeloEmojiKeyboardView::pageViews() const {
    QList<KeloEmojiPageView *> views;
    for (const QPointer<KeloEmojiPageView> &view : pageViews_) {
        if (view) {
            views << view;
        }
    }
    return views;
}

int KeloEmojiKeyboardView::currentPage() const {
    return pageControl_ ? pageControl_->currentPage() : 0;
}

// Stacks the parts from the bottom up: tab strip, a gap of 10, the dots, another gap of 10, then
// the pager with the height that remains. The 20 taken from the pager's height is the sum of the
// two gaps, and the height stops at 0 when the keyboard is too low for all of it.
void KeloEmojiKeyboardView::placeControls(int pages) {
    const double k = height();
    const double w = width();
    pageControl_->setNumberOfPages(pages);
    const QSizeF dots = pageControl_->sizeForNumberOfPages(pages);
    pageControl_->setGeometry(QX_KitScreen::pixelFrame(
        QRectF((w - dots.width()) / 2, k - UIEaseTabBar::kHeight - dots.height() - 10, dots.width(), dots.height())));
    scrollView_->setGeometry(
        QX_KitScreen::pixelFrame(QRectF(0, 0, w, std::max(0.0, k - UIEaseTabBar::kHeight - dots.height() - 20))));
    easeTabBar_->setGeometry(QRect(0, int(k - UIEaseTabBar::kHeight), int(w), int(UIEaseTabBar::kHeight)));
}

// Rebuilds the pages instead of resizing them, because a page view gets its cell size once, at
// construction. The current page is kept where it still exists.
void KeloEmojiKeyboardView::layoutKeyboard() {
    const int pages = numberOfPages();
    placeControls(pages);
    int page = pageControl_->currentPage();
    // Setting the number of pages leaves the current page alone, so a smaller count can leave it
    // past the end.
    if (page >= pages) {
        page = pages - 1;
    }
    // With no pages at all the dots report -1, which must not become a negative scroll offset.
    page = std::max(page, 0);
    for (QWidget *child : scrollView_->contentView()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        child->hide();
        child->deleteLater();
    }
    // The old pages live on until the event loop deletes them; without a delegate they can no
    // longer report to the keyboard.
    for (const QPointer<KeloEmojiPageView> &view : pageViews_) {
        if (view) {
            view->setDelegate(nullptr);
        }
    }
    pageViews_.clear();
    const int pagerWidth = scrollView_->width();
    scrollView_->setContentSize(QSize(pages * pagerWidth, scrollView_->height()));
    scrollView_->setContentOffset(QPoint(page * pagerWidth, 0));
    pageControl_->setCurrentPage(page);
    preparePagesAround(page);
    laidOut_ = true;
}

void KeloEmojiKeyboardView::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    // A resize that arrives before the constructor's first layout is skipped, since the controls
    // may not exist yet.
    if (laidOut_) {
        layoutKeyboard();
    }
}

// Makes sure the given page and its two neighbours have views, so that a neighbour is already
// filled when scrolling brings it in. Pages already in place are skipped, which makes repeated
// calls cheap.
void KeloEmojiKeyboardView::preparePagesAround(int page) {
    const int pages = numberOfPages();
    const int pagerWidth = scrollView_->width();
    const int pagerHeight = scrollView_->height();
    for (int index = page - 1; index <= page + 1; ++index) {
        if (index < 0 || index >= pages) {
            continue;
        }
        bool placed = false;
        for (const QPointer<KeloEmojiPageView> &view : pageViews_) {
            // A view's page is known by its x alone, so views must sit at exact multiples of the
            // pager width.
            if (view && view->x() == index * pagerWidth) {
                placed = true;
                break;
            }
        }
        if (placed) {
            continue;
        }
        KeloEmojiPageView *use = nullptr;
        for (const QPointer<KeloEmojiPageView> &view : pageViews_) {
            // A view more than one page away is free for reuse. Going from page 1 to 2 at a width
            // of 320, page 3 is missing and the view at x = 0 is two pages off, so it moves to x =
            // 960. A new view is built just when none is free, which keeps the list at three or
            // fewer.
            if (view && pagerWidth > 0 && std::abs(view->x() / pagerWidth - page) > 1) {
                use = view;
                break;
            }
        }
        if (!use) {
            // The cell size is rounded down so that the columns fit: a width of 320 gives 320 / 7
            // = 45, and the page spreads the remaining 5 as gaps.
            use = new KeloEmojiPageView(QRect(0, 0, pagerWidth, pagerHeight),
                                        dataSource_.get() ? dataSource_->backSpaceButtonImageForEmojiKeyboardView(this)
                                                          : QPixmap(),
                                        QSizeF(std::floor(pagerWidth / double(kColumns)),
                                               std::floor(pagerHeight / double(kRows))),
                                        kRows, kColumns, scrollView_->contentView());
            use->setDelegate(this);
            pageViews_.append(use);
        }
        // Setting the texts may create buttons, which are placed by the view's current size. That
        // size is already right, because a new view starts with the pager's size and a resize
        // discards the old ones.
        use->setButtonTexts(emojiTextsForPage(index), category_);
        use->setGeometry(index * pagerWidth, 0, pagerWidth, pagerHeight);
        use->show();
    }
}

void KeloEmojiKeyboardView::setPage(int page) {
    if (page == pageControl_->currentPage()) {
        return;
    }
    pageControl_->setCurrentPage(page);
    // Uses the page the dots settled on, since they clamp a value outside the range.
    preparePagesAround(pageControl_->currentPage());
}

void KeloEmojiKeyboardView::scrollViewDidScroll(ScrollView *scrollView) {
    const double width = scrollView->width();
    if (width <= 0) {
        return;
    }
    // Rounds to the nearest page. At a width of 320, offset 159 gives floor(-1 / 320) + 1 = 0 and
    // offset 160 gives 0 + 1 = 1, so the page turns at the halfway point.
    const int page = int(std::floor((scrollView->contentOffset().x() - width / 2) / width)) + 1;
    setPage(page);
}

void KeloEmojiKeyboardView::categoryChanged() {
    // A selected index without a category leaves the category as it was.
    category_ = categoryList().value(easeTabBar_->selectedIndex(), category_);
    // layoutKeyboard keeps the current page, so it has to be reset first for the new category to
    // start at its beginning.
    pageControl_->setCurrentPage(0);
    layoutKeyboard();
}

int KeloEmojiKeyboardView::recentsMaintainedCount() {
    if (KeloEmojiKeyboardViewDataSource *source = dataSource_.get()) {
        return source->recentEmojisMaintainedCountForEmojiKeyboardView(this).value_or(kEmojiRecentDefault);
    }
    return kEmojiRecentDefault;
}

// Reads the stored list on each call, so keyboards share it without a copy of their own; entries
// that are not strings are skipped.
QStringList KeloEmojiKeyboardView::recentEmojis() {
    QStringList out;
    for (const QVariant &entry : UserDefaults::standard().arrayForKey(QString::fromLatin1(kRecentKey))) {
        if (entry.typeId() == QMetaType::QString) {
            out << entry.toString();
        }
    }
    return out;
}

void KeloEmojiKeyboardView::setInRecentsEmoji(const QString &emoji) {
    QStringList recents = recentEmojis();
    recents.removeAll(emoji);
    recents.prepend(emoji);
    // A count of 0 or less empties the stored list, even of the emoji just used.
    const int keep = std::max(0, recentsMaintainedCount());
    if (recents.size() > keep) {
        recents = recents.mid(0, keep);
    }
    QVariantList stored;
    for (const QString &entry : std::as_const(recents)) {
        stored << entry;
    }
    UserDefaults::standard().setObject(QString::fromLatin1(kRecentKey), stored);
}

void KeloEmojiKeyboardView::emojiPageView(KeloEmojiPageView *, const QString &emoji) {
    setInRecentsEmoji(emoji);
    if (KeloEmojiKeyboardViewDelegate *d = delegate()) {
        d->emojiKeyBoardView(this, emoji);
    }
}

void KeloEmojiKeyboardView::emojiPageViewDidPressBackSpace(KeloEmojiPageView *) {
    if (KeloEmojiKeyboardViewDelegate *d = delegate()) {
        d->emojiKeyBoardViewDidPressBackSpace(this);
    }
}

void KeloEmojiKeyboardView::showInKeyWindow() {
    Window *window = Application::shared().keyWindow();
    if (!window) {
        return;
    }
    if (parentWidget() != window) {
        setParent(window);
    }
    // setParent hides a widget, so show() is needed after a change of window. raise() puts the
    // keyboard above its siblings there.
    move(0, window->height());
    show();
    raise();
}

// Animates the position alone: x stays as it is and y is rounded to a whole point.
void KeloEmojiKeyboardView::slideToY(double y, int durationMs, std::function<void()> finished) {
    ViewAnimation::animate(this, "pos", QPoint(x(), qRound(y)), durationMs, std::move(finished));
}
