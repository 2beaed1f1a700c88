#pragma once

// The event detail screen in tests: the screen pushed on the schedule tab's navigation stack for
// one occurrence, with the period, the courseware and homework lists and the deletion answered
// from the test's own data on the loopback server.

#include "ScheduleTestSupport.h"

#include "platform/ui/LoadMoreFooter.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "schedule/detail/QX_RunActivityDetailView.h"
#include "schedule/detail/QX_RunActivityMsgController.h"
#include "schedule/resources/QX_DownloadSizeStore.h"

#include <QJsonArray>
#include <QJsonObject>
#include <atomic>
#include <memory>

namespace detailtest {

using schedtest::jsonReply;
using schedtest::kModule;
using schedtest::spin;

inline const QString kPeriodEndpoint = QStringLiteral("queryEventTimeByTimeId.json");
inline const QString kCoursewareEndpoint = QStringLiteral("findByResourcesPageList.json");
inline const QString kHomeworkEndpoint = QStringLiteral("queryEventFileTitlePageList.json");
inline const QString kEventEndpoint = QStringLiteral("queryEventInfoById.json");
inline const QString kDeleteEndpoint = QStringLiteral("deleteEventInfo.json");
inline const QString kLogEndpoint = QStringLiteral("insertEventResourceOperateLog.json");

// The "data" of "queryEventTimeByTimeId.json".
inline QJsonObject period(const QString &eventType, const QString &ownerId, const QString &isSystem = QStringLiteral("0")) {
    return QJsonObject{{"eventId", "501"},         {"eventTimeId", "3005"},       {"eventType", eventType},
                       {"eventName", "数据结构"},  {"accountId", ownerId},        {"isSystem", isSystem},
                       {"circleId", "7"},          {"easemobGroupId", "1000000000007"},
                       {"beginDate", "2016-03-05"}, {"endDate", "2016-03-15"},     {"isAllDay", "0"},
                       {"beginTime", "08:00"},     {"endTime", "09:35"},          {"eventPlace", "计算机楼B102"},
                       {"realName", "林晓"},       {"eventUnit", "计算机学院"}};
}

// The occurrence the week hands over.
inline QX_RunningRootEntity occurrence(const QString &eventType) {
    QX_RunningRootEntity e;
    e.eventId = QStringLiteral("501");
    e.eventTimeId = QStringLiteral("3001");
    e.eventType = eventType;
    e.eventName = QStringLiteral("数据结构");
    return e;
}

// One courseware record of the lists.
inline QJsonObject courseware(int index, const QString &address) {
    return QJsonObject{{"fileName", QStringLiteral("讲义%1.pdf").arg(index)},
                       {"downloadPath", address},
                       {"fileSize", "1000"},
                       {"uploadTime", "2016-09-05 10:20:00"},
                       {"browseCnt", QString::number(index)},
                       {"downloadCnt", "0"},
                       {"eventSourseId", 700 + index},
                       {"sourseFileId", 0}};
}

class DetailScreenTest : public schedtest::ScheduleTest {
protected:
    void TearDown() override {
        schedtest::ScheduleTest::TearDown();
        QX_DownloadSizeStore::flush();
    }
    // The schedule tab with the detail of `occurrence` pushed on it.
    QX_RunActivityMsgController *showDetail(const QX_RunningRootEntity &shown) {
        window_ = new Window;
        tabs_ = new TabBarController;
        auto *root = new ViewController;
        nav_ = new NavigationController(root);
        auto *messages = new ViewController;
        tabs_->setViewControllers({nav_, messages});
        window_->setRootViewController(tabs_);
        window_->makeKeyAndVisible();
        ui::processEvents();
        auto *detail = new QX_RunActivityMsgController;
        detail->setRootEntity(shown);
        nav_->pushViewController(detail, false);
        spin();
        detail_ = detail;
        return detail;
    }
    // Lets the notice on screen run out its two seconds on the project's clock, which the test
    // fixed before the notice came; true when none is left.
    bool letNoticeGo() {
        Clock::advance(2000);
        spin();
        return ui::visibleNotices().isEmpty();
    }
    // Waits until the period has come back and the loading veil is gone.
    bool waitForLoad(int periodRequests = 1) {
        const bool arrived = ui::waitFor(
            [&] { return int(server_.requests(kModule, kPeriodEndpoint).size()) >= periodRequests && !schedtest::stillLoading(detail_); },
            5000, "period");
        spin();
        return arrived;
    }
    void servePeriod(const QJsonObject &data, int status = 1) {
        server_.on(kModule, kPeriodEndpoint, QJsonObject{{"status", status}, {"msg", "ok"}, {"data", data}});
    }
    // A courseware list of `count` records paged by the request's pageNow and pageSize.
    void serveCourseware(int count, const QString &fileAddress = QStringLiteral("http://127.0.0.1:9/files/x.pdf")) {
        server_.on(kModule, kCoursewareEndpoint, [count, fileAddress](const TestServer::Request &request) {
            const int page = qMax(1, request.queryValue("pageNow").toInt());
            const int size = qMax(1, request.queryValue("pageSize").toInt());
            QJsonArray list;
            for (int i = (page - 1) * size; i < count && i < page * size; ++i) {
                list.append(courseware(i + 1, fileAddress + QStringLiteral("?n=%1").arg(i + 1)));
            }
            const int pages = qMax(1, (count + size - 1) / size);
            return jsonReply({{"status", 1},
                              {"page", QJsonObject{{"pageNo", page}, {"pageCount", pages}}},
                              {"data", QJsonObject{{"list", list}}}});
        });
    }
    void serveHomework(int count) {
        server_.on(kModule, kHomeworkEndpoint, [count](const TestServer::Request &request) {
            const int page = qMax(1, request.queryValue("pageNow").toInt());
            QJsonArray list;
            for (int i = (page - 1) * 10; i < count && i < page * 10; ++i) {
                list.append(QJsonObject{{"titleId", QString::number(40 + i)},
                                        {"title", QStringLiteral("作业%1").arg(i + 1)},
                                        {"uploadTime", "2016-09-06 08:30:00"}});
            }
            return jsonReply({{"status", 1},
                              {"page", QJsonObject{{"pageNo", page}, {"pageCount", qMax(1, (count + 9) / 10)}}},
                              {"data", QJsonObject{{"list", list}}}});
        });
    }
    [[nodiscard]] QList<TestServer::Request> requestsTo(const QString &endpoint) const {
        return server_.requests(kModule, endpoint);
    }
    [[nodiscard]] QX_RunActivityDetailView *view() const { return detail_ ? detail_->actDetailView() : nullptr; }
    [[nodiscard]] TableView *list() const { return view() ? view()->detailTab() : nullptr; }

    // The finger pulls the list down past its refresh control.
    void pullDown() { ui::pullDown(list()); }
    // The finger pushes the list up to its end, where the load-more control comes into view.
    void pullUp() { ui::pullUp(list()); }

    QPointer<QX_RunActivityMsgController> detail_;
};

}  // namespace detailtest
