#pragma once

#include <QPixmap>
#include <QString>

// Images of the bundle by name: resources/images/<name>.png, .svg or .jpg (a name may carry its
// extension, "1.png"). SVG renders at its own size. Null when no such image exists. Results are
// cached per name.
namespace Images {
[[nodiscard]] QPixmap named(const QString &name);
// The bundle path of the image, empty when missing.
[[nodiscard]] QString pathFor(const QString &name);
void clearCache();
}  // namespace Images
