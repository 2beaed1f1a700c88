#pragma once

#include <QImage>

#include "tools/devserver/lib/LoopbackServer.h"

// The static-image map web service (MapWebService) as the development server plays it:
//   GET <map web host>staticimage/v2?ak=<key>&width=<w>&height=<h>&markers=<lon>,<lat>&zoom=<z>
//       [&center=<lon>,<lat>][&markerStyles=-1,<marker picture URL>]
// answers a PNG of w × h pixels (1 to 1024; fractions as the app writes them with "%f" are
// rounded) showing a drawn street map at zoom z (3 to 19, 17 when absent) centred on `center`,
// else on the marker, with a pin at the marker. The marker picture of markerStyles is not
// fetched: the pin is drawn here. A request without "ak" or with unreadable numbers is answered
// as that service does, with a JSON error (status 101 / 2) instead of a picture.
class StaticMapImage final {
public:
    static constexpr const char *kModule = "map";
    static constexpr const char *kEndpoint = "staticimage/v2";

    StaticMapImage() = delete;

    [[nodiscard]] static LoopbackServer::Reply reply(const LoopbackServer::Request &request);
    [[nodiscard]] static QImage render(double centreLatitude, double centreLongitude, double zoom,
                                       const QSize &size, double markerLatitude,
                                       double markerLongitude);
    // Registers the route on a server.
    static void install(LoopbackServer &server);
};
