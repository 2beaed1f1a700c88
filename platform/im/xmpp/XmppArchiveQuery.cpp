#include "platform/im/xmpp/XmppArchiveQuery.h"

#include "platform/foundation/ServerClock.h"
#include "platform/foundation/Uuid.h"
#include "platform/im/xmpp/XmppSession.h"

#include <QPointer>

namespace {

const QString kArchiveNsMam = QStringLiteral("urn:xmpp:mam:2");
const QString kArchiveNsRsm = QStringLiteral("http://jabber.org/protocol/rsm");
const QString kArchiveNsStanzas = QStringLiteral("urn:ietf:params:xml:ns:xmpp-stanzas");
// Messages asked for per page (Prosody gives at most 50, whatever the client asks).
constexpr int kArchivePageSize = 100;
// A page not answered is asked again after this long, the wait doubling up to the limit.
constexpr int kArchiveFirstRetryMs = 1000;
constexpr int kArchiveMaxRetryMs = 60000;

}  // namespace

XmppArchiveQuery::XmppArchiveQuery(XmppSession &session, QString to) : session_(session), to_(std::move(to)) {
    timeout_.setSingleShot(true);
    connect(&timeout_, &QTimer::timeout, this, [this] {
        // While the stream is down the ask waits to go out, or to be sent again on the resumed
        // stream (a new stream asks anew): only a stream that is there can be late.
        if (session_.isConnected()) askAgainLater();
        else timeout_.start(session_.settings().signInTimeoutMs);
    });
    retry_.setSingleShot(true);
    connect(&retry_, &QTimer::timeout, this, [this] { send(); });
}

XmlElement XmppArchiveQuery::query(const QString &to, const QString &queryId, const QString &edge, const QString &id) {
    XmlElement iq(QStringLiteral("iq"));
    iq.setAttr(QStringLiteral("type"), QStringLiteral("set"));
    if (!to.isEmpty()) iq.setAttr(QStringLiteral("to"), to);
    XmlElement &query = iq.addChild(QStringLiteral("query"), kArchiveNsMam);
    query.setAttr(QStringLiteral("queryid"), queryId);
    XmlElement &set = query.addChild(QStringLiteral("set"), kArchiveNsRsm);
    set.addChild(QStringLiteral("max")).setText(QString::number(kArchivePageSize));
    set.addChild(edge).setText(id);
    return iq;
}

void XmppArchiveQuery::ask(const QString &after, Done done) {
    begin(QStringLiteral("after"), after, 0, std::move(done));
}

void XmppArchiveQuery::askBefore(const QString &before, qint64 beforeStamp, Done done) {
    begin(QStringLiteral("before"), before, beforeStamp, std::move(done));
}

void XmppArchiveQuery::begin(const QString &edge, const QString &from, qint64 beforeStamp, Done done) {
    stop();
    queryId_ = Uuid::create();
    edge_ = edge;
    from_ = from;
    beforeStamp_ = beforeStamp;
    done_ = std::move(done);
    send();
}

qint64 XmppArchiveQuery::bounded(qint64 stamp) const {
    if (stamp <= 0) return beforeStamp_ > 0 ? beforeStamp_ : stamp;
    if (beforeStamp_ > 0) stamp = qMin(stamp, beforeStamp_);
    // The archive gave the page as it stood when the ask reached it: everything the page holds
    // came before what this phone keeps after the ask, its own sending too. An archive's stamp in
    // whole seconds is read as that second's end, which may be later than such a message.
    if (askedMs_ > 0) stamp = qMin(stamp, askedMs_ - 1);
    return stamp;
}

void XmppArchiveQuery::askAgainNow() {
    if (!isAsking()) return;
    retry_.stop();
    retryMs_ = 0;
    send();
}

qint64 XmppArchiveQuery::heard(qint64 stamp) {
    if (timeout_.isActive()) timeout_.start(session_.settings().signInTimeoutMs);
    if (heard_ == 0) firstStamp_ = stamp;
    return ++heard_;
}

void XmppArchiveQuery::stop() {
    ++asks_;
    timeout_.stop();
    retry_.stop();
    retryMs_ = 0;
    queryId_.clear();
    done_ = nullptr;
}

void XmppArchiveQuery::send() {
    const quint64 ask = ++asks_;
    heard_ = 0;
    firstStamp_ = 0;
    askedMs_ = ServerClock::isKnown() ? ServerClock::nowMs() : 0;
    // A device's first look takes the newest page; later reads go on from the position.
    const XmlElement iq = from_.isEmpty() ? query(to_, queryId_, QStringLiteral("before"), QString())
                                          : query(to_, queryId_, edge_, from_);
    timeout_.start(session_.settings().signInTimeoutMs);
    const QPointer<XmppArchiveQuery> self(this);
    session_.sendIq(iq, [self, ask](const XmlElement &reply, bool ok) {
        // An ask given up on (it timed out, or the page was given up) has a later one, or none.
        if (self && ask == self->asks_) self->answered(reply, ok);
    });
}

void XmppArchiveQuery::answered(const XmlElement &reply, bool ok) {
    timeout_.stop();
    End end = End::Answered;
    Fin fin;
    if (ok) {
        const XmlElement *done = reply.child(QStringLiteral("fin"), kArchiveNsMam);
        const XmlElement *set = done ? done->child(QStringLiteral("set"), kArchiveNsRsm) : nullptr;
        fin.first = set ? set->childText(QStringLiteral("first")) : QString();
        fin.last = set ? set->childText(QStringLiteral("last")) : QString();
        fin.complete = !done || done->attr(QStringLiteral("complete")) == QLatin1String("true");
        fin.results = heard_;
        fin.firstStamp = firstStamp_;
    } else if (reply.isNull()) {
        end = End::Ended;
    } else {
        const XmlElement *error = reply.child(QStringLiteral("error"));
        const auto says = [error](const char *condition) {
            return error && error->child(QString::fromLatin1(condition), kArchiveNsStanzas);
        };
        if (!from_.isEmpty() && says("item-not-found")) {
            end = End::Expired;
        } else if (from_.isEmpty() &&
                   (says("item-not-found") || says("service-unavailable") || says("feature-not-implemented"))) {
            end = End::NoArchive;
        } else {
            // A refusal for now (the server busy or in trouble): the archive still holds the page.
            askAgainLater();
            return;
        }
    }
    const Done done = std::move(done_);
    stop();
    // The page's asker may ask for the next one at once.
    if (done) done(end, fin);
}

void XmppArchiveQuery::askAgainLater() {
    // What the ask before brings from now on counts no more; its page's results still do (the
    // same query id), and the store takes each message once.
    ++asks_;
    timeout_.stop();
    retryMs_ = retryMs_ == 0 ? kArchiveFirstRetryMs : qMin(retryMs_ * 2, kArchiveMaxRetryMs);
    retry_.start(retryMs_);
}

XmppLookBack::XmppLookBack(XmppSession &session, QString archive, QString to)
    : session_(session), archive_(std::move(archive)), query_(session, std::move(to)) {}

void XmppLookBack::ask(const QString &before, qint64 beforeStamp) {
    const quint64 mark = session_.archiveReadMark(archive_);
    before_ = before;
    mark_ = mark;
    query_.askBefore(before, beforeStamp, [this, before, mark](XmppArchiveQuery::End end, const XmppArchiveQuery::Fin &) {
        // One that ended with its session stays owed: the next session asks it. The archive's word
        // that it holds `before` no more ends it as an answer does: nothing of the page can come.
        if (end == XmppArchiveQuery::End::Answered || end == XmppArchiveQuery::End::Expired)
            session_.lookBackAnswered(archive_, before, mark);
    });
}

bool XmppLookBack::askIfOwed() {
    const EMMessageStore::LookBack owed = session_.owedLookBack(archive_);
    if (owed.before.isEmpty()) return false;
    // An ask under way that began before something of the archive was lost may have brought what
    // was lost: it goes on no further, and the page is asked anew.
    if (query_.isAsking() && before_ == owed.before && mark_ == session_.archiveReadMark(archive_)) return false;
    ask(owed.before, owed.stamp);
    return true;
}
