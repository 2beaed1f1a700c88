#pragma once

// The training area in tests: user 12 signed in to the in-process messaging service (so a
// contact opens a real chat), the training, jobs (organisation pages) and chat modules on the
// test's loopback server, the shipped reference database, the clock on 2026-03-09, and a
// navigation controller in the first of two tabs of the shown window.

#include "tests/im/AreaScreenFixture.h"

#include "ClientRequests.h"
#include "ReplyGate.h"
#include "core/QX_BaseViewController.h"
#include "core/refdb/QX_SqliteManager.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/SourceTree.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/LoadingView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"

#include <QJsonDocument>

namespace traintest {

inline const QString kTrainModule = QStringLiteral("lomira-train-mobile2");
inline const QString kHrModule = QStringLiteral("lomira-hr-mobile2");

inline QByteArray json(const QJsonObject &object) { return QJsonDocument(object).toJson(QJsonDocument::Compact); }

// A paged reply of the training area: "page" beside the "data" array.
inline QJsonObject pagedReply(const QJsonArray &rows, int pageCount, int totalCount) {
    return QJsonObject{{"status", 1},
                       {"msg", ""},
                       {"page", QJsonObject{{"pageCount", pageCount}, {"totalCount", totalCount}}},
                       {"data", rows}};
}

// `count` course rows, ids from `firstId`.
inline QJsonArray courseRows(int count, int firstId = 1) {
    QJsonArray list;
    for (int i = 0; i < count; ++i) {
        const QString id = QString::number(firstId + i);
        list.append(QJsonObject{{"tid", id},
                                {"courseId", id},
                                {"courseName", QStringLiteral("课程%1").arg(id)},
                                {"companyName", QStringLiteral("西安启航培训学校")},
                                {"companyId", "31"},
                                {"coursePrice", "1200"},
                                {"classType", QStringLiteral("周末班")},
                                {"isOverdue", "0"},
                                {"browseCnt", "8"}});
    }
    return list;
}

class TrainTest : public AreaScreenTest {
protected:
    void SetUp() override {
        HubFixture::SetUp();
        setUpArea({kTrainModule, kHrModule});
    }

    [[nodiscard]] QString trainUrl() const { return server_.moduleUrl(kTrainModule); }
    [[nodiscard]] QString hrUrl() const { return server_.moduleUrl(kHrModule); }
    QList<TestServer::Request> asked(const QString &endpoint) const { return server_.requests(kTrainModule, endpoint); }

    static bool loadingShown(QX_BaseViewController *screen) {
        return screen->viewDataLoading() && screen->viewDataLoading()->isAnimating();
    }
    void push(ViewController *screen) {
        nav_->pushViewController(screen, false);
        ui::spin();
    }
};

}  // namespace traintest
