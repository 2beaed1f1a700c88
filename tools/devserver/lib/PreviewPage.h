#pragma once

#include "tools/devserver/lib/LoopbackServer.h"

#include <QByteArray>
#include <QString>

// The stand-in of the online document-preview service for the development run: the page
// "preview/?i=<customer>&furl=<file address>" shows the document's name and, where it can be
// made, its first page as a picture: a PDF's first page drawn by poppler's `pdftoppm`, a picture
// as it is, the beginning of a text file. The file is read from this server itself; an address
// of any other host is not fetched. The web view of the app thus opens a real page.
class PreviewPage final {
public:
    static constexpr const char *kModule = "preview";

    PreviewPage() = delete;

    // Answers every request under "preview/" on `server`.
    static void install(LoopbackServer &server);

    [[nodiscard]] static LoopbackServer::Reply reply(const LoopbackServer &server,
                                                     const LoopbackServer::Request &request);

    // The first page of a PDF as PNG bytes (about `width` pixels wide); empty when it cannot be made.
    [[nodiscard]] static QByteArray firstPdfPage(const QByteArray &pdf, int width);
};
