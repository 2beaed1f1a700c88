#pragma once

#include "core/refdb/QX_SchoolEntity.h"
#include "launcher/QX_DirectRoot.h"
#include "trade/service/QX_TradeEntity.h"

#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

// The trade search: sends the search requests the results screens build and turns each answer
// into trade post records, reads the schools of an area from the reference database, turns the
// filter buttons' texts into request codes, and keeps the keyword history of the search entry.
//
// Each screen keeps its own object (`defaultTradeSearchServer` makes a new one on every call);
// destroying it drops the answers still on their way.
class QX_TradeSearchServer final : public QX_DirectRoot {
public:
    struct DataDict {
        // The page object's counts as decimal text ("0" when the answer has none).
        QString pageCount;
        QString totalCount;
        QList<QX_TradeEntity> dataArr;
    };
    using Success = std::function<void(const DataDict &dataDict)>;
    using Failed = std::function<void(const QString &text)>;

    static const QString kSearchFailedText;  // "数据请求失败"
    static const QString kSearchArrKey;      // "searchArr"

    [[nodiscard]] static std::unique_ptr<QX_TradeSearchServer> defaultTradeSearchServer();

    // GET of a search URL; exactly one of the callbacks runs per request.
    void requestSearchDataWithUrl(const QString &url, Success success, Failed failed);
    [[nodiscard]] const DataDict &dataDict() const { return dataDict_; }
    // How an answer fills the result object, for the service and the fuzz target.
    static void fillSearch(DataDict &dataDict, const QJsonValue &reply);

    // The schools whose area code begins with `place` (every school for an empty code).
    [[nodiscard]] static QList<QX_SchoolEntity> loadSchoolFromSqliteWithPlace(const QString &place);
    // Their names, blank ones left out.
    [[nodiscard]] static QStringList loadSchoolNameFromSqliteWithPlace(const QString &place);

    // The filter buttons' texts (category, school or distance, then order) to request codes.
    [[nodiscard]] static QStringList searchCatalogueTypeChange(const QStringList &texts, bool isDistance);

    // The keyword history of the signed-in user, oldest first; a repeated keyword moves last,
    // a blank one is not stored. Nothing (no list) while none was stored.
    void searchKeyWordsSaveWith(const QString &keyWord);
    [[nodiscard]] std::optional<QStringList> loadSearchKeyWords();
    void cleanSearchKeyWords();

private:
    // The history is kept apart per user: "searchArr" maps each user's id to that user's list,
    // so that the next user of the phone does not see it.
    [[nodiscard]] QString historyOwner();

    DataDict dataDict_;
    QStringList searchKeys_;
};
