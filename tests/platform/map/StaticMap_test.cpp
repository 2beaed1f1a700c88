#include "platform/foundation/DeploymentConfig.h"
#include "platform/map/MapWebService.h"
#include "platform/net/HttpClient.h"
#include "tools/devserver/lib/StaticMapImage.h"

#include "TestServer.h"
#include "Ui.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QByteArray staticMapFetch(const QString &url, bool *ok) {
    HttpClient client;
    QByteArray body;
    bool done = false;
    *ok = false;
    client.getRaw(
        url, {},
        [&](const QByteArray &bytes) {
            body = bytes;
            *ok = true;
            done = true;
        },
        [&] { done = true; });
    EXPECT_TRUE(ui::waitFor([&] { return done; }, 5000, QStringLiteral("static map reply")));
    return body;
}

}  // namespace

TEST(StaticMapTest, SharedPositionPictureIsAPngWithThePinAtTheMarker) {
    TestServer server;
    StaticMapImage::install(server.server());
    DeploymentConfig::setValue(DeploymentConfig::kMapWebHost, server.baseUrl() + QStringLiteral("/map/"));
    DeploymentConfig::setValue(DeploymentConfig::kMapWebKey, QStringLiteral("abcdefghijklmnopqrstuvwx"));
    const QString marker = server.baseUrl() + "/lomira-mobile2/upload/brevantohomepage/icon_map_mark.png";
    // The chat's location bubble: two thirds of the width by a sixth of the height plus 20.
    const double width = 375 / 3.0 * 2;
    const double height = 667 / 6.0 + 20;
    const QString url = MapWebService::staticImageUrl({34.2466, 108.9836}, width, height, marker);
    EXPECT_TRUE(url.startsWith(server.baseUrl() + "/map/staticimage/v2?ak=abcdefghijklmnopqrstuvwx"));

    bool ok = false;
    const QByteArray png = staticMapFetch(url, &ok);
    ASSERT_TRUE(ok);
    ASSERT_TRUE(png.startsWith("\x89PNG")) << png.toStdString();
    const QImage image = QImage::fromData(png, "PNG");
    ASSERT_EQ(image.size(), QSize(250, 131));
    QImage(image).save(QDir(ui::artifactsDir()).filePath(QStringLiteral("static_map.png")));
    // The pin's head is red and stands above the marked point in the middle.
    const QColor head = image.pixelColor(125, 65 - 26);
    EXPECT_GT(head.red(), 180);
    EXPECT_LT(head.green(), 110);
    EXPECT_NE(image.pixelColor(5, 5), head) << "map, not pin, in the corner";

    const auto request = server.lastRequest();
    EXPECT_EQ(request.module, "map");
    EXPECT_EQ(request.endpoint, "staticimage/v2");
    EXPECT_EQ(request.queryValue("width"), "250.000000");
    EXPECT_EQ(request.queryValue("height"), QString::asprintf("%f", height));
    EXPECT_EQ(request.queryValue("markers"), "108.983600,34.246600");
    EXPECT_EQ(request.queryValue("zoom"), "17");
    EXPECT_EQ(request.queryValue("markerStyles"), "-1," + marker);
}

TEST(StaticMapTest, RequestsWithoutKeyOrWithBadNumbersGetTheServicesErrors) {
    TestServer server;
    StaticMapImage::install(server.server());
    struct Case {
        QString query;
        int status;
    };
    const Case cases[] = {
        {"width=100&height=100&markers=108.9,34.2&zoom=17", 101},
        {"ak=k&width=wide&height=100&markers=108.9,34.2", 2},
        {"ak=k&width=100&height=100&markers=108.9", 2},
        {"ak=k&width=100&height=100&markers=200,34.2", 2},
        {"ak=k&width=100&height=100&markers=108.9,34.2&zoom=x", 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.query.toStdString());
        bool ok = false;
        const QByteArray body = staticMapFetch(server.baseUrl() + "/map/staticimage/v2?" + c.query, &ok);
        ASSERT_TRUE(ok);
        EXPECT_EQ(QJsonDocument::fromJson(body).object().value("status").toInt(), c.status);
    }
    bool ok = false;
    const QByteArray huge = staticMapFetch(
        server.baseUrl() + "/map/staticimage/v2?ak=k&width=5000&height=0.4&markers=108.9,34.2", &ok);
    EXPECT_EQ(QImage::fromData(huge, "PNG").size(), QSize(1024, 1)) << "sides kept within 1..1024";
}
