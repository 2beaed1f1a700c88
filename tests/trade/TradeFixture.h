#pragma once

// The trade area in tests: the phone of user 12 signed in to the in-process messaging service (so
// a contact opens a real chat), the trade and chat modules on the test's loopback server, the
// located province and position of the session, the clock on 2026-03-09, and a navigation
// controller in the first of two tabs of the shown window.

#include "tests/im/AreaScreenFixture.h"

#include "ReplyGate.h"
#include "core/QX_BaseViewController.h"
#include "core/refdb/QX_SqliteManager.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/SourceTree.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/LoadingView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableView.h"
#include "uikit/UITableView_EmptyData.h"

#include <QAbstractButton>
#include <QJsonDocument>
#include <QUrlQuery>

namespace tradetest {

inline const QString kTradeModule = QStringLiteral("lomira-trade-mobile2");
// The development server's sign-in certificates of its sample users 10001 and 10002.
inline const QString kCert10001 = QStringLiteral("dev-cert-10001-7f3a9c2e5b8d4e61");
inline const QString kCert10002 = QStringLiteral("dev-cert-10002-2c81e4d07a9f5b36");

// A list reply: rows under "data"."list", "page" at the top level.
inline QJsonObject listReply(const QJsonArray &rows, int pageCount) {
    return QJsonObject{{"status", 1},
                       {"msg", ""},
                       {"page", QJsonObject{{"pageCount", pageCount}, {"totalCount", pageCount * 10}}},
                       {"data", QJsonObject{{"list", rows}}}};
}

// `count` rows of a list, ids from `firstId`.
inline QJsonArray rows(int count, int firstId = 1, const QString &name = QStringLiteral("商品")) {
    QJsonArray list;
    for (int i = 0; i < count; ++i) {
        list.append(QJsonObject{{"commodityId", QString::number(firstId + i)},
                                {"commodityName", QStringLiteral("%1%2").arg(name).arg(firstId + i)},
                                {"school", QStringLiteral("西安交通大学")},
                                {"price", "1200"},
                                {"publishTime", "2026-03-01 10:00:00"},
                                {"picPath", ""},
                                {"userId", "57"}});
    }
    return list;
}

class TradeTest : public AreaScreenTest {
protected:
    void SetUp() override {
        HubFixture::SetUp();
        setUpArea({kTradeModule});
        session_.locModel.provinceStr = QStringLiteral("上海市");
        session_.locModel.longitude = 121.4737f;
        session_.locModel.latitude = 31.2304f;
    }

    // The requests of a trade endpoint, in order, and the query of one.
    QList<TestServer::Request> asked(const QString &endpoint) const { return server_.requests(kTradeModule, endpoint); }
    static QString value(const TestServer::Request &request, const QString &key) { return request.value(key); }

    // Whether the screen's loading view is up.
    static bool loadingShown(QX_BaseViewController *screen) {
        QX_CustomProgressView *loading = screen->viewDataLoading();
        return loading && loading->isVisible();
    }
    // The text a list without rows shows after a failed load, when it is on screen; null otherwise.
    static QAbstractButton *failureShown(const TableView *table) {
        QAbstractButton *failure = UITableView_EmptyData::failureView(table);
        return failure && failure->isVisible() && failure->text() == "加载失败，点击或下拉重试" ? failure : nullptr;
    }
};

}  // namespace tradetest
