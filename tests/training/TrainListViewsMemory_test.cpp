// The course search view and the two lists of the user's courses, made and dropped again and again
// (as each opening of their screens does) with every row read through the view's own data source,
// leave no widget behind: the rows they make go with them.

#include "TrainSearchFixture.h"
#include "training/QX_FindTrainMyApplyView.h"
#include "training/QX_FindTrainMyCollectView.h"
#include "training/QX_FindTrainSearchView.h"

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

}  // namespace
