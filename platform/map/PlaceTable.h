#pragma once

#include "platform/map/LocationService.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// A known place of the reverse geocoder: where it is, how far around it counts as this place,
// and its address parts.
struct Place {
    LocationCoordinate location;
    double radius = 0;  // metres
    QString province;
    QString city;
    QString district;
    QString street;
    QString number;
    QString address;
};

// The table of places that reverse geocoding answers from. The deployment's table is the JSON file
// named by the setting "geoPlacesFile", else the bundle's "places.json":
//   {"radius": 1000, "places": [{"latitude": 34.2466, "longitude": 108.9836, "radius": 800,
//     "province": "...", "city": "...", "district": "...", "street": "...", "number": "...",
//     "address": "..."}]}
// A place's own "radius" (metres) overrides the table's. Entries without a valid position or an
// address are left out; a damaged file gives an empty table.
class PlaceTable final {
public:
    static constexpr double kDefaultRadius = 1000;
    static constexpr const char *kFileKey = "geoPlacesFile";
    static constexpr const char *kBundleFile = "places.json";

    PlaceTable() = default;
    explicit PlaceTable(QList<Place> places) : places_(std::move(places)) {}

    [[nodiscard]] static PlaceTable fromJson(const QByteArray &json);
    [[nodiscard]] static PlaceTable fromFile(const QString &path);
    [[nodiscard]] static PlaceTable deployment();

    [[nodiscard]] const QList<Place> &places() const { return places_; }
    void append(const Place &place) { places_.append(place); }
    // The nearest place whose radius holds the point.
    [[nodiscard]] std::optional<Place> nearest(const LocationCoordinate &point) const;

    // Great-circle distance in metres.
    [[nodiscard]] static double distance(const LocationCoordinate &a, const LocationCoordinate &b);

private:
    QList<Place> places_;
};
