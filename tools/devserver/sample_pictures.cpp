// Draws the pictures of the development run that are no courseware:
//   dev-sample-pictures server DATA_DIR   the portraits of every sample person and circle named
//                                          in lomira-chat-mobile2/sample-state.json and
//                                          person-sample.json, the map marker and the logo of the
//                                          web host; scripts/gen-portraits runs it and the
//                                          pictures are committed
//   dev-sample-pictures album DIR          a portrait-sized photo, a wide photo and the personal QR
//                                          code of the second sample account (user 10002), made
//                                          with the app's own QR generator; scripts/run puts them
//                                          into each window's photo album
#include "platform/qr/QRCodeGenerator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLinearGradient>
#include <QMap>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cstdio>

namespace {

QFont pictureFont(int pixelSize) {
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(pixelSize);
    font.setBold(true);
    return font;
}

// The same colour for the same id on every run.
QColor pictureColour(const QString &id, int saturation = 150, int value = 210) {
    uint hash = 2166136261u;
    for (const QChar c : id) {
        hash = (hash ^ c.unicode()) * 16777619u;
    }
    return QColor::fromHsv(int(hash % 360), saturation, value);
}

bool saved(const QImage &image, const QString &path, const char *format, int quality = -1) {
    if (!QDir().mkpath(QFileInfo(path).path()) || !image.save(path, format, quality)) {
        std::fprintf(stderr, "dev-sample-pictures: cannot write %s\n", qUtf8Printable(path));
        return false;
    }
    std::printf("%s\n", qUtf8Printable(path));
    return true;
}

// A person: a head and shoulders on a coloured ground, the first character of the name on them.
QImage personPortrait(const QString &id, const QString &name) {
    QImage image(160, 160, QImage::Format_RGB32);
    const QColor ground = pictureColour(id);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, 0, 160);
    fill.setColorAt(0, ground.lighter(125));
    fill.setColorAt(1, ground);
    painter.fillRect(image.rect(), fill);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 90));
    painter.drawEllipse(QPointF(80, 62), 34, 34);
    QPainterPath shoulders;
    shoulders.addRoundedRect(QRectF(26, 108, 108, 80), 40, 40);
    painter.drawPath(shoulders);
    painter.setPen(Qt::white);
    painter.setFont(pictureFont(44));
    painter.drawText(QRect(0, 30, 160, 64), Qt::AlignCenter, name.left(1));
    painter.end();
    return image;
}

// A circle: three heads side by side under the first two characters of its name.
QImage circlePicture(const QString &id, const QString &name) {
    QImage image(160, 160, QImage::Format_RGB32);
    const QColor ground = pictureColour(QStringLiteral("circle") + id, 120, 190);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(image.rect(), ground);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 3; ++i) {
        painter.setBrush(QColor(255, 255, 255, i == 1 ? 160 : 100));
        const double x = 44 + i * 36;
        painter.drawEllipse(QPointF(x, 104), 16, 16);
        painter.drawRoundedRect(QRectF(x - 20, 124, 40, 40), 16, 16);
    }
    painter.setPen(Qt::white);
    painter.setFont(pictureFont(38));
    painter.drawText(QRect(0, 14, 160, 64), Qt::AlignCenter, name.left(2));
    painter.end();
    return image;
}

QImage mapMarker() {
    QImage image(48, 64, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath pin;
    pin.moveTo(24, 62);
    pin.cubicTo(8, 40, 2, 30, 2, 22);
    pin.arcTo(QRectF(2, 0, 44, 44), 180, -180);
    pin.cubicTo(46, 30, 40, 40, 24, 62);
    painter.setPen(QPen(QColor(160, 20, 20), 2));
    painter.setBrush(QColor(230, 60, 50));
    painter.drawPath(pin);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QPointF(24, 22), 8, 8);
    painter.end();
    return image;
}

QImage logo() {
    QImage image(240, 240, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, 240, 240);
    fill.setColorAt(0, QColor(72, 160, 255));
    fill.setColorAt(1, QColor(30, 100, 220));
    painter.fillRect(image.rect(), fill);
    painter.setPen(Qt::white);
    painter.setFont(pictureFont(120));
    painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("B"));
    painter.end();
    return image;
}

QJsonObject readJson(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
}

int drawServerPictures(const QDir &data) {
    QMap<QString, QString> people;   // id -> name
    QMap<QString, QString> circles;  // id -> name
    for (const char *sample : {"sample-state.json", "person-sample.json"}) {
        const QJsonObject seed = readJson(data.filePath(QStringLiteral("lomira-chat-mobile2/") + QLatin1String(sample)));
        for (const QJsonValue &value : seed.value(QLatin1String("people")).toArray()) {
            people.insert(value[QLatin1String("userId")].toString(), value[QLatin1String("name")].toString());
        }
        for (const QJsonValue &value : seed.value(QLatin1String("circles")).toArray()) {
            circles.insert(value[QLatin1String("circleId")].toString(), value[QLatin1String("circleName")].toString());
        }
    }
    if (people.isEmpty()) {
        std::fprintf(stderr, "dev-sample-pictures: no sample people under %s\n", qUtf8Printable(data.path()));
        return 1;
    }
    bool ok = true;
    for (auto it = people.cbegin(); it != people.cend(); ++it) {
        ok = saved(personPortrait(it.key(), it.value()),
                   data.filePath(QStringLiteral("lomira-personal-mobile2/portrait-%1.png").arg(it.key())), "PNG") && ok;
    }
    for (auto it = circles.cbegin(); it != circles.cend(); ++it) {
        ok = saved(circlePicture(it.key(), it.value()),
                   data.filePath(QStringLiteral("lomira-chat-mobile2/circle-%1.png").arg(it.key())), "PNG") && ok;
    }
    ok = saved(mapMarker(), data.filePath(QStringLiteral("web/lomira-mobile2/upload/brevantohomepage/icon_map_mark.png")),
               "PNG") && ok;
    ok = saved(logo(), data.filePath(QStringLiteral("web/lomira-entry-mobile/upload/brevantohomepage/brevantologo.png")),
               "PNG") && ok;
    return ok ? 0 : 1;
}

QImage landscape(int width, int height, const QColor &sky, const QColor &land, const QString &caption) {
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient top(0, 0, 0, height * 0.6);
    top.setColorAt(0, sky.lighter(140));
    top.setColorAt(1, sky);
    painter.fillRect(QRectF(0, 0, width, height * 0.6), top);
    painter.fillRect(QRectF(0, height * 0.6, width, height * 0.4), land);
    painter.setPen(Qt::NoPen);
    painter.setBrush(land.darker(130));
    QPainterPath hills;
    hills.moveTo(0, height * 0.62);
    hills.cubicTo(width * 0.25, height * 0.40, width * 0.45, height * 0.55, width * 0.6, height * 0.48);
    hills.cubicTo(width * 0.75, height * 0.42, width * 0.9, height * 0.52, width, height * 0.5);
    hills.lineTo(width, height * 0.62);
    hills.closeSubpath();
    painter.drawPath(hills);
    QRadialGradient sun(width * 0.78, height * 0.18, height * 0.08);
    sun.setColorAt(0, QColor(255, 240, 160));
    sun.setColorAt(1, QColor(255, 200, 90));
    painter.setBrush(sun);
    painter.drawEllipse(QPointF(width * 0.78, height * 0.18), height * 0.08, height * 0.08);
    painter.setPen(Qt::white);
    painter.setFont(pictureFont(qMax(24, height / 18)));
    painter.drawText(QRectF(0, height * 0.8, width, height * 0.15), Qt::AlignCenter, caption);
    painter.end();
    return image;
}

int drawAlbum(const QDir &dir) {
    bool ok = saved(landscape(900, 1200, QColor(110, 170, 230), QColor(90, 160, 100), QStringLiteral("校园一角")),
                    dir.filePath(QStringLiteral("campus-portrait.jpg")), "JPG", 88);
    ok = saved(landscape(1600, 900, QColor(240, 160, 110), QColor(70, 120, 150), QStringLiteral("湖边日落")),
               dir.filePath(QStringLiteral("lake-wide.jpg")), "JPG", 88) && ok;
    // The personal QR code of 13800000001 as its QR screen draws it: the user id, 200 × 200 on white.
    QImage code(200, 200, QImage::Format_RGB32);
    code.fill(Qt::white);
    QPainter painter(&code);
    painter.drawImage(0, 0, QRCodeGenerator::image(QStringLiteral("10002"), 200));
    painter.end();
    ok = saved(code, dir.filePath(QStringLiteral("qrcode-13800000001.jpg")), "JPG", 100) && ok;
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args.at(1) == QLatin1String("server")) {
        return drawServerPictures(QDir(args.at(2)));
    }
    if (args.size() == 3 && args.at(1) == QLatin1String("album")) {
        return drawAlbum(QDir(args.at(2)));
    }
    std::fprintf(stderr, "usage: dev-sample-pictures server DATA_DIR | album DIR\n");
    return 2;
}
