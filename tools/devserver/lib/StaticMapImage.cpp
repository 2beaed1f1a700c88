/*
 * Answers a static-map request with a PNG drawn on the spot: a plain background, a grid of streets
 * and a pin. The request's text is first turned into finite numbers and points, and a bad one ends
 * in a JSON error before anything is drawn. Centre and marker are then projected onto one square
 * world map whose side doubles with each zoom step, and the picture is a window cut from that map
 * around the centre. No state is kept between requests.
 */
#include "tools/devserver/lib/StaticMapImage.h"

#include <QBuffer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>
#include <optional>

namespace {

constexpr int kStaticMaxSide = 1024;
// At this latitude the Web Mercator map becomes square; closer to the poles its y coordinate runs
// off towards infinity.
constexpr double kStaticMaxLatitude = 85.05112878;
constexpr double kStaticStreetSpacing = 64;  // world points at zoom 17

struct StaticPoint {
    double latitude = 0;
    double longitude = 0;
};

// The error code travels in the body while the HTTP status stays 200, so a client tells an error
// from a picture by the content type or the body.
LoopbackServer::Reply staticMapError(int status, const QString &message) {
    const QJsonObject body{{QStringLiteral("status"), status}, {QStringLiteral("message"), message}};
    return {200, "application/json", QJsonDocument(body).toJson(QJsonDocument::Compact), {}};
}

std::optional<double> staticNumber(const QString &text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

// "lon,lat", as the map web service writes points.
std::optional<StaticPoint> staticPoint(const QString &text) {
    const auto parts = text.split(QLatin1Char(','));
    if (parts.size() != 2) {
        return std::nullopt;
    }
    const auto longitude = staticNumber(parts[0]);
    const auto latitude = staticNumber(parts[1]);
    if (!longitude || !latitude || std::abs(*latitude) > 90 || std::abs(*longitude) > 180) {
        return std::nullopt;
    }
    // The text has the longitude first but the struct has the latitude first: "116.4,39.9" becomes
    // latitude 39.9, longitude 116.4.
    return StaticPoint{*latitude, *longitude};
}

// Web Mercator projection to pixels, with y growing southwards as in an image. Latitude 0,
// longitude 0 gives log(0 + 1) = 0 and so the middle of the world, worldSize / 2 on both axes.
QPointF staticWorld(const StaticPoint &point, double worldSize) {
    const double phi = std::clamp(point.latitude, -kStaticMaxLatitude, kStaticMaxLatitude) *
                       std::numbers::pi / 180;
    return {(point.longitude + 180) / 360 * worldSize,
            (1 - std::log(std::tan(phi) + 1 / std::cos(phi)) / std::numbers::pi) / 2 * worldSize};
}

// The tip is the marked place itself, so the whole pin is drawn above it: 32 pixels high with a
// round head of radius 11.
void staticPin(QPainter &painter, const QPointF &tip) {
    const double w = 22;
    const double h = 32;
    const double r = w / 2;
    QPainterPath path;
    path.moveTo(tip);
    path.cubicTo(tip + QPointF(-r * 0.35, -r * 1.1), tip + QPointF(-r, -h + r * 1.9),
                 tip + QPointF(-r, -h + r));
    // Starting at the left (180 degrees), the negative sweep runs clockwise over the top to the
    // right side, where the second curve takes over.
    path.arcTo(QRectF(tip.x() - r, tip.y() - h, 2 * r, 2 * r), 180, -180);
    path.cubicTo(tip + QPointF(r, -h + r * 1.9), tip + QPointF(r * 0.35, -r * 1.1), tip);
    painter.setPen(QPen(QColor(170, 40, 32), 1.5));
    painter.setBrush(QColor(230, 64, 52));
    painter.drawPath(path);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(tip + QPointF(0, -h + r), r * 0.4, r * 0.4);
}

}  // namespace

QImage StaticMapImage::render(double centreLatitude, double centreLongitude, double zoom,
                              const QSize &size, double markerLatitude, double markerLongitude) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(242, 239, 233));
    const double worldSize = 256 * std::pow(2.0, zoom);
    const QPointF centre = staticWorld({centreLatitude, centreLongitude}, worldSize);
    // World position of the picture's top left corner; subtracting it turns a world position into
    // a picture position.
    const QPointF origin = centre - QPointF(size.width() / 2.0, size.height() / 2.0);
    QPainter painter(&image);
    const double scale = std::pow(2.0, zoom - 17);
    struct Level {
        double spacing;
        double width;
        QColor color;
    };
    const Level levels[] = {{kStaticStreetSpacing, 3, QColor(255, 255, 255)},
                            {kStaticStreetSpacing * 4, 6, QColor(255, 233, 168)}};
    for (const Level &level : levels) {
        const double spacing = level.spacing * scale;
        // Lines closer than 12 pixels are left out. At zoom 14 the scale is 1/8, so the 64 spacing
        // shrinks to 8 and is skipped while the 256 one becomes 32 and stays; from zoom 12 down
        // neither is drawn.
        if (spacing < 12) {
            continue;
        }
        painter.setPen(QPen(level.color, std::max(1.0, level.width * std::min(1.0, scale * 2))));
        // Starting from a multiple of the spacing ties the grid to the world and not to the
        // picture, so moving the centre shifts the streets along with the pin.
        for (double x = std::floor(origin.x() / spacing) * spacing; x < origin.x() + size.width() + spacing;
             x += spacing) {
            painter.drawLine(QPointF(x - origin.x(), 0), QPointF(x - origin.x(), size.height()));
        }
        for (double y = std::floor(origin.y() / spacing) * spacing;
             y < origin.y() + size.height() + spacing; y += spacing) {
            painter.drawLine(QPointF(0, y - origin.y()), QPointF(size.width(), y - origin.y()));
        }
    }
    painter.setRenderHint(QPainter::Antialiasing);
    staticPin(painter, staticWorld({markerLatitude, markerLongitude}, worldSize) - origin);
    painter.end();
    return image;
}

LoopbackServer::Reply StaticMapImage::reply(const LoopbackServer::Request &request) {
    if (request.queryValue(QStringLiteral("ak")).trimmed().isEmpty()) {
        return staticMapError(101, QStringLiteral("AK参数不存在"));
    }
    const auto width = staticNumber(request.queryValue(QStringLiteral("width")));
    const auto height = staticNumber(request.queryValue(QStringLiteral("height")));
    const auto marker = staticPoint(request.queryValue(QStringLiteral("markers")));
    if (!width || !height || !marker) {
        return staticMapError(2, QStringLiteral("参数错误"));
    }
    StaticPoint centre = *marker;
    // Without a centre the marker is used, but a centre that is given and unreadable is an error
    // and does not fall back to the marker.
    if (request.hasQueryItem(QStringLiteral("center"))) {
        const auto given = staticPoint(request.queryValue(QStringLiteral("center")));
        if (!given) {
            return staticMapError(2, QStringLiteral("参数错误"));
        }
        centre = *given;
    }
    double zoom = 17;
    if (request.hasQueryItem(QStringLiteral("zoom"))) {
        const auto given = staticNumber(request.queryValue(QStringLiteral("zoom")));
        if (!given) {
            return staticMapError(2, QStringLiteral("参数错误"));
        }
        // Rounding comes before the limits: 16.6 becomes 17 and 25 becomes 19.
        zoom = std::clamp(std::round(*given), 3.0, 19.0);
    }
    // Sizes are brought into range instead of refused: "320.000000" gives 320, 0 gives 1 and 2000
    // gives 1024.
    const QSize size(std::clamp(int(std::lround(*width)), 1, kStaticMaxSide),
                     std::clamp(int(std::lround(*height)), 1, kStaticMaxSide));
    const QImage image = render(centre.latitude, centre.longitude, zoom, size, marker->latitude,
                                marker->longitude);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) {
        return {500, "application/json", R"({"status":1,"message":"服务器内部错误"})", {}};
    }
    return {200, "image/png", png, {}};
}

void StaticMapImage::install(LoopbackServer &server) {
    server.route(QString::fromLatin1(kModule), QString::fromLatin1(kEndpoint),
                 [](const LoopbackServer::Request &request) { return reply(request); });
}
