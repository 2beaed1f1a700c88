#include "platform/foundation/DeploymentConfig.h"

#include <QUrl>

#include "platform/foundation/Container.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>

namespace {
QVariantMap g_values;
bool g_loaded = false;
}  // namespace

namespace {
QString configPath(const QString &path) {
    return path.isEmpty() ? Container::bundle() + "/config.json" : path;
}

// The line and column (from 1) of the character the parser stopped at, counted in characters. The
// parser's offset is just past the character it could not take (the "}" after a trailing comma,
// the word where a comma was due), except for text after the document, where it is that text's
// first character. A byte-order mark opening the file takes no column.
QString placeIn(const QByteArray &bytes, const QJsonParseError &error) {
    const int offset = error.error == QJsonParseError::GarbageAtEnd ? error.offset : error.offset - 1;
    QString before = QString::fromUtf8(bytes.left(qMax(0, offset)));
    if (before.startsWith(QChar(0xFEFF))) {
        before.remove(0, 1);
    }
    const qsizetype lineStart = before.lastIndexOf(u'\n') + 1;
    return QStringLiteral("line %1, column %2").arg(before.count(u'\n') + 1).arg(before.size() - lineStart + 1);
}

QString kindOf(const QJsonValue &value) {
    switch (value.type()) {
    case QJsonValue::Bool:
        return QStringLiteral("true or false");
    case QJsonValue::Double:
        return QStringLiteral("a number");
    case QJsonValue::Array:
        return QStringLiteral("a list");
    case QJsonValue::Object:
        return QStringLiteral("an object");
    default:
        return QStringLiteral("null");
    }
}

// Reads the settings at `path` into `values`; the problem that makes the file unusable, or
// nothing. Every value is text: a value of another kind is a mistake in the file (a port written
// as a number would otherwise read as empty and only fail later, far from its cause).
QString read(const QString &path, QVariantMap *values) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return QStringLiteral("cannot read the settings file \"%1\"").arg(path);
    }
    const QByteArray bytes = file.readAll();
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError) {
        return QStringLiteral("the settings file \"%1\" is not valid JSON: %2: %3")
            .arg(path, placeIn(bytes, error), error.errorString());
    }
    if (!doc.isObject()) {
        return QStringLiteral("the settings file \"%1\" holds no JSON object of settings").arg(path);
    }
    const QJsonObject object = doc.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!it.value().isString()) {
            return QStringLiteral("the settings file \"%1\": the value of \"%2\" is %3, not text in quotes")
                .arg(path, it.key(), kindOf(it.value()));
        }
    }
    *values = object.toVariantMap();
    return {};
}
}  // namespace

void DeploymentConfig::load(const QString &path) {
    g_values.clear();
    g_loaded = true;
    QVariantMap values;
    if (read(configPath(path), &values).isEmpty()) {
        g_values = values;
    }
}

QString DeploymentConfig::problemWith(const QString &path) {
    QVariantMap values;
    return read(configPath(path), &values);
}

void DeploymentConfig::setValue(const QString &key, const QString &value) {
    if (!g_loaded) {
        load();
    }
    g_values.insert(key, value);
}

void DeploymentConfig::reset() {
    g_values.clear();
    g_loaded = false;
}

QString DeploymentConfig::webHostAddress(const QString &path) {
    QString root = value(QString::fromLatin1(kWebHost)).trimmed();
    const QUrl url(root, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || url.hasQuery() || url.hasFragment() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        return {};
    }
    if (!root.endsWith(QLatin1Char('/'))) {
        root += QLatin1Char('/');
    }
    return root + path;
}

QString DeploymentConfig::value(const QString &key) {
    if (!g_loaded) {
        load();
    }
    const QByteArray env = qgetenv(("BREVANTO_" + key.toUpper()).toLatin1());
    if (!env.isEmpty()) {
        return QString::fromUtf8(env);
    }
    return g_values.value(key).toString();
}
