/*
 * Turns an image name into a file under the bundle's images directory and that file into a pixmap,
 * kept in one hash for the whole process. A lookup asks the hash first and goes to the disk only
 * for a name it hasn't met since the last clearing.
 */
#include "platform/ui/Images.h"

#include "platform/foundation/Container.h"

#include <QFileInfo>
#include <QHash>
#include <QPainter>
#include <QSvgRenderer>

namespace {
// The hash has no lock, so callers belong on the GUI thread, where QPixmap is used anyway.
QHash<QString, QPixmap> &cache() {
    static QHash<QString, QPixmap> c;
    return c;
}
}  // namespace

QString Images::pathFor(const QString &name) {
    // Keeps the lookup below the images directory.
    if (name.isEmpty() || name.contains("..") || name.startsWith('/')) {
        return {};
    }
    const QString dir = Container::bundle() + QStringLiteral("/images/");
    const QString suffix = QFileInfo(name).suffix().toLower();
    if (suffix == "png" || suffix == "svg" || suffix == "jpg" || suffix == "jpeg" || suffix == "gif") {
        if (QFileInfo::exists(dir + name)) {
            return dir + name;
        }
    }
    // The order decides when several files share a name: .png wins over .svg, then .jpg. A .gif is
    // found only by its full name.
    for (const char *ext : {".png", ".svg", ".jpg"}) {
        const QString path = dir + name + QLatin1String(ext);
        if (QFileInfo::exists(path)) {
            return path;
        }
    }
    return {};
}

QPixmap Images::named(const QString &name) {
    auto &c = cache();
    if (auto it = c.constFind(name); it != c.constEnd()) {
        return *it;
    }
    const QString path = pathFor(name);
    QPixmap pix;
    if (!path.isEmpty()) {
        if (path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) {
            QSvgRenderer renderer(path);
            if (renderer.isValid()) {
                QSize size = renderer.defaultSize();
                // An image without width or height could not be painted on.
                if (size.isEmpty()) {
                    size = QSize(24, 24);
                }
                QImage image(size, QImage::Format_ARGB32_Premultiplied);
                image.fill(Qt::transparent);
                QPainter painter(&image);
                renderer.render(&painter);
                painter.end();
                pix = QPixmap::fromImage(image);
            }
        } else {
            pix.load(path);
        }
    }
    // Failures are stored too, as null pixmaps, so a file added later is not seen until
    // clearCache().
    c.insert(name, pix);
    return pix;
}

void Images::clearCache() {
    cache().clear();
}
