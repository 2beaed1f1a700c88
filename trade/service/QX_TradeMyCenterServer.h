#pragma once

#include "core/net/QX_FormParameters.h"
#include "core/net/QX_NetworkHandle.h"
#include "launcher/QX_DirectRoot.h"
#include "trade/service/QX_TradeEntity.h"
#include "trade/service/QX_TradeMyBuyEntity.h"
#include "trade/service/QX_TradeMySellEntity.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

// The requests of the user's own corner of the trade area: the lists of the own sell posts, the
// own ask-to-buy posts and the collections, and the changes behind the own posts' row actions.
// The screens build the URLs (and the forms); the service sends them through its own handle and
// hands every answer over in its one result object, `dataDict`, emptied and refilled for each
// answer. A caller reads what it needs inside its callback: the next answer empties it again.
//
// Each screen keeps its own object (`defaultTradeMyCenterServer` makes a new one on every call);
// destroying it drops the answers still on their way.
class QX_TradeMyCenterServer final : public QX_DirectRoot {
public:
    struct DataDict {
        // Lists: the page object's counts as decimal text ("0" when the reply has none).
        QString pageCount;
        QString totalCount;
        // Collections only: the reply's "status" as decimal text.
        QString status;
        QList<QX_TradeMySellEntity> mySellArr;
        QList<QX_TradeMyBuyEntity> myBuyArr;
        QList<QX_TradeEntity> dataArr;
        // Changes: every entry of the reply object as received.
        QJsonObject entries;

        // A change answer's "status" as the reply envelope reads it (QX_ReplyEnvelope judges it)
        // and its "msg".
        [[nodiscard]] qint64 changeStatus() const;
        [[nodiscard]] QString changeMsg() const;
    };
    using Success = std::function<void(const DataDict &dataDict)>;
    using Failed = std::function<void()>;

    [[nodiscard]] static std::unique_ptr<QX_TradeMyCenterServer> defaultTradeMyCenterServer();

    // GETs of "queryonsale.json", "querybuy.json" and "querycollection.json" pages. A reply of
    // another shape than a list page reaches `failed`, as a failed request does, and so does a
    // refused page of the own posts; a collections page reaches `success` with its "status".
    void requestMySellDataWithUrl(const QString &url, Success success, Failed failed);
    void requestMyBuyDataWithUrl(const QString &url, Success success, Failed failed);
    void requestMyCollectDataWithUrl(const QString &url, Success success, Failed failed);
    // Form POSTs of the row actions; `success` gets the reply's entries (the screen judges them).
    void changeMySellStatesWithUrl(const QString &url, const QX_FormParameters &parameters, Success success,
                                   Failed failed);
    void changeMyBuyStatesWithUrl(const QString &url, const QX_FormParameters &parameters, Success success,
                                  Failed failed);

    [[nodiscard]] const DataDict &dataDict() const { return dataDict_; }

    // How a reply fills the result object, for the service and the fuzz target.
    static void fillMySellList(DataDict &dataDict, const QJsonValue &reply);
    static void fillMyBuyList(DataDict &dataDict, const QJsonValue &reply);
    static void fillMyCollectList(DataDict &dataDict, const QJsonValue &reply);
    static void fillChange(DataDict &dataDict, const QJsonValue &reply);

private:
    void listRequest(const QString &url, void (*fill)(DataDict &, const QJsonValue &),
                     bool (*usable)(const QJsonValue &), Success success, Failed failed);
    void changeRequest(const QString &url, const QX_FormParameters &parameters, Success success, Failed failed);

    DataDict dataDict_;
};
