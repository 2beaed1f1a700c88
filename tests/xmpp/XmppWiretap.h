#pragma once

#include "platform/im/xmpp/XmppStream.h"

#include <QList>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

// Streams between the phone's sessions and the server that a test listens in on and steers, as a
// proxy on the way could: the test sees every stanza a session sends to the server, may drop a
// stanza the server sent before the session gets it, and may hold back what a session sends
// until it lets it go on (so that what the test does meanwhile reaches the phone first). Without
// a hook set, everything goes through as it came. The streams are those of `inner`.
class XmppWiretap final : public XmppStreams {
public:
    explicit XmppWiretap(std::shared_ptr<XmppStreams> inner) : inner_(std::move(inner)) {}

    // Asked of each stanza a session is about to send: true holds it back, with everything the
    // session sends after it, until letGo().
    std::function<bool(const XmlElement &stanza)> holdSent;
    // Asked of each stanza the server sent, before the session gets it: false drops it; the hook
    // may change it first (a proxy that rewrites what it carries).
    std::function<bool(XmlElement &stanza)> passReceived;
    // Every stanza the sessions sent on to the server, in order.
    QList<XmlElement> sent;

    // Everything goes through again (a test's hooks go before what they hold on to).
    void unhook() {
        holdSent = nullptr;
        passReceived = nullptr;
        letGo();
    }
    // What was held back goes on, up to the next stanza the hook holds.
    void letGo() {
        for (Tapped *stream : streams_) stream->letGo();
    }

    // A passReceived step that fails the answer to one archive query once, as a server in trouble
    // or a lost answer would: the results of the query `queryId` are dropped until its answer (the
    // request `iqId`) comes, which is dropped too (no `condition`) or turned into an error of that
    // `type` and `condition`; `failed` says it has happened. False drops the stanza.
    static bool failQueryOnce(XmlElement &stanza, const QString &iqId, const QString &queryId, const char *type,
                              const char *condition, bool &failed) {
        if (iqId.isEmpty() || failed) return true;
        if (stanza.name() == QLatin1String("message")) {
            const XmlElement *result = stanza.child(QStringLiteral("result"), QStringLiteral("urn:xmpp:mam:2"));
            return !result || result->attr(QStringLiteral("queryid")) != queryId;
        }
        if (stanza.name() != QLatin1String("iq") || stanza.attr(QStringLiteral("id")) != iqId) return true;
        failed = true;
        if (!condition) return false;
        XmlElement refusal(QStringLiteral("iq"));
        refusal.setAttr(QStringLiteral("type"), QStringLiteral("error"));
        refusal.setAttr(QStringLiteral("id"), iqId);
        if (stanza.hasAttr(QStringLiteral("from"))) refusal.setAttr(QStringLiteral("from"), stanza.attr(QStringLiteral("from")));
        if (stanza.hasAttr(QStringLiteral("to"))) refusal.setAttr(QStringLiteral("to"), stanza.attr(QStringLiteral("to")));
        refusal.addChild(QStringLiteral("error"))
            .setAttr(QStringLiteral("type"), QString::fromLatin1(type))
            .addChild(QString::fromLatin1(condition), QStringLiteral("urn:ietf:params:xml:ns:xmpp-stanzas"));
        stanza = refusal;
        return true;
    }

    [[nodiscard]] std::unique_ptr<XmppStream> make(XmppSession &session) override {
        return std::make_unique<Tapped>(*this, inner_->make(session));
    }
    void release(std::unique_ptr<XmppStream> stream) override {
        auto *tapped = dynamic_cast<Tapped *>(stream.get());
        if (!tapped) {
            inner_->release(std::move(stream));
            return;
        }
        inner_->release(tapped->takeInner());
    }
    void probe(const XmppSettings &settings, QObject *context, std::function<void(bool reachable)> done) override {
        inner_->probe(settings, context, std::move(done));
    }

private:
    class Tapped final : public XmppStream {
    public:
        Tapped(XmppWiretap &tap, std::unique_ptr<XmppStream> inner) : tap_(tap), inner_(std::move(inner)) {
            tap_.streams_.append(this);
            inner_->onStanza = [this](const XmlElement &arrived) {
                XmlElement stanza = arrived;
                if (tap_.passReceived && !tap_.passReceived(stanza)) return;
                if (onStanza) onStanza(stanza);
            };
            inner_->onConnected = [this](bool resumed) {
                if (onConnected) onConnected(resumed);
            };
            inner_->onDropped = [this](Failure failure) {
                if (onDropped) onDropped(failure);
            };
            inner_->onBurst = [this](const std::function<void()> &run) {
                if (onBurst) onBurst(run);
                else run();
            };
        }
        ~Tapped() override {
            tap_.streams_.removeAll(this);
            if (inner_) inner_->onStanza = nullptr;
        }
        std::unique_ptr<XmppStream> takeInner() {
            tap_.streams_.removeAll(this);
            inner_->onStanza = nullptr;
            inner_->onConnected = nullptr;
            inner_->onDropped = nullptr;
            inner_->onBurst = nullptr;
            return std::move(inner_);
        }

        void open(const Settings &settings) override { inner_->open(settings); }
        void reconnect() override { inner_->reconnect(); }
        void disconnect() override { inner_->disconnect(); }
        [[nodiscard]] bool isConnected() const override { return inner_->isConnected(); }
        void sessionBegins() override { inner_->sessionBegins(); }
        void send(const XmlElement &stanza) override {
            queue_.push_back(Item{stanza, {}, {}, false});
            pump();
        }
        // The server's acknowledgement counts what was sent before the wait began, so the wait
        // begins when what is held before it has gone on.
        void whenAcknowledged(std::function<void()> acknowledged, std::function<void()> unknown) override {
            queue_.push_back(Item{std::nullopt, std::move(acknowledged), std::move(unknown), false});
            pump();
        }
        void letGo() {
            held_ = false;
            pump();
        }

    private:
        struct Item {
            std::optional<XmlElement> stanza;
            std::function<void()> acknowledged;
            std::function<void()> unknown;
            bool vetted = false;
        };
        void pump() {
            while (!queue_.empty() && !held_ && inner_) {
                Item &item = queue_.front();
                if (item.stanza && !item.vetted) {
                    item.vetted = true;
                    if (tap_.holdSent && tap_.holdSent(*item.stanza)) {
                        held_ = true;
                        return;
                    }
                }
                Item next = std::move(item);
                queue_.pop_front();
                if (next.stanza) {
                    tap_.sent.append(*next.stanza);
                    inner_->send(*next.stanza);
                } else {
                    inner_->whenAcknowledged(std::move(next.acknowledged), std::move(next.unknown));
                }
            }
        }

        XmppWiretap &tap_;
        std::unique_ptr<XmppStream> inner_;
        std::deque<Item> queue_;
        bool held_ = false;
    };

    std::shared_ptr<XmppStreams> inner_;
    QList<Tapped *> streams_;
};
