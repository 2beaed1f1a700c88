#pragma once

#include "platform/im/xmpp/XmlElement.h"

#include <QByteArray>

// Reads one stanza from its XML text as the stream's parser reads what arrives: the same XML
// parser (expat, with namespaces) inside a stream element, the first element of the text taken,
// the text of an element joined between its children, namespaces inherited, and the same limits
// of depth and size. Null when the text is not well-formed or holds no element.
//
// One parser per thread is kept and reset after each stanza: making and freeing one per stanza
// was most of the reading. Between reads it keeps only its buffers, nothing of the last stanza.
class XmlStanzaReader final {
public:
    // Deepest element nesting and largest text taken from a stanza; deeper or larger parts are
    // dropped (a peer cannot make the client build an unbounded tree).
    static constexpr int kMaxDepth = 24;
    static constexpr qsizetype kMaxText = 1024 * 1024;

    [[nodiscard]] static XmlElement read(const QByteArray &xml);
};
