#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

// Server replies for the service targets. An input is read as
//   byte 0      which operation of the target's services sends the request
//   byte 1      how the server answers: mostly a 200 "application/json" reply whose body is the
//               rest of the input; now and then a refused connection, an error status or another
//               content type, so the failure paths run too
//   the rest    the reply body, given to every request the operation makes
// The operation runs, the event loop runs until every reply has been handled, and the state of
// the container is thrown away before the next input.
struct FuzzOperation {
    const char *name;
    std::function<void()> run;
};

namespace FuzzReplies {

// The URL every request goes to (a host of the in-process network).
[[nodiscard]] QString url(const QString &endpoint = QStringLiteral("reply.json"));

// Runs one input against the operations (see above).
void run(const uint8_t *data, size_t size, const std::vector<FuzzOperation> &operations);

// Reads a result the way a screen does (every text of it), so that nothing a service handed over
// goes untouched.
qsizetype touch(const QString &text);
qsizetype touch(const QStringList &texts);

}  // namespace FuzzReplies
