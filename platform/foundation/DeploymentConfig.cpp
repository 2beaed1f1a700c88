#include "platform/foundation/DeploymentConfig.h"

#include <QUrl>

#include "platform/foundation/Container.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
QVariantMap g_values;
bool g_loaded = false;
}  // namespace

void DeploymentConfig::load(const QString &path) {
    g_values.clear();
    g_loaded = true;
    QFile file(path.isEmpty() ? Container::bundle() + "/config.json" : path);
    if (!file.open(QIODevice::ReadOnly)) {
        return;
    }
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
    if (doc.isObject()) {
        g_values = doc.object().toVariantMap();
    }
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
