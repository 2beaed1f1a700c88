/*
 * Supplies the trade search with result pages from the network, school names from the local
 * database, codes for the chosen filter texts and the stored keyword history. The histories of all
 * users sit in one dictionary under one settings key, each under its owner's id. Saving and
 * clearing therefore read the whole dictionary, change one entry and write it back, which leaves
 * the other users' keywords alone.
 */
#include "trade/service/QX_TradeSearchServer.h"

#include "core/AppDelegate.h"
#include "core/net/QX_NetworkHandle.h"
#include "core/refdb/QX_SqliteManager.h"
#include "platform/foundation/UserDefaults.h"
#include "trade/service/QX_TradeServer.h"
#include "uikit/NSString_Common.h"
#include "uikit/QX_ObjectJudge.h"
#include "uikit/QX_SearchKeyword.h"

#include <QJsonObject>

const QString QX_TradeSearchServer::kSearchFailedText = QStringLiteral("数据请求失败");
const QString QX_TradeSearchServer::kSearchArrKey = QStringLiteral("searchArr");

namespace {
// The one choice in the school filter that is not a school's name; searchCatalogueTypeChange
// replaces it instead of passing it on.
const QString kAllSchools = QStringLiteral("全部院校");
}  // namespace

std::unique_ptr<QX_TradeSearchServer> QX_TradeSearchServer::defaultTradeSearchServer() {
    return std::make_unique<QX_TradeSearchServer>();
}

void QX_TradeSearchServer::fillSearch(DataDict &dataDict, const QJsonValue &reply) {
    // Nothing of the previous page survives: each answer holds its own rows only, and joining
    // pages is left to the caller.
    dataDict = {};
    const QJsonObject object = reply.toObject();
    const QJsonObject page = object.value(QStringLiteral("page")).toObject();
    dataDict.pageCount = QString::number(QX_TradeServer::pageCountOfListReply(reply));
    dataDict.totalCount = QString::number(QX_TradeServer::integerOf(page.value(QStringLiteral("totalCount"))));
    dataDict.dataArr = QX_TradeServer::rowsOfListReply(reply);
}

void QX_TradeSearchServer::requestSearchDataWithUrl(const QString &url, Success success, Failed failed) {
    network()->JSONDataWithUrl(
        url,
        [this, success = std::move(success), failed](const QJsonValue &reply) {
            // A refused or misshapen page is a failed search: the rows already shown stay instead of
            // giving way to an empty or wrong result.
            if (!QX_TradeServer::isUsableListReply(reply)) {
                if (failed) {
                    failed(kSearchFailedText);
                }
                return;
            }
            fillSearch(dataDict_, reply);
            if (success) {
                success(dataDict_);
            }
        },
        [failed] {
            if (failed) {
                failed(kSearchFailedText);
            }
        });
}

QList<QX_SchoolEntity> QX_TradeSearchServer::loadSchoolFromSqliteWithPlace(const QString &place) {
    QX_SqliteManager *reader = QX_SqliteManager::shareSqliteManager();
    reader->createDataBase();
    return reader->selectSchoolDataWithAreaName(place);
}

QStringList QX_TradeSearchServer::loadSchoolNameFromSqliteWithPlace(const QString &place) {
    QStringList names;
    for (const QX_SchoolEntity &school : loadSchoolFromSqliteWithPlace(place)) {
        // Schools without a name are left out, so this list can be shorter than the one of
        // entities; do not use a position in one to index the other.
        if (QX_ObjectJudge::isExistWithString(school.schoolName)) {
            names.append(school.schoolName);
        }
    }
    return names;
}

// Decodes each text by its position: the category, then a distance or a school as `isDistance`
// says, then the order. The codes keep these positions, one for each of the first three texts: two
// texts give two codes, and a fourth would be ignored.
QStringList QX_TradeSearchServer::searchCatalogueTypeChange(const QStringList &texts, bool isDistance) {
    QStringList codes;
    if (texts.isEmpty()) {
        return codes;
    }
    codes.append(NSString_Common::getCatalogueChineseStringTonumString(texts.at(0)));
    if (texts.size() > 1) {
        const QString &second = texts.at(1);
        if (isDistance) {
            codes.append(NSString_Common::getDistanceChineseStringToNumString(second));
        } else {
            // A school has no code: its name goes on as it is.
            codes.append(second == kAllSchools ? QString(QLatin1String("")) : second);
        }
    }
    if (texts.size() > 2) {
        codes.append(NSString_Common::getOrderChineseStringToNumString(texts.at(2)));
    }
    return codes;
}

// Without a session a fixed key is used, so a history can still be kept and found again.
QString QX_TradeSearchServer::historyOwner() {
    const AppDelegate *session = appDelegate();
    return session ? session->idUser : QString(QLatin1String(""));
}

void QX_TradeSearchServer::searchKeyWordsSaveWith(const QString &text) {
    if (!QX_ObjectJudge::isExistWithString(text)) {
        return;
    }
    // Cut before the comparison below, because loaded keywords are cut too; an uncut text would
    // miss its stored twin and be kept twice.
    const QString keyWord = QX_SearchKeyword::cut(text);
    searchKeys_ = loadSearchKeyWords().value_or(QStringList());
    // Removing and then appending moves a repeated keyword to the end, the newest place: saving
    // "a" to a, b, c gives b, c, a.
    searchKeys_.removeAll(keyWord);
    searchKeys_.append(keyWord);
    UserDefaults &settings = UserDefaults::standard();
    QVariantMap histories = settings.dictionaryForKey(kSearchArrKey);
    histories.insert(historyOwner(), searchKeys_);
    settings.setObject(kSearchArrKey, histories);
    settings.synchronize();
}

// No value means that this owner has no entry or that the entry is not a list; a stored list
// without usable texts gives an empty list instead.
std::optional<QStringList> QX_TradeSearchServer::loadSearchKeyWords() {
    const QVariantMap histories = UserDefaults::standard().dictionaryForKey(kSearchArrKey);
    const auto found = histories.constFind(historyOwner());
    // Both list types are accepted, since the entry is saved as a QStringList but may be held as a
    // general list of variants.
    if (found == histories.constEnd() ||
        (found->typeId() != QMetaType::QVariantList && found->typeId() != QMetaType::QStringList)) {
        return std::nullopt;
    }
    QStringList keyWords;
    for (const QVariant &item : found->toList()) {
        // A damaged store may hold other things than texts: they are no keywords.
        // One kept before keywords had a length is cut as a search field cuts it.
        if (item.typeId() == QMetaType::QString) {
            keyWords.append(QX_SearchKeyword::cut(item.toString()));
        }
    }
    return keyWords;
}

void QX_TradeSearchServer::cleanSearchKeyWords() {
    UserDefaults &settings = UserDefaults::standard();
    QVariantMap histories = settings.dictionaryForKey(kSearchArrKey);
    histories.remove(historyOwner());
    // When the last owner's entry goes, the key goes with it, so no empty dictionary stays behind.
    if (histories.isEmpty()) {
        settings.removeObjectForKey(kSearchArrKey);
    } else {
        settings.setObject(kSearchArrKey, histories);
    }
    settings.synchronize();
}
