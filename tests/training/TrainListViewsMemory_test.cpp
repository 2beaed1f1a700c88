// The course search view and the two lists of the user's courses, made and dropped again and again
// (as each opening of their screens does) with every row read through the view's own data source,
// leave no widget behind: the rows they make go with them. Their screens, opened and closed, keep
// nothing either.

#include "TrainSearchFixture.h"
#include "platform/foundation/Clock.h"
#include "training/QX_FindTrainMyApplyController.h"
#include "training/QX_FindTrainMyApplyView.h"
#include "training/QX_FindTrainMyCollectView.h"
#include "training/QX_FindTrainMyCollectController.h"
#include "training/QX_FindTrainSearchView.h"
#include "training/QX_FindTrainSearchViewController.h"

#include <QApplication>

namespace {

class TrainListViewsMemoryTest : public TrainSearchFixture {};

// Delivers a page as the first and as a further one, then reads every row as the table would.
template <class View>
void readEveryRow(View &view, TableView *table) {
    const int rows = view.numberOfRows(table, 0);
    EXPECT_EQ(rows, 20);
    for (int row = 0; row < rows; ++row) {
        ASSERT_NE(view.cellForRow(table, IndexPath{0, row}), nullptr) << row;
    }
}

TEST_F(TrainListViewsMemoryTest, MakingAndDroppingTheViewsLeavesNoWidgetBehind) {
    const QRect frame(0, 64, 375, 603);
    QList<QX_FindTrainEntity> found;
    QList<QX_FindTrainMyEntity> mine;
    for (int i = 1; i <= 10; ++i) {
        found.append(QX_FindTrainEntity::fromReply(course(i, "会计实务")));
        mine.append(QX_FindTrainMyEntity::fromReply(course(i, "会计实务")));
    }
    const std::vector<std::pair<const char *, std::function<void()>>> views{
        {"search",
         [&] {
             QX_FindTrainSearchView view(frame);
             for (const bool isAddMore : {false, true}) {
                 view.getValueSearchFindTrainEntitys(found, isAddMore, 3);
             }
             readEveryRow(view, view.findTrainTab());
         }},
        {"booked",
         [&] {
             QX_FindTrainMyApplyView view(frame);
             for (const bool isAddMore : {false, true}) {
                 view.getValueMyApplyView(mine, 3, isAddMore);
             }
             readEveryRow(view, view.listTab());
         }},
        {"collected",
         [&] {
             QX_FindTrainMyCollectView view(frame);
             for (const bool isAddMore : {false, true}) {
                 view.getValueMyCollectView(mine, 3, isAddMore);
             }
             readEveryRow(view, view.listTab());
         }},
    };
    for (const auto &[name, makeAndDrop] : views) {
        SCOPED_TRACE(name);
        makeAndDrop();  // the first one may fill lasting caches (fonts, styles)
        ui::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const qsizetype widgetsBefore = QApplication::allWidgets().size();
        for (int round = 0; round < 10; ++round) {
            makeAndDrop();
        }
        ui::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(QApplication::allWidgets().size() - widgetsBefore, 0);
    }
}

// The screens themselves, opened on a page of rows and closed again, keep nothing either: the
// rows their tables placed go with them.
TEST_F(TrainListViewsMemoryTest, OpeningAndClosingTheScreensLeavesNoWidgetBehind) {
    struct Screen {
        const char *endpoint;
        std::function<ViewController *()> make;
    };
    const std::vector<Screen> screens{
        {"searchtrain.json",
         [] {
             auto *search = new QX_FindTrainSearchViewController;
             search->setCityStringName(QStringLiteral("西安市"));
             return search;
         }},
        {"queryenroll.json", [] { return new QX_FindTrainMyApplyController; }},
        {"querycollect.json", [] { return new QX_FindTrainMyCollectController; }},
    };
    for (const Screen &screen : screens) {
        SCOPED_TRACE(screen.endpoint);
        const QString endpoint = QString::fromLatin1(screen.endpoint);
        servePaged(endpoint, 25);
        const auto openAndClose = [&] {
            server_.clearRequests();
            push(screen.make());
            ASSERT_TRUE(ui::waitFor([&] { return !trainSent(endpoint).isEmpty(); }, 5000, "page sent"));
            waitHandled();
            ui::spin();
            // The page's rows are on screen: the table placed the cells it asked for.
            qsizetype placed = 0;
            for (const TableView *table : nav_->topViewController()->findChildren<TableView *>()) {
                placed = std::max(placed, table->visibleCells().size());
            }
            EXPECT_GE(placed, 5);
            Clock::advance(2100);
            nav_->popToViewController(home_, false);
            ui::spin();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        };
        openAndClose();  // the first one may fill lasting caches
        const qsizetype widgetsBefore = QApplication::allWidgets().size();
        for (int round = 0; round < 3; ++round) {
            openAndClose();
        }
        EXPECT_EQ(QApplication::allWidgets().size() - widgetsBefore, 0);
    }
}

}  // namespace
