#pragma once

#include "platform/im/xmpp/XmlElement.h"
#include "platform/im/xmpp/XmppStream.h"

#include <QByteArray>

#include <memory>

// Reads stanzas from their XML text as the stream's parser reads what arrives: the same XML
// parser (expat, with namespaces) inside a stream element, the first element of the text taken,
// the text of an element joined between its children, namespaces inherited, and the same limits
// of depth and size. Null when the text is not well-formed or holds no element. For the tests and
// fuzz targets, which have no server to receive a stanza from: they read it from its text here.
//
// An object reads the stanzas of one stream one after the other, as the connection does: its
// parser stays inside the stream element between reads and knows the names read before, so a
// later stanza costs no new entry for them; a text that fails, or much text read, starts the
// stream over. read() reads one stanza alone with one parser kept per thread: making and
// freeing one per stanza was most of the reading.
class XmlStanzaReader final {
public:
    // The stream's limits: deeper or larger parts of a stanza are dropped.
    static constexpr int kMaxDepth = XmppStream::kMaxDepth;
    static constexpr qsizetype kMaxText = XmppStream::kMaxText;
    // Text read in one stream before it starts over (the names it brought are freed then).
    static constexpr qint64 kMaxStreamBytes = 256 * 1024;

    XmlStanzaReader();
    ~XmlStanzaReader();
    XmlStanzaReader(const XmlStanzaReader &) = delete;
    XmlStanzaReader &operator=(const XmlStanzaReader &) = delete;

    // The next stanza of this reader's stream; the same element read() gives for the text.
    [[nodiscard]] XmlElement next(const QByteArray &xml);
    // Ends the stream: the names read since it began are freed (the parser's buffers stay), and
    // the next read starts a new one.
    void endStream();

    // One stanza alone: the thread's kept reader ends its stream after it, so between reads it
    // holds only its buffers, nothing of the last stanza.
    [[nodiscard]] static XmlElement read(const QByteArray &xml);

private:
    struct Parser;
    std::unique_ptr<Parser> parser_;
};
