/*
 * Runs the search history list on a host widget with a real store behind it. `remember` fills the
 * store; `showHistory` then acts as the chooser, reading the rows of one place, turning them
 * newest first, handing them to the view and attaching a recording delegate. The tests tap, clear
 * or scroll and compare three things: what the delegate was told, what the list shows and what the
 * store still holds.
 */
#include "core/QX_SearchHistoryView.h"

#include "core/AppDelegate.h"
#include "core/QX_SearchHisDB.h"
#include "platform/ui/Application.h"
#include "platform/ui/TableViewCell.h"
#include "support/FullDisk.h"
#include "support/TextFit.h"
#include "support/Ui.h"

#include <gtest/gtest.h>
#include <QLabel>
#include <QPushButton>

namespace {

// Only records: each tap as row number and name, and the number of scroll calls, so a test can
// check that the row and its record belong together.
class HistoryViewDelegate final : public QX_SearchHistoryViewDelegate {
public:
    void _tableView(TableView *tableView, const IndexPath &indexPath, const QX_SearchHistoryEntity &entity) override {
        Q_UNUSED(tableView)
        taps.append({indexPath.row, entity.searchSchoolName});
    }
    void _scrollViewDidScroll(ScrollView *scrollView) override {
        Q_UNUSED(scrollView)
        ++scrolls;
    }
    QList<QPair<int, QString>> taps;
    int scrolls = 0;
};

class SearchHistoryView : public testing::Test {
protected:
    void SetUp() override {
        QX_StoreDB::resetAllShared();
        Application::shared().setDelegate(&session_);
        session_.idUser = QStringLiteral("123");
        host_.resize(375, 667);
    }
    void TearDown() override {
        QX_StoreDB::resetAllShared();
        Application::shared().setDelegate(nullptr);
    }

    static void remember(const QString &name, const QString &place) {
        QX_SearchHistoryEntity entity;
        entity.searchSchoolName = name;
        entity.searchPlace = place;
        QX_SearchHisDB::defaultSearchHistoryDB()->deleteObjectWithsearchSchoolName(name, place);
        QX_SearchHisDB::defaultSearchHistoryDB()->insertSearchHistoryEntity(entity);
    }

    // What a chooser does to show its history: newest first.
    QX_SearchHistoryView *showHistory(const QString &place) {
        // The host widget is the view's parent and owns it, so tests use the pointer without
        // deleting it.
        auto *view = new QX_SearchHistoryView(QRect(0, 50, 375, 300), place, &host_);
        QList<QX_SearchHistoryEntity> rows =
            QX_SearchHisDB::defaultSearchHistoryDB()->getAllSearchHistoryEntityToArrayWithTypeString(place);
        std::reverse(rows.begin(), rows.end());
        view->setSearchHisArray(rows);
        // The reload follows the setting of the rows so that the list is filled from the new
        // array.
        view->searchList()->reloadData();
        // Attached after the load, so nothing that happens before this line is counted in `taps`
        // or `scrolls`.
        view->setDelegate(&delegate_);
        host_.show();
        ui::processEvents();
        return view;
    }

    static QStringList rowTexts(QX_SearchHistoryView *view) {
        QStringList out;
        for (int row = 0; row < view->searchList()->numberOfRows(0); ++row) {
            TableViewCell *cell = view->searchList()->cellForRow({0, row});
            // A row without a cell adds a null text, which shows up as a mismatch in the
            // comparison instead of a crash.
            out.append(cell ? cell->textLabel()->text() : QString());
        }
        return out;
    }

    AppDelegate session_;
    QWidget host_;
    HistoryViewDelegate delegate_;
};

TEST_F(SearchHistoryView, ShowsTheChoosersRowsNewestFirstUnderItsHeader) {
    remember("清华大学", "1");
    remember("北京大学", "1");
    remember("复旦大学", "2");
    remember("清华大学", "1");
    QX_SearchHistoryView *view = showHistory("1");

    const QStringList texts = ui::visibleTexts();
    EXPECT_TRUE(texts.contains("搜索历史"));
    EXPECT_TRUE(texts.contains("清除记录"));
    // The store returns 北京大学, 清华大学 after the repeated entry, and the reversal puts 清华大学 first;
    // 复旦大学 belongs to place 2 and stays out.
    EXPECT_EQ(rowTexts(view), (QStringList{"清华大学", "北京大学"}));
    EXPECT_EQ(view->searchList()->rectForRow({0, 0}).height(), 40);
    EXPECT_EQ(view->searchList()->geometry(), QRect(0, 40, 375, 270));
}

TEST_F(SearchHistoryView, TappingARowHandsItsRecordToTheDelegate) {
    remember("清华大学", "2");
    remember("北京大学", "2");
    QX_SearchHistoryView *view = showHistory("2");

    // Row 1 is the older entry because the rows were reversed, hence 清华大学 below.
    ASSERT_TRUE(ui::tap(view->searchList()->cellForRow({0, 1})));
    ASSERT_EQ(delegate_.taps.size(), 1);
    EXPECT_EQ(delegate_.taps.first(), qMakePair(1, QString("清华大学")));
}

TEST_F(SearchHistoryView, ClearRemovesOnlyThisChoosersRows) {
    remember("清华大学", "1");
    remember("复旦大学", "2");
    remember("软件工程", "3");
    remember("临床医学", "3");
    QX_SearchHistoryView *view = showHistory("3");
    ASSERT_EQ(view->searchList()->numberOfRows(0), 2);

    ASSERT_TRUE(ui::tap(ui::find<QPushButton>("清除记录")));
    // The clear has to reach all three: the visible list, the view's own array and the stored
    // rows.
    EXPECT_EQ(view->searchList()->numberOfRows(0), 0);
    EXPECT_TRUE(view->searchHisArray().isEmpty());
    auto *store = QX_SearchHisDB::defaultSearchHistoryDB();
    EXPECT_TRUE(store->getAllSearchHistoryEntityToArrayWithTypeString("3").isEmpty());
    EXPECT_EQ(store->getAllSearchHistoryEntityToArrayWithTypeString("1").size(), 1);
    EXPECT_EQ(store->getAllSearchHistoryEntityToArrayWithTypeString("2").size(), 1);
}

// Rows the disk does not let go of (it is full) stay on screen as they stay kept, and the user is
// told, instead of a list that empties now and comes back at the next visit.
TEST_F(SearchHistoryView, AClearTheDiskRefusesKeepsTheRowsAndSaysSo) {
    remember("软件工程", "3");
    remember("临床医学", "3");
    QX_SearchHistoryView *view = showHistory("3");

    // Filled only now, because storing the rows above needs a disk that still takes writes. The
    // assertion after it keeps the test from passing on a disk that was never full.
    FullDisk disk;
    ASSERT_TRUE(disk.isFull());
    // The result is kept and asserted after the release, so the checks below run with a disk that
    // can be written again.
    const bool tapped = ui::tap(ui::find<QPushButton>("清除记录"));
    disk.release();
    ASSERT_TRUE(tapped);
    EXPECT_EQ(ui::visibleNotices(), QStringList{"清除记录失败"});
    EXPECT_EQ(rowTexts(view), (QStringList{"临床医学", "软件工程"}));
    EXPECT_EQ(QX_SearchHisDB::defaultSearchHistoryDB()->getAllSearchHistoryEntityToArrayWithTypeString("3").size(), 2);
    // Checked while the failure notice is on screen, so its text has to fit too.
    EXPECT_EQ(ui::textFitProblems(&host_), QStringList());
}

TEST_F(SearchHistoryView, ScrollingTellsTheDelegate) {
    // Twenty rows of 40 make 800 in height against a list 270 high, which leaves room for the
    // offset of 120 below.
    for (int i = 0; i < 20; ++i) {
        remember(QString("学校%1").arg(i), "1");
    }
    QX_SearchHistoryView *view = showHistory("1");
    view->searchList()->setContentOffset(QPoint(0, 120));
    // One move may be reported in several steps, so the exact count is left open.
    EXPECT_GE(delegate_.scrolls, 1);
}

TEST_F(SearchHistoryView, WorksWithoutADelegate) {
    remember("清华大学", "1");
    QX_SearchHistoryView *view = showHistory("1");
    view->setDelegate(nullptr);
    EXPECT_TRUE(ui::tap(view->searchList()->cellForRow({0, 0})));
    // The recorder was attached by `showHistory` and then detached, so an empty list shows that
    // the view no longer calls it.
    EXPECT_TRUE(delegate_.taps.isEmpty());
}

}  // namespace
