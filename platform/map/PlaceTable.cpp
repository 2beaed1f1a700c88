/*
 * Loads a list of known places from JSON and answers which one a coordinate belongs to. The
 * loading steps feed each other: the deployment setting picks a path, the file's bytes go to the
 * parser, and the parser keeps just the entries that the lookup can use. The lookup then scans the
 * whole list by great-circle distance. A source that cannot be read yields an empty table, in
 * which the lookup finds nothing.
 */
#include "platform/map/PlaceTable.h"

#include "platform/foundation/Container.h"
#include "platform/foundation/DeploymentConfig.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <numbers>

namespace {

constexpr double kPlaceEarthRadius = 6371008.8;  // metres, mean radius

// Takes a JSON number or a string holding one, so " 34.2 " reads as 34.2; anything else counts as
// absent.
std::optional<double> placeNumber(const QJsonValue &value) {
    if (value.isDouble()) {
        return value.toDouble();
    }
    if (value.isString()) {
        bool ok = false;
        const double number = value.toString().trimmed().toDouble(&ok);
        if (ok) {
            return number;
        }
    }
    return std::nullopt;
}

}  // namespace

PlaceTable PlaceTable::fromJson(const QByteArray &json) {
    const QJsonDocument document = QJsonDocument::fromJson(json);
    if (!document.isObject()) {
        return {};
    }
    const QJsonObject root = document.object();
    const double tableRadius = placeNumber(root.value(QStringLiteral("radius"))).value_or(kDefaultRadius);
    QList<Place> places;
    for (const QJsonValue &entry : root.value(QStringLiteral("places")).toArray()) {
        const QJsonObject item = entry.toObject();
        const auto latitude = placeNumber(item.value(QStringLiteral("latitude")));
        const auto longitude = placeNumber(item.value(QStringLiteral("longitude")));
        // The comparisons are negated so that NaN, which a string value can yield, fails them and
        // the entry is dropped.
        if (!latitude || !longitude || !(std::abs(*latitude) <= 90) || !(std::abs(*longitude) <= 180)) {
            continue;
        }
        Place place;
        place.location = {*latitude, *longitude};
        // An unreadable radius falls back to the table's, but a readable zero or negative one does
        // not, and drops the entry below.
        place.radius = placeNumber(item.value(QStringLiteral("radius"))).value_or(tableRadius);
        place.province = item.value(QStringLiteral("province")).toString();
        place.city = item.value(QStringLiteral("city")).toString();
        place.district = item.value(QStringLiteral("district")).toString();
        place.street = item.value(QStringLiteral("street")).toString();
        place.number = item.value(QStringLiteral("number")).toString();
        place.address = item.value(QStringLiteral("address")).toString();
        if (place.address.isEmpty() || !(place.radius > 0)) {
            continue;
        }
        places.append(place);
    }
    return PlaceTable(std::move(places));
}

PlaceTable PlaceTable::fromFile(const QString &path) {
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return fromJson(file.readAll());
}

PlaceTable PlaceTable::deployment() {
    // A configured path is used even if it cannot be opened; the bundled file serves just for an
    // empty setting.
    const QString configured = DeploymentConfig::value(QString::fromLatin1(kFileKey));
    return fromFile(configured.isEmpty() ? Container::bundleFile(QString::fromLatin1(kBundleFile))
                                         : configured);
}

std::optional<Place> PlaceTable::nearest(const LocationCoordinate &point) const {
    std::optional<Place> best;
    double bestDistance = 0;
    for (const Place &place : places_) {
        const double d = distance(point, place.location);
        // Reach is tested before closeness: with A 900 m away and radius 800, and B 1500 m away
        // and radius 2000, B wins. On equal distances the earlier place stays.
        if (d <= place.radius && (!best || d < bestDistance)) {
            best = place;
            bestDistance = d;
        }
    }
    return best;
}

double PlaceTable::distance(const LocationCoordinate &a, const LocationCoordinate &b) {
    constexpr double toRadians = std::numbers::pi / 180;
    const double lat1 = a.latitude * toRadians;
    const double lat2 = b.latitude * toRadians;
    const double dLat = lat2 - lat1;
    const double dLon = (b.longitude - a.longitude) * toRadians;
    // Haversine formula. The squared sines also handle a step across the 180 degree line:
    // longitudes 179.9 and -179.9 count as 0.2 degrees apart.
    const double h = std::sin(dLat / 2) * std::sin(dLat / 2) +
                     std::cos(lat1) * std::cos(lat2) * std::sin(dLon / 2) * std::sin(dLon / 2);
    // Rounding may push the root just above 1 for opposite points, where asin would give NaN.
    return 2 * kPlaceEarthRadius * std::asin(std::min(1.0, std::sqrt(h)));
}
