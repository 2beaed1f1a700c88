// Stanzas read from their text with the kept parser: the same elements as the protocol library's
// own reading of the same text gives, read after read (the parser is reset, never made again),
// whatever the text before was.
#include "tests/xmppsupport/XmlStanzaReader.h"
#include "platform/im/xmpp/XmppConnection.h"

#include "BuildPaths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QXmlStreamReader>

#include <algorithm>
#include <malloc.h>
#include <memory>
#include <strophe.h>

namespace {

// An element as text with its attributes in name order: the protocol library keeps them in a
// hash, so only their set is the same.
QString dump(const XmlElement &e) {
    if (e.isNull()) return QStringLiteral("null");
    QString out;
    QXmlStreamReader reader(e.toXml());
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            QStringList attrs;
            for (const QXmlStreamAttribute &a : reader.attributes()) {
                attrs.append(a.qualifiedName().toString() + QLatin1Char('=') + a.value().toString());
            }
            attrs.sort();
            out += QLatin1Char('<') + reader.name().toString() + QLatin1Char('{') + reader.namespaceUri().toString() +
                   QLatin1Char('}') + attrs.join(QLatin1Char(' ')) + QLatin1Char('>');
            break;
        }
        case QXmlStreamReader::EndElement:
            out += QStringLiteral("</>");
            break;
        case QXmlStreamReader::Characters:
            out += reader.text().toString();
            break;
        default:
            break;
        }
    }
    return reader.hasError() ? QStringLiteral("unreadable ") + QString::fromUtf8(e.toXml()) : out;
}

// Bytes of the C library's heap in use (where the parser's memory comes from).
size_t heapInUse() {
    return mallinfo2().uordblks;
}

// The protocol library's reading of the text, as the stream hands its stanzas on.
XmlElement libraryReading(const QByteArray &xml) {
    static const std::unique_ptr<xmpp_ctx_t, void (*)(xmpp_ctx_t *)> ctx(xmpp_ctx_new(nullptr, nullptr), &xmpp_ctx_free);
    const QByteArray text(xml.constData(), xml.size());  // a C string: up to the first NUL
    xmpp_stanza_t *stanza = xmpp_stanza_new_from_string(ctx.get(), text.constData());
    if (!stanza) return {};
    XmlElement element = XmppConnection::elementFromStanza(stanza);
    xmpp_stanza_release(stanza);
    return element;
}

QByteArray nested(int depth, const QByteArray &inner) {
    QByteArray xml;
    for (int i = 0; i < depth; ++i) xml += "<x a='" + QByteArray::number(i) + "'>t" + QByteArray::number(i);
    xml += inner;
    for (int i = 0; i < depth; ++i) xml += "</x>";
    return xml;
}

// Every stanza of the fuzz targets' seeds.
QList<QByteArray> seedStanzas() {
    QList<QByteArray> stanzas;
    const QDir corpora(QStringLiteral(BREVANTO_SOURCE_BUNDLE_DIR "/../fuzz/corpus"));
    for (const QString &target : {QStringLiteral("xmpp_stanzas"), QStringLiteral("message_handler"),
                                  QStringLiteral("xmpp_message"), QStringLiteral("hub_incoming")}) {
        const QDir folder(corpora.filePath(target));
        for (const QString &name : folder.entryList(QDir::Files, QDir::Name)) {
            QFile file(folder.filePath(name));
            EXPECT_TRUE(file.open(QIODevice::ReadOnly));
            stanzas += file.readAll().split('\x1e');
        }
    }
    return stanzas;
}

}  // namespace

TEST(XmlStanzaReaderTest, readsWhatTheStreamReads) {
    const struct {
        const char *what;
        QByteArray xml;
        QString expected;
    } cases[] = {
        {"namespaces inherited and declared", "<iq id='q1' type='result'><query xmlns='jabber:iq:roster'><item jid='a'/></query></iq>",
         "<iq{jabber:client}id=q1 type=result><query{jabber:iq:roster}><item{jabber:iq:roster}jid=a></></></>"},
        {"text joined between children", "<message><body>a &amp; b<x/>c\nd</body></message>",
         "<message{jabber:client}><body{jabber:client}>a & bc\nd<x{jabber:client}></></></>"},
        {"prefixed names and attributes", "<p:m xmlns:p='urn:p' xmlns:q='urn:q' q:a='1' b='2'/>",
         "<m{urn:p}a=1 b=2></>"},
        {"the later of two attributes of one local name", "<m xmlns:p='urn:p' xmlns:q='urn:q' p:a='1' q:a='2'/>",
         "<m{jabber:client}a=2></>"},
        {"an empty default namespace inherits", "<m xmlns='urn:m'><c xmlns=''/></m>",
         "<m{urn:m}><c{urn:m}></></>"},
        {"the first of two stanzas", "<a id='1'/><b id='2'/>", "<a{jabber:client}id=1></>"},
        {"text around stanzas is nobody's", "before<a>in</a>after", "<a{jabber:client}>in</>"},
        {"up to the first NUL", QByteArray("<a id='1'/>\0<b", 14), "<a{jabber:client}id=1></>"},
        {"empty", QByteArray(), "null"},
        {"no element", "just text", "null"},
        {"not closed", "<a><b></a>", "null"},
        {"an error after the first stanza", "<a/><b>", "null"},
        {"an unbound prefix", "<p:a/>", "null"},
        {"an undefined entity", "<a>&nope;</a>", "null"},
        {"a second root", "<a/></stream><b/>", "null"},
        {"a declaration inside", "<?xml version='1.0'?><a/>", "null"},
        {"a comment left open after the stanza", "<a id='1'/><!-- open", "<a{jabber:client}id=1></>"},
        {"an element left open after the stanza", "<a id='1'/><b>", "null"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(dump(XmlStanzaReader::read(c.xml)), c.expected);
        EXPECT_EQ(dump(XmlStanzaReader::read(c.xml)), dump(libraryReading(c.xml)));
    }
}

// The limits: 63 attribute names and no more (the namespace counts), elements down to the
// depth limit (the deepest without text or children), text while it is below its limit.
TEST(XmlStanzaReaderTest, keepsTheStreamsLimits) {
    QByteArray many = "<m xmlns='urn:m'";
    for (int i = 0; i < 62; ++i) many += " a" + QByteArray::number(i) + "='v'";
    const XmlElement sixtyThree = XmlStanzaReader::read(many + "/>");
    EXPECT_EQ(sixtyThree.attr(QStringLiteral("a61")), QStringLiteral("v"));
    const XmlElement sixtyFour = XmlStanzaReader::read(many + " a62='v'/>");
    ASSERT_FALSE(sixtyFour.isNull());
    EXPECT_FALSE(sixtyFour.hasAttr(QStringLiteral("a0")));
    EXPECT_EQ(sixtyFour.xmlns(), QStringLiteral("urn:m"));

    const XmlElement deep = XmlStanzaReader::read(nested(40, "<y/>"));
    int depth = 0;
    const XmlElement *e = &deep;
    for (; !e->children().isEmpty(); e = &e->children().first()) ++depth;
    EXPECT_EQ(depth, 24);
    EXPECT_EQ(e->attr(QStringLiteral("a")), QStringLiteral("24"));
    EXPECT_EQ(e->text(), QString());
    EXPECT_EQ(deep.text(), QStringLiteral("t0"));

    const QByteArray big(1024 * 1024 - 1, 'a');
    const XmlElement text = XmlStanzaReader::read("<m>" + big + "<c/>bc<c/>de</m>");
    EXPECT_EQ(text.text().size(), 1024 * 1024 + 1);  // the run that reached the limit, not the next

    for (const QByteArray &xml : {many + "/>", many + " a62='v'/>", nested(40, "<y/>"), nested(23, "z"),
                                  nested(24, "z"), nested(25, "z<q/>w"), QByteArray("<m>" + big + "<c/>bc<c/>de</m>")}) {
        EXPECT_EQ(dump(XmlStanzaReader::read(xml)), dump(libraryReading(xml))) << xml.left(80).toStdString();
    }
}

// Every stanza of the fuzz targets' seeds, one after the other through the kept parser, and
// every cut of a few of them (cuts end inside names, attributes, entities, characters).
TEST(XmlStanzaReaderTest, readsTheSeedsAsTheLibraryDoes) {
    const QList<QByteArray> stanzas = seedStanzas();
    ASSERT_GT(stanzas.size(), 20);
    int read = 0;
    for (const QByteArray &xml : std::as_const(stanzas)) {
        const QString ours = dump(XmlStanzaReader::read(xml));
        EXPECT_EQ(ours, dump(libraryReading(xml))) << xml.left(200).toStdString();
        read += ours != QStringLiteral("null");
    }
    EXPECT_GT(read, 20);
    for (int i = 0; i < 6 && i < stanzas.size(); ++i) {
        const QByteArray &xml = stanzas.at(i);
        for (qsizetype cut = 0; cut <= xml.size(); ++cut) {
            EXPECT_EQ(dump(XmlStanzaReader::read(xml.left(cut))), dump(libraryReading(xml.left(cut))))
                << xml.left(cut).toStdString();
        }
    }
}

// Between reads the kept parser holds its buffers (grown to the largest stanza so far) and
// nothing of the stanza read last: reading a stanza of many element and attribute names after a
// small one leaves the heap as it was. Before, the names stayed with the parser until the
// thread's next read. (Under AddressSanitizer the C library's heap is not used: nothing to see.)
TEST(XmlStanzaReaderTest, keepsNothingOfAStanzaOnceRead) {
    QByteArray many = "<m xmlns:p='urn:p'>";
    for (int i = 0; i < 300; ++i) {
        const QByteArray n = QByteArray::number(i);
        many += "<e" + n + " a" + n + "='v' p:b" + n + "='w' xmlns:q" + n + "='urn:q" + n + "'/>";
    }
    many += "</m>";
    const QByteArray small = "<a id='1'/>";
    for (int i = 0; i < 3; ++i) {
        ASSERT_FALSE(XmlStanzaReader::read(many).isNull());
        ASSERT_FALSE(XmlStanzaReader::read(small).isNull());
    }
    const size_t before = heapInUse();
    EXPECT_FALSE(XmlStanzaReader::read(many).isNull());
    EXPECT_EQ(heapInUse(), before);
    EXPECT_TRUE(XmlStanzaReader::read(many.chopped(4)).isNull());  // not closed: a failed read too
    EXPECT_EQ(heapInUse(), before);
}

// One reader's stream: every seed stanza, texts that fail between them (cut short, left open,
// an error after the stanza, a second root, a comment or section never closed) and text past the
// stream's limit, one after the other. Each gives what the library's own reading of it gives,
// whatever the reads before left (a failed text starts the stream over).
TEST(XmlStanzaReaderTest, readsOneStreamAsTheLibraryDoes) {
    QList<QByteArray> texts;
    const QList<QByteArray> seeds = seedStanzas();
    ASSERT_GT(seeds.size(), 20);
    const QList<QByteArray> failing{"<a><b></a>", "<a/><b>", "<a/></stream><b/>", "<a/></stream>", "<a/><!-- open",
                                    "<a/><![CDATA[ open", "<a/><?pi open", "<a/><b", "<a/><", "<a/></", "<a x='1",
                                    "</stream>", "<?xml version='1.0'?><a/>", "text\r", "<a/>\xe4"};
    for (qsizetype i = 0; i < seeds.size(); ++i) {
        texts += seeds.at(i);
        texts += failing.at(i % failing.size());
        texts += seeds.at(i);  // the same names again, now known to the stream
    }
    for (int i = 0; i < 4 && i < seeds.size(); ++i) {
        for (qsizetype cut = 0; cut <= seeds.at(i).size(); ++cut) texts += seeds.at(i).left(cut);
    }
    const QByteArray big(200 * 1024, 'a');
    texts += {"<m>" + big + "</m>", "<m>" + big + "</m>", seeds.first()};  // past the stream's limit
    XmlStanzaReader reader;
    int read = 0;
    for (const QByteArray &xml : std::as_const(texts)) {
        const QString ours = dump(reader.next(xml));
        EXPECT_EQ(ours, dump(libraryReading(xml))) << xml.left(200).toStdString();
        read += ours != QStringLiteral("null");
    }
    EXPECT_GT(read, 40);
}

// Within a stream the names of a stanza are made once: reading a stanza of many names again
// leaves the heap as the first read left it. Ending the stream frees them.
TEST(XmlStanzaReaderTest, aStreamKeepsTheNamesItRead) {
    QByteArray many = "<m xmlns:p='urn:p'>";
    for (int i = 0; i < 300; ++i) {
        const QByteArray n = QByteArray::number(i);
        many += "<e" + n + " a" + n + "='v' p:b" + n + "='w'/>";
    }
    many += "</m>";
    XmlStanzaReader reader;
    for (int i = 0; i < 3; ++i) {  // the buffers grown to what two such stanzas in a row need
        ASSERT_FALSE(reader.next(many).isNull());
        ASSERT_FALSE(reader.next(many).isNull());
        reader.endStream();
    }
    const size_t empty = heapInUse();
    ASSERT_FALSE(reader.next(many).isNull());
    const size_t named = heapInUse();
    EXPECT_FALSE(reader.next(many).isNull());
    EXPECT_EQ(heapInUse(), named);
    reader.endStream();
    EXPECT_EQ(heapInUse(), empty);
    if (empty != 0) {
        EXPECT_GT(named, empty);  // (the C library's heap is not used under the sanitizers)
    }
}
