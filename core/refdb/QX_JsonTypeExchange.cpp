/*
 * Converts between QVariant containers and JSON text by way of QJsonDocument. Writing goes by the
 * variant's stored type, and reading yields a QVariantMap or a QVariantList, which the caller
 * tells apart by type.
 */
#include "core/refdb/QX_JsonTypeExchange.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

QString QX_JsonTypeExchange::dictionaryToJson(const QVariant &object) {
    QJsonDocument document;
    // The stored type decides, not what the variant could convert to: a QString that holds JSON
    // text takes the default branch and gives a null QString.
    switch (object.metaType().id()) {
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash:
        document = QJsonDocument(QJsonObject::fromVariantMap(object.toMap()));
        break;
    case QMetaType::QJsonObject:
        document = QJsonDocument(object.toJsonObject());
        break;
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
        document = QJsonDocument(QJsonArray::fromVariantList(object.toList()));
        break;
    case QMetaType::QJsonArray:
        document = QJsonDocument(object.toJsonArray());
        break;
    default:
        return QString();
    }
    return QString::fromUtf8(document.toJson(QJsonDocument::Indented));
}

QString QX_JsonTypeExchange::ArrayToJson(const QVariantList &list) { return dictionaryToJson(list); }

QVariant QX_JsonTypeExchange::dictionaryWithJsonString(const QString &json) {
    if (json.isNull()) {
        return QVariant();
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8(), &error);
    // An empty but non-null text passes the check above and ends here, as it is not valid JSON.
    if (error.error != QJsonParseError::NoError) {
        return QVariant();
    }
    if (document.isObject()) {
        return document.object().toVariantMap();
    }
    if (document.isArray()) {
        return document.array().toVariantList();
    }
    return QVariant();
}
