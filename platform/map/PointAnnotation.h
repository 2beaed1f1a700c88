#pragma once

#include "platform/map/LocationService.h"

#include <QString>
#include <memory>

// A point on the map with a title (and subtitle) for its callout. Shared between the screen that
// made it and the map that shows it; the map changes `coordinate` when the user drags its pin.
struct PointAnnotation {
    LocationCoordinate coordinate;
    QString title;
    QString subtitle;
};

using AnnotationPointer = std::shared_ptr<PointAnnotation>;
