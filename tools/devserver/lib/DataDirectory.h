#pragma once

#include <QString>
#include <optional>

#include "tools/devserver/lib/LoopbackServer.h"

// Replies of the development server read from files, so that sample data is edited without a
// rebuild (files are read on every request):
//   <root>/<module>/<name>.json        the reply body of endpoint "<name>.json" (status 200)
//   <root>/<module>/<name>.meta.json   optional {"status": 500, "contentType": "text/html"}
//   <root>/<module>/<name>.cases.json  optional list of {"when": {field: value}, "reply": {...}
//                                      or "<file in the same folder>", "status": n,
//                                      "contentType": "..."}; the first case whose
//                                      fields all equal the request's (form field, multipart text
//                                      part or query item) answers; a case without "when" is the
//                                      default. Wins over <name>.json when a case matches.
//   <root>/<module>/<file>             any other file is served as is (images, pages), in
//                                      pieces and with Range requests answered
//   <root>/<module>/<dir>/.../<file>   the same for a nested path ("upload/brevantohomepage/…");
//                                      a path with a "." or ".." piece, or an absolute one, is
//                                      refused (404)
// The text "{{BASE}}" in a JSON or text reply becomes the server's base URL.
class DataDirectory final {
public:
    explicit DataDirectory(QString root);

    [[nodiscard]] const QString &root() const { return root_; }
    // Nothing when no file serves the request (or its module/endpoint is not a plain name).
    [[nodiscard]] std::optional<LoopbackServer::Reply> reply(const LoopbackServer::Request &request,
                                                             const QString &baseUrl) const;

private:
    [[nodiscard]] static std::optional<LoopbackServer::Reply> fileReply(const LoopbackServer::Request &request,
                                                                        const QString &path, const QString &baseUrl);

    QString root_;
};
