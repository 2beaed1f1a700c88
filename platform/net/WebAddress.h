#pragma once

#include <QString>
#include <QUrl>

// Addresses that arrive from outside the app (a message, a card, a claim, a server's reply) are
// fetched over the web only: never read as a local file, nor handed to another scheme's handler.
// The places that load such an address (pictures, web pages, videos) ask here first.
namespace WebAddress {
// An http or https address with a host.
[[nodiscard]] bool isWeb(const QUrl &url);
// The same for a text, read as an address is read from a reply (tolerantly).
[[nodiscard]] bool isWeb(const QString &text);
}  // namespace WebAddress
