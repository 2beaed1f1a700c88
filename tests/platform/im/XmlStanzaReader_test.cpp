// Stanzas read from their text with the kept parser: the same elements as the protocol library's
// own reading of the same text gives, read after read (the parser is reset, never made again),
// whatever the text before was.
#include "platform/im/xmpp/XmlStanzaReader.h"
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
    QList<QByteArray> stanzas;
    const QDir corpora(QStringLiteral(BREVANTO_SOURCE_BUNDLE_DIR "/../fuzz/corpus"));
    for (const QString &target : {QStringLiteral("xmpp_stanzas"), QStringLiteral("message_handler"),
                                  QStringLiteral("xmpp_message"), QStringLiteral("hub_incoming")}) {
        const QDir folder(corpora.filePath(target));
        for (const QString &name : folder.entryList(QDir::Files, QDir::Name)) {
            QFile file(folder.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            stanzas += file.readAll().split('\x1e');
        }
    }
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
