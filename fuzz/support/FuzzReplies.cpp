/*
 * Turns one fuzz input into a service operation and the server's answer to it. The answer is
 * queued before the operation runs, and the event loop then settles so that the reply handlers run
 * within the same input.
 */
#include "FuzzReplies.h"

#include "FuzzApp.h"
#include "FuzzNetwork.h"

namespace {
// Requests an operation may send before its reply chain ends.
constexpr int kFuzzRepliesPerInput = 6;
}  // namespace

QString FuzzReplies::url(const QString &endpoint) {
    return QStringLiteral("http://fuzz.brevanto.invalid/module/") + endpoint;
}

void FuzzReplies::run(const uint8_t *data, size_t size, const std::vector<FuzzOperation> &operations) {
    if (size < 2 || operations.empty()) {
        return;
    }
    FuzzApp::beginInput();
    // The modulo keeps any byte in range: with 3 operations, byte 7 picks index 1.
    const FuzzOperation &operation = operations[data[0] % operations.size()];
    const QByteArray body(reinterpret_cast<const char *>(data + 2), qsizetype(size - 2));
    FuzzAnswer answer = FuzzAnswer::json(body);
    switch (data[1]) {
    case 0:
        answer.refused = true;
        break;
    case 1:
        answer.status = 500;
        break;
    case 2:
        answer.headers = {{"Content-Type", "text/html"}};
        break;
    case 3:
        answer.chunk = 7;  // the body in small pieces
        break;
    default:
        break;
    }
    QList<FuzzAnswer> answers;
    // A request beyond these copies finds the queue empty and is refused, which stops a chain from
    // being fed forever.
    for (int i = 0; i < kFuzzRepliesPerInput; ++i) {
        answers.append(answer);
    }
    FuzzNetwork::setAnswers(answers);
    operation.run();
    FuzzApp::settle();
}

qsizetype FuzzReplies::touch(const QString &text) {
    return text.size();
}

qsizetype FuzzReplies::touch(const QStringList &texts) {
    qsizetype n = 0;
    for (const QString &text : texts) {
        n += text.size();
    }
    return n;
}
