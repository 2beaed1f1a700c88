/*
 * Runs a flow-layout collection view at 375 by 600 and checks frames, cell reuse, section headers
 * and selection. Items is both data source and delegate, so a test sets its counts or header
 * height and then calls attach, which loads and lays out the view. Each cell carries its section
 * and row in its label, which lets expectCellsMatchItems go from a cell back to its item and catch
 * one that was reused without being refilled or moved.
 */
#include "Ui.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/CollectionViewFlowLayout.h"

#include <gtest/gtest.h>

#include <QLabel>

namespace {

class LabelCell final : public CollectionViewCell {
public:
    LabelCell() : label(new QLabel(this)) {}
    QLabel *label;
};

class HeaderView final : public CollectionReusableView {
public:
    HeaderView() : label(new QLabel(this)) {}
    QLabel *label;
};

// Items labelled "item <section>.<n>"; section headers labelled "section <s>".
class Items final : public CollectionViewDataSource, public CollectionViewDelegate {
public:
    // One entry per section, so {4, 2} means two sections; a section outside the list counts 0
    // items.
    QList<int> counts{100};
    int headerHeight = 0;
    QList<IndexPath> selectedLog;

    int numberOfSections(CollectionView *) override { return int(counts.size()); }
    int numberOfItems(CollectionView *, int section) override { return counts.value(section); }
    CollectionViewCell *cellForItem(CollectionView *view, const IndexPath &path) override {
        // The cast holds because the factory registered for "item" builds LabelCell. The text is
        // set on every call, as a reused cell still shows its former item.
        auto *cell = static_cast<LabelCell *>(view->dequeueReusableCell("item", path));
        cell->label->setText(QString("item %1.%2").arg(path.section).arg(path.row));
        return cell;
    }
    CollectionReusableView *viewForSupplementaryElement(CollectionView *view, const QString &kind,
                                                        const IndexPath &path) override {
        if (kind != QLatin1String(CollectionView::kHeaderKind)) {
            return nullptr;
        }
        auto *header = static_cast<HeaderView *>(
            view->dequeueReusableSupplementaryView(kind, "header", path));
        header->label->setText(QString("section %1").arg(path.section));
        return header;
    }
    // The width of 0 has no effect: headers still come out the full 375 wide.
    QSize referenceSizeForHeader(CollectionView *, int) override { return QSize(0, headerHeight); }
    void didSelectItem(CollectionView *, const IndexPath &path) override { selectedLog.append(path); }
};

class CollectionFlowTest : public ::testing::Test {
protected:
    CollectionFlowTest() : view(makeLayout()) {
        view.registerCell("item", [] { return new LabelCell; });
        view.registerSupplementaryView(CollectionView::kHeaderKind, "header", [] { return new HeaderView; });
        view.resize(375, 600);
        view.show();
    }
    static CollectionViewLayout *makeLayout() {
        auto *layout = new CollectionViewFlowLayout;
        layout->itemSize = QSize(100, 100);
        layout->minimumLineSpacing = 10;
        layout->minimumInteritemSpacing = 10;
        layout->sectionInset = QMargins(10, 10, 10, 10);
        return layout;
    }
    // Call after changing items, so that the reload picks the changes up.
    void attach() {
        view.setDataSource(&items);
        view.setDelegate(&items);
        view.reloadData();
        view.layoutIfNeeded();
        ui::processEvents();
    }
    void scrollTo(int y) {
        view.setContentOffset(QPoint(0, y));
        ui::processEvents(1);
    }
    // Every visible cell sits at its layout frame and shows its item.
    void expectCellsMatchItems() {
        for (CollectionViewCell *cell : view.visibleCells()) {
            const auto *labelled = static_cast<LabelCell *>(cell);
            // Drops the five characters of "item ", so "item 0.4" leaves 0 and 4.
            const QStringList parts = labelled->label->text().mid(5).split('.');
            ASSERT_EQ(parts.size(), 2) << labelled->label->text().toStdString();
            const IndexPath path{parts[0].toInt(), parts[1].toInt()};
            EXPECT_EQ(view.cellForItem(path), cell);
            // Layout frames are in content coordinates: with an offset of 37, a frame at y 120
            // puts the cell at 83.
            EXPECT_EQ(cell->geometry(), view.layoutAttributesForItem(path).frame.translated(-view.contentOffset()));
        }
    }
    // Declared before view, so it is destroyed after the view that was given its address.
    Items items;
    CollectionView view;
};

// 375 wide, insets 10: three 100-point items fit a line and are spread over the 355 points.
TEST_F(CollectionFlowTest, FlowLayoutFillsLinesAndKeepsColumnsOnTheLastLine) {
    attach();
    struct Case {
        int item;
        QRect frame;
    };
    const Case cases[] = {
        {0, QRect(10, 10, 100, 100)},   {1, QRect(137, 10, 100, 100)},
        {2, QRect(265, 10, 100, 100)},  {3, QRect(10, 120, 100, 100)},
        {98, QRect(265, 3530, 100, 100)}, {99, QRect(10, 3640, 100, 100)},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(view.layoutAttributesForItem({0, c.item}).frame, c.frame) << c.item;
    }
    // 34 lines of 100 with 33 gaps of 10, plus the insets.
    EXPECT_EQ(view.contentSize(), QSize(375, 10 + 34 * 100 + 33 * 10 + 10));
    // An item past the end gets hidden attributes.
    EXPECT_TRUE(view.layoutAttributesForItem({0, 100}).hidden);
}

TEST_F(CollectionFlowTest, OnlyVisibleItemsExistAndAreReusedWhileScrolling) {
    attach();
    // Lines start at 10, 120, ... 560: six lines of three meet the 600-point view.
    EXPECT_EQ(view.visibleCells().size(), 18);
    EXPECT_EQ(view.createdViewCount(), 18);
    expectCellsMatchItems();

    // Steps of 37 do not divide the 110 line pitch, so lines are cut at many heights. At most
    // seven lines of three meet the view, hence 21.
    for (int y = 0; y <= view.maximumContentOffset().y(); y += 37) {
        scrollTo(y);
        ASSERT_LE(view.visibleCells().size(), 21) << y;
        expectCellsMatchItems();
    }
    // The last step stops at 3145, so the end at 3750 - 600 = 3150 is visited separately.
    scrollTo(view.maximumContentOffset().y());
    expectCellsMatchItems();
    EXPECT_TRUE(view.cellForItem({0, 99}) != nullptr);
    EXPECT_EQ(view.cellForItem({0, 0}), nullptr);
    // A hundred items have passed through at most 24 views, one line more than the fullest screen.
    EXPECT_LE(view.createdViewCount(), 24);
}

TEST_F(CollectionFlowTest, SectionHeadersComeFromTheDelegateAndItemsFollowThem) {
    items.counts = {4, 2};
    items.headerHeight = 30;
    attach();
    // Section 0: header 0..30, lines at 40 and 150, bottom inset to 260; section 1 header 260..290.
    EXPECT_EQ(view.layoutAttributesForItem({0, 3}).frame, QRect(10, 150, 100, 100));
    EXPECT_EQ(view.layoutAttributesForItem({1, 0}).frame, QRect(10, 300, 100, 100));
    // A section with no full line has no columns to keep, so its items stand at the minimum
    // spacing: 10 + 100 + 10 = 120, not 137.
    EXPECT_EQ(view.layoutAttributesForItem({1, 1}).frame, QRect(120, 300, 100, 100));
    QStringList headers;
    for (int s = 0; s < 2; ++s) {
        auto *header = static_cast<HeaderView *>(view.supplementaryView(CollectionView::kHeaderKind, {s, 0}));
        ASSERT_NE(header, nullptr) << s;
        headers << header->label->text();
        EXPECT_EQ(header->geometry(), QRect(0, s == 0 ? 0 : 260, 375, 30));
    }
    EXPECT_EQ(headers, QStringList({"section 0", "section 1"}));
    EXPECT_TRUE(ui::visibleTexts().contains("item 1.1"));
}

TEST_F(CollectionFlowTest, TapsSelectItemsAndMultiSelectionToggles) {
    attach();
    ASSERT_TRUE(ui::tap(&view, QPoint(187, 170)));  // item 4, middle of the second line
    EXPECT_EQ(items.selectedLog, QList<IndexPath>({{0, 4}}));
    EXPECT_EQ(view.indexPathsForSelectedItems(), QList<IndexPath>({{0, 4}}));
    EXPECT_TRUE(view.cellForItem({0, 4})->isSelected());

    // Single selection: a second tap moves it.
    ASSERT_TRUE(ui::tap(&view, QPoint(60, 60)));
    EXPECT_EQ(view.indexPathsForSelectedItems(), QList<IndexPath>({{0, 0}}));
    EXPECT_FALSE(view.cellForItem({0, 4})->isSelected());

    // Multiple selection: taps add, a tap on a selected item removes it.
    view.setAllowsMultipleSelection(true);
    // Item 0 stays selected through the switch to multiple selection, so this makes two.
    ASSERT_TRUE(ui::tap(&view, QPoint(315, 60)));
    EXPECT_EQ(view.indexPathsForSelectedItems().size(), 2);
    ASSERT_TRUE(ui::tap(&view, QPoint(60, 60)));
    EXPECT_EQ(view.indexPathsForSelectedItems(), QList<IndexPath>({{0, 2}}));
    // A tap in the gap between items selects nothing.
    ASSERT_TRUE(ui::tap(&view, QPoint(5, 60)));
    EXPECT_EQ(view.indexPathsForSelectedItems(), QList<IndexPath>({{0, 2}}));

    // Selection survives the cell leaving the screen and coming back (reuse resets it).
    scrollTo(view.maximumContentOffset().y());
    scrollTo(0);
    EXPECT_TRUE(view.cellForItem({0, 2})->isSelected());
    // Item 0 was deselected, so its cell must not bring back an earlier selected look.
    EXPECT_FALSE(view.cellForItem({0, 0})->isSelected());
}

}  // namespace
