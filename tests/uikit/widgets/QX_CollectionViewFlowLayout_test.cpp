#include "KitTestSupport.h"

#include "platform/ui/CollectionView.h"
#include "platform/ui/CollectionViewCell.h"
#include "uikit/QX_CollectionViewFlowLayout.h"

#include <QLabel>

namespace {

// Three sections of 6, 30 and 1 items, one full-width 50-point item per line, 30-point headers.
class Sections : public QObject, public CollectionViewDataSource {
public:
    int numberOfSections(CollectionView *) override { return 3; }
    int numberOfItems(CollectionView *, int section) override { return counts[section]; }
    CollectionViewCell *cellForItem(CollectionView *view, const IndexPath &path) override {
        auto *cell = view->dequeueReusableCell(QStringLiteral("cell"), path);
        cell->findChild<QLabel *>()->setText(QStringLiteral("第%1组 第%2项").arg(path.section + 1).arg(path.row + 1));
        return cell;
    }
    CollectionReusableView *viewForSupplementaryElement(CollectionView *view, const QString &kind,
                                                        const IndexPath &path) override {
        auto *header = view->dequeueReusableSupplementaryView(kind, QStringLiteral("header"), path);
        header->findChild<QLabel *>()->setText(QStringLiteral("分组 %1").arg(path.section + 1));
        return header;
    }
    int counts[3] = {6, 30, 1};
};

template <typename T>
T *labelled(const QColor &background) {
    auto *view = new T;
    view->setAutoFillBackground(true);
    QPalette palette = view->palette();
    palette.setColor(QPalette::Window, background);
    view->setPalette(palette);
    auto *label = new QLabel(view);
    label->setGeometry(12, 0, 300, 30);
    return view;
}

class StickyLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        screen_ = kit::makeScreen();
        layout_ = new QX_CollectionViewFlowLayout;
        layout_->itemSize = QSize(375, 50);
        layout_->minimumLineSpacing = 0;
        layout_->minimumInteritemSpacing = 0;
        layout_->headerReferenceSize = QSize(375, 30);
        layout_->sectionInset = QMargins(0, 5, 0, 10);
        view_ = new CollectionView(layout_, screen_.get());
        view_->setGeometry(0, 0, 375, 667);
        view_->registerCell(QStringLiteral("cell"), [] { return labelled<CollectionViewCell>(Qt::white); });
        view_->registerSupplementaryView(CollectionView::kHeaderKind, QStringLiteral("header"),
                                         [] { return labelled<CollectionReusableView>(QColor(220, 232, 250)); });
        view_->setDataSource(&sections_);
        view_->show();
        view_->reloadData();
        view_->layoutIfNeeded();
        kit::spin();
    }

    // Header y of each section in the attributes for the visible rectangle.
    QMap<int, int> headerYs() const {
        QMap<int, int> ys;
        const QRect visible(view_->contentOffset(), view_->size());
        for (const LayoutAttributes &a : layout_->layoutAttributesForElementsInRect(visible)) {
            if (a.category == LayoutAttributes::Category::Header) {
                ys.insert(a.indexPath.section, a.frame.y());
                EXPECT_EQ(a.zIndex, 7);
            }
        }
        return ys;
    }

    std::unique_ptr<QWidget> screen_;
    Sections sections_;
    QX_CollectionViewFlowLayout *layout_ = nullptr;
    CollectionView *view_ = nullptr;
};

// Section 0: header 0-30, items 35-335, ends at 345. Section 1: header 345-375, items 380-1880,
// ends at 1890. Section 2: header 1890-1920, item 1925-1975; content 1985 high.
TEST_F(StickyLayoutTest, HeadersPinBelowTheBarAndArePushedUpAtTheSectionEnd) {
    struct Case {
        int offset;
        double naviHeight;
        QMap<int, int> headers;
    };
    const Case cases[] = {
        {0, 0, {{0, 0}, {1, 345}}},                  // at rest: where the flow layout puts them
        {100, 0, {{0, 100}, {1, 345}}},              // inside section 0: pinned at the offset
        {100, 64, {{0, 164}, {1, 345}}},             // ... below a 64-point bar
        {330, 0, {{0, 315}, {1, 345}}},              // section 0 ends: its header is pushed up
        {500, 0, {{1, 500}}},                        // section 1 pinned; its header was off screen
        {1300, 0, {{1, 1300}, {2, 1890}}},
        {1300, 600, {{1, 1860}, {2, 1900}}},         // section 1 ends under a tall bar: pushed up
    };
    for (const Case &c : cases) {
        layout_->setNaviHeight(c.naviHeight);
        view_->setContentOffset(QPoint(0, qMin(c.offset, view_->maximumContentOffset().y())));
        view_->layoutIfNeeded();
        const QMap<int, int> ys = headerYs();
        for (auto it = c.headers.begin(); it != c.headers.end(); ++it) {
            EXPECT_EQ(ys.value(it.key(), -1), it.value()) << "offset " << c.offset << " section " << it.key();
        }
    }
}

TEST_F(StickyLayoutTest, AskedToRelayoutOnEveryScroll) {
    EXPECT_TRUE(layout_->shouldInvalidateLayoutForBoundsChange(QRect(0, 10, 375, 667)));
    EXPECT_EQ(layout_->naviHeight(), 0);
}

TEST_F(StickyLayoutTest, ShownHeaderStaysOnTopWhileDragging) {
    kit::dragScrollTo(view_, QPoint(0, 420));
    CollectionReusableView *header = view_->supplementaryView(CollectionView::kHeaderKind, {1, 0});
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->mapTo(view_, QPoint(0, 0)).y(), 0) << "pinned at the top of the visible area";
    kit::screenshot(screen_.get(), QStringLiteral("uikit-sticky-headers"));
}

}  // namespace
