#pragma once

#include "platform/map/LocationService.h"

#include <QString>

// Addresses of the map web services (static pictures of a place) at the deployment's host
// ("mapWebHost", ending in "/") with its web-service key ("mapWebKey").
class MapWebService final {
public:
    static constexpr int kStaticImageZoom = 17;

    MapWebService() = delete;

    // "staticimage/v2" for a picture of `width` × `height` with a marker at `point`: width, height
    // and the marker's longitude and latitude written with "%f", zoom 17, and markerStyles "-1,"
    // followed by the marker picture's URL (left out when empty). Values are percent-escaped.
    [[nodiscard]] static QString staticImageUrl(const LocationCoordinate &point, double width,
                                                double height, const QString &markerUrl);
    // "place/v2/search" for up to 20 places named like `query` within `region` (an area name;
    // empty leaves the choice to the service): q and region percent-escaped in UTF-8, output
    // "json", the key, page_size 20.
    [[nodiscard]] static QString placeSearchUrl(const QString &query, const QString &region);
};
