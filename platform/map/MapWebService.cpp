/*
 * Builds request addresses for the map web service as plain strings and sends nothing itself. Both
 * builders join the configured host, a fixed path and the query, and pass free text through one
 * escaping helper so it cannot break the query apart.
 */
#include "platform/map/MapWebService.h"

#include "platform/foundation/DeploymentConfig.h"

#include <QUrl>

namespace {
QString mapWebEscaped(const QString &value) {
    // Commas stay literal because they separate the parts of a value, while "&", "=" and "/" are
    // escaped: "a&b,c" becomes "a%26b,c".
    return QString::fromLatin1(QUrl::toPercentEncoding(value, QByteArrayLiteral(",")));
}

QString mapWebHost() {
    QString host = DeploymentConfig::value(QString::fromLatin1(DeploymentConfig::kMapWebHost));
    // An empty setting stays empty rather than turning into a lone slash.
    if (!host.isEmpty() && !host.endsWith(QLatin1Char('/'))) {
        host += QLatin1Char('/');
    }
    return host;
}

QString mapWebKey() { return mapWebEscaped(DeploymentConfig::value(QString::fromLatin1(DeploymentConfig::kMapWebKey))); }
}  // namespace

QString MapWebService::placeSearchUrl(const QString &query, const QString &region) {
    return mapWebHost() + QStringLiteral("place/v2/search?q=") + mapWebEscaped(query) + QStringLiteral("&region=") +
           mapWebEscaped(region) + QStringLiteral("&output=json&ak=") + mapWebKey() + QStringLiteral("&page_size=20");
}

QString MapWebService::staticImageUrl(const LocationCoordinate &point, double width, double height,
                                      const QString &markerUrl) {
    // Longitude goes before latitude in the marker, so latitude 34.25 and longitude 108.98 give
    // "108.980000,34.250000".
    QString url = mapWebHost() + QStringLiteral("staticimage/v2?ak=") +
                  mapWebKey() + QStringLiteral("&width=") + QString::asprintf("%f", width) +
                  QStringLiteral("&height=") + QString::asprintf("%f", height) +
                  QStringLiteral("&markers=") +
                  mapWebEscaped(QString::asprintf("%f,%f", point.longitude, point.latitude)) +
                  QStringLiteral("&zoom=") + QString::number(kStaticImageZoom);
    if (!markerUrl.isEmpty()) {
        url += QStringLiteral("&markerStyles=") + mapWebEscaped(QStringLiteral("-1,") + markerUrl);
    }
    return url;
}
