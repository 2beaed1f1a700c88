#include "XmlStanzaReader.h"

#include <QList>

#include <cstdlib>
#include <cstring>
#include <expat.h>
#include <memory>

namespace {

// Between a namespace and a local name in the names the parser reports. A control character:
// it cannot occur in a name or a namespace of well-formed XML.
constexpr XML_Char kNamespaceSeparator = '\x1f';

// What one read builds. Depth 0 is the stream element around the text, 1 the stanza.
struct ReadState {
    int depth = 0;
    bool taken = false;  // the first stanza is complete; later ones are only checked
    // After the text, an element of the stream's own is read: it starts at depth 1 when the
    // text left nothing open, deeper when it left an element open, and not at all when a
    // comment, section or instruction left open takes it in.
    bool probing = false;
    bool probeStarted = false;
    bool probeAtTop = false;
    XmlElement stanza;
    // The open elements of the stanza being built (none past kMaxDepth), innermost last, each
    // with the text read since its last child began or ended.
    QList<XmlElement *> open;
    QList<QByteArray> pendingText;
};

// The local part of a reported name (the namespace, when there is one, comes before it).
const char *localName(const char *name) {
    const char *separator = std::strchr(name, kNamespaceSeparator);
    return separator ? separator + 1 : name;
}

// An element's text is made of the runs between its children; each run joins it while the
// text is below the limit, as the stream takes it.
void flushText(ReadState &state) {
    if (state.open.isEmpty()) return;
    QByteArray &run = state.pendingText.last();
    if (run.isEmpty()) return;
    XmlElement &element = *state.open.last();
    if (element.text().size() < XmlStanzaReader::kMaxText) element.appendText(QString::fromUtf8(run));
    run.clear();
}

void onStart(void *data, const XML_Char *name, const XML_Char **attrs) {
    auto &state = *static_cast<ReadState *>(data);
    const int depth = state.depth++;
    if (state.probing) {
        if (!state.probeStarted) state.probeAtTop = depth == 1;
        state.probeStarted = true;
        return;
    }
    // The stream element itself, stanzas after the first, and what lies too deep are not built.
    if (depth == 0 || state.taken || depth - 1 > XmlStanzaReader::kMaxDepth) return;
    const char *separator = std::strchr(name, kNamespaceSeparator);
    const char *local = separator ? separator + 1 : name;
    QString ns = separator ? QString::fromUtf8(name, separator - name) : QString();
    // Attributes by local name (a later one of the same name replaces an earlier one); a
    // namespace-less element takes an attribute called "xmlns" as its namespace. More than 63
    // names, the namespace counted, and none are taken.
    QList<QPair<QString, QString>> taken;
    for (int i = 0; attrs[i]; i += 2) {
        const QString key = QString::fromUtf8(localName(attrs[i]));
        const QString value = QString::fromUtf8(attrs[i + 1]);
        bool replaced = false;
        for (auto &pair : taken) {
            if (pair.first == key) {
                pair.second = value;
                replaced = true;
                break;
            }
        }
        if (!replaced) taken.append({key, value});
    }
    bool xmlnsCounted = false;
    for (const auto &pair : taken) {
        if (pair.first == QLatin1String("xmlns")) {
            xmlnsCounted = true;
            if (!separator) ns = pair.second;
        }
    }
    const qsizetype count = taken.size() + (separator && !xmlnsCounted ? 1 : 0);
    const QString inherited = state.open.isEmpty() ? QStringLiteral("jabber:client") : state.open.last()->xmlns();
    const bool hasNs = separator || xmlnsCounted;
    XmlElement element(QString::fromUtf8(local), hasNs ? ns : inherited);
    if (count > 0 && count < 64) {
        for (const auto &pair : std::as_const(taken)) {
            if (pair.first != QLatin1String("xmlns")) element.setAttr(pair.first, pair.second);
        }
    }
    if (state.open.isEmpty()) {
        state.stanza = std::move(element);
        state.open.append(&state.stanza);
        state.pendingText.append(QByteArray());
        return;
    }
    flushText(state);
    XmlElement &added = state.open.last()->addChild(std::move(element));
    state.open.append(&added);
    state.pendingText.append(QByteArray());
}

void onEnd(void *data, const XML_Char *) {
    auto &state = *static_cast<ReadState *>(data);
    const int depth = --state.depth;
    if (state.probing || depth == 0 || state.taken || depth - 1 > XmlStanzaReader::kMaxDepth) return;
    flushText(state);
    state.open.removeLast();
    state.pendingText.removeLast();
    if (state.open.isEmpty()) state.taken = true;
}

void onText(void *data, const XML_Char *text, int length) {
    auto &state = *static_cast<ReadState *>(data);
    // Text of the stream itself is no stanza's; text below the deepest element kept is dropped.
    if (state.probing || state.depth < 2 || state.taken || state.depth - 2 >= XmlStanzaReader::kMaxDepth) return;
    state.pendingText.last().append(text, length);
}

// The parser's memory through the C library, except that freeing nothing costs no call: a reset
// frees every slot of the parser's name tables, most of them empty, for every stanza.
void *parserMalloc(size_t size) { return std::malloc(size); }
void *parserRealloc(void *p, size_t size) { return std::realloc(p, size); }
void parserFree(void *p) {
    if (p) std::free(p);
}
const XML_Memory_Handling_Suite kParserMemory{parserMalloc, parserRealloc, parserFree};

constexpr char kStreamOpen[] = "<stream>";
constexpr char kProbe[] = "<probe/>";

}  // namespace

struct XmlStanzaReader::Parser {
    XML_Parser parser = nullptr;
    bool inStream = false;      // the stream element is open, the names read since are known
    qint64 streamBytes = 0;     // read since the stream was opened

    ~Parser() {
        if (parser) XML_ParserFree(parser);
    }
};

XmlStanzaReader::XmlStanzaReader() : parser_(std::make_unique<Parser>()) {}

XmlStanzaReader::~XmlStanzaReader() = default;

void XmlStanzaReader::endStream() {
    if (!parser_->parser || !parser_->inStream) return;
    parser_->inStream = false;
    parser_->streamBytes = 0;
    // The buffers stay; a parser that cannot be reset is made again at the next read.
    if (!XML_ParserReset(parser_->parser, nullptr)) {
        XML_ParserFree(parser_->parser);
        parser_->parser = nullptr;
    }
}

XmlElement XmlStanzaReader::next(const QByteArray &xml) {
    Parser &kept = *parser_;
    if (!kept.parser) {
        kept.parser = XML_ParserCreate_MM(nullptr, &kParserMemory, &kNamespaceSeparator);
        if (!kept.parser) return {};
        kept.inStream = false;
    }
    XML_Parser parser = kept.parser;
    ReadState state;
    XML_SetUserData(parser, &state);
    bool parsed = true;
    if (kept.inStream) {
        state.depth = 1;
    } else {
        XML_SetElementHandler(parser, onStart, onEnd);
        XML_SetCharacterDataHandler(parser, onText);
        kept.inStream = true;
        parsed = XML_Parse(parser, kStreamOpen, int(sizeof kStreamOpen - 1), XML_FALSE) == XML_STATUS_OK;
    }
    // The text ends at its first NUL, as a C string (and a stream's text) would. The parse is
    // never told that it is final: the stream's parser reads the same way.
    const qsizetype length = qsizetype(::strnlen(xml.constData(), size_t(xml.size())));
    parsed = parsed && (length == 0 || XML_Parse(parser, xml.constData(), int(length), XML_FALSE) == XML_STATUS_OK);
    bool inStream = false;
    if (parsed) {
        state.probing = true;
        parsed = XML_Parse(parser, kProbe, int(sizeof kProbe - 1), XML_FALSE) == XML_STATUS_OK;
        inStream = parsed && state.probeStarted && state.probeAtTop && state.depth == 1;
        // An element left open fails, as the stream's end would not match it; what a comment,
        // section or instruction left open takes in is read as the stream's end would be.
        parsed = parsed && (inStream || !state.probeStarted);
    }
    // Nothing of this read stays with the kept parser.
    XML_SetUserData(parser, nullptr);
    kept.streamBytes += length;
    // A parser not back in the stream element is started over, and so is one that read much, so
    // that it does not keep every name it ever read.
    if (!inStream || kept.streamBytes > kMaxStreamBytes) endStream();
    if (!parsed || !state.taken) return {};
    return std::move(state.stanza);
}

XmlElement XmlStanzaReader::read(const QByteArray &xml) {
    thread_local XmlStanzaReader kept;
    XmlElement stanza = kept.next(xml);
    // The names the stanza brought are freed now, not at the thread's next read (which may be
    // long after, or never).
    kept.endStream();
    return stanza;
}
