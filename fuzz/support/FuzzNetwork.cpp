/*
 * A network manager handed to HttpClient pairs each request with the next queued answer and
 * returns a reply object that plays it back. Replies move forward through zero-time timers, so
 * nothing arrives until the event loop runs. A shared counter tracks unfinished replies, which
 * lets a caller tell when the network is idle. The application object must exist before the
 * manager is made, because it becomes the manager's parent.
 */
#include "FuzzNetwork.h"

#include "platform/net/HttpClient.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include <cstring>

namespace {

// Raised in the reply's constructor and lowered once per reply: in finish(), or in the destructor
// if the reply dies unfinished.
int g_fuzzOpenReplies = 0;

// A reply that plays one answer: headers first, then the body in pieces, then the end, each
// step from the event loop as a real reply's would come.
class FuzzNetworkReply final : public QNetworkReply {
public:
    FuzzNetworkReply(const QNetworkRequest &request, QNetworkAccessManager::Operation operation,
                     const FuzzAnswer &answer, QObject *parent)
        : QNetworkReply(parent), answer_(answer) {
        setRequest(request);
        setUrl(request.url());
        setOperation(operation);
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        ++g_fuzzOpenReplies;
        // Waiting one turn lets the caller connect its signals first. With `this` as context, the
        // call is dropped if the reply is deleted before then.
        QTimer::singleShot(0, this, [this] { start(); });
    }
    ~FuzzNetworkReply() override {
        if (!isFinished()) {
            --g_fuzzOpenReplies;
        }
        close();
    }

    void abort() override {
        if (isFinished()) {
            return;
        }
        // A start() or deliver() still waiting in the event loop sees this flag and returns
        // without emitting.
        stopped_ = true;
        setError(QNetworkReply::OperationCanceledError, QStringLiteral("cancelled"));
        finish();
    }
    [[nodiscard]] bool isSequential() const override { return true; }
    [[nodiscard]] qint64 bytesAvailable() const override {
        // Counts only what has arrived so far, not the whole body, so a reader can't run ahead of
        // the pieces.
        return (arrived_ - readPos_) + QIODevice::bytesAvailable();
    }

protected:
    qint64 readData(char *data, qint64 maxSize) override {
        const qint64 n = qMin<qint64>(maxSize, arrived_ - readPos_);
        if (n <= 0) {
            // Zero means more may come; -1 marks the end of the data.
            return isFinished() ? -1 : 0;
        }
        std::memcpy(data, answer_.body.constData() + readPos_, size_t(n));
        readPos_ += n;
        return n;
    }

private:
    void start() {
        if (stopped_) {
            return;
        }
        if (answer_.refused) {
            setError(QNetworkReply::ConnectionRefusedError, QStringLiteral("refused"));
            emit errorOccurred(QNetworkReply::ConnectionRefusedError);
            finish();
            return;
        }
        setAttribute(QNetworkRequest::HttpStatusCodeAttribute, answer_.status);
        for (const auto &[name, value] : answer_.headers) {
            setRawHeader(name, value);
        }
        // An error status still delivers its body. The error is set before metaDataChanged, so
        // handlers can already see it, while errorOccurred waits for the last piece.
        if (answer_.status >= 400) {
            setError(QNetworkReply::ProtocolFailure, QStringLiteral("status"));
        }
        emit metaDataChanged();
        deliver();
    }

    void deliver() {
        if (stopped_) {
            return;
        }
        const qint64 total = answer_.body.size();
        // With a chunk of 7 and a body of 20 bytes, arrived_ goes 7, 14, 20. An empty body skips
        // readyRead and finishes at once.
        const qint64 step = answer_.chunk > 0 ? answer_.chunk : total;
        if (arrived_ < total) {
            arrived_ = qMin(total, arrived_ + step);
            emit readyRead();
            // A readyRead handler may have called abort(), so the flag is checked again before
            // more is scheduled.
            if (!stopped_ && arrived_ < total) {
                QTimer::singleShot(0, this, [this] { deliver(); });
                return;
            }
        }
        if (!stopped_ && answer_.status >= 400) {
            emit errorOccurred(error());
        }
        finish();
    }

    void finish() {
        // After an abort inside a handler, deliver() still gets here; returning keeps the counter
        // and finished() from running twice.
        if (isFinished()) {
            return;
        }
        setFinished(true);
        --g_fuzzOpenReplies;
        emit finished();
    }

    FuzzAnswer answer_;
    qint64 arrived_ = 0;
    qint64 readPos_ = 0;
    bool stopped_ = false;
};

class FuzzNetworkManager final : public QNetworkAccessManager {
public:
    using QNetworkAccessManager::QNetworkAccessManager;
    QList<FuzzAnswer> answers;
    QList<QUrl> requests;

protected:
    QNetworkReply *createRequest(Operation operation, const QNetworkRequest &request,
                                 QIODevice *outgoing) override {
        Q_UNUSED(outgoing)
        requests.append(request.url());
        FuzzAnswer answer;
        if (answers.isEmpty()) {
            answer.refused = true;
        } else {
            answer = answers.takeFirst();
        }
        return new FuzzNetworkReply(request, operation, answer, this);
    }
};

// The QPointer turns null when the application deletes the manager, so install() then makes a new
// one.
QPointer<FuzzNetworkManager> &fuzzNetworkManager() {
    static QPointer<FuzzNetworkManager> manager;
    return manager;
}

}  // namespace

FuzzAnswer FuzzAnswer::json(const QByteArray &body) {
    FuzzAnswer answer;
    answer.headers = {{"Content-Type", "application/json;charset=UTF-8"}};
    answer.body = body;
    return answer;
}

void FuzzNetwork::install() {
    QPointer<FuzzNetworkManager> &manager = fuzzNetworkManager();
    if (!manager) {
        manager = new FuzzNetworkManager(QCoreApplication::instance());
    }
    HttpClient::setSharedManager(manager);
}

// Replies already handed out keep running and stay in the open count.
void FuzzNetwork::reset() {
    install();
    fuzzNetworkManager()->answers.clear();
    fuzzNetworkManager()->requests.clear();
}

void FuzzNetwork::setAnswers(QList<FuzzAnswer> answers) {
    install();
    fuzzNetworkManager()->answers = std::move(answers);
}

void FuzzNetwork::addAnswer(FuzzAnswer answer) {
    install();
    fuzzNetworkManager()->answers.append(std::move(answer));
}

int FuzzNetwork::openReplies() {
    return g_fuzzOpenReplies;
}

// The reference points at the live list: later requests grow it and reset() empties it.
const QList<QUrl> &FuzzNetwork::requests() {
    install();
    return fuzzNetworkManager()->requests;
}
