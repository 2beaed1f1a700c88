/*
 * Messages are encoded to stanzas and decoded back, and hand-built or parsed stanzas go to decode
 * alone to see what it accepts, drops or refuses. The helpers supply both inputs: one does the
 * one-to-one round trip, the other builds a stanza with the id and kind a case picks. Where the
 * text form matters, XmlStanzaReader turns bytes into an XmlElement first, so those cases cover
 * reader and codec together. A refused stanza shows as a null message, while a dropped part shows
 * as an empty or zero field in a message that still arrives.
 */
#include "platform/im/xmpp/XmppMessageCodec.h"
#include "tests/xmppsupport/XmlStanzaReader.h"

#include <gtest/gtest.h>

namespace {

// The stanza goes to decode as an element tree, not as text, so XML escaping plays no part here.
// The ids and the chat type are passed to decode beside the stanza.
EMMessagePtr codecRoundTrip(const EMMessage &m) {
    const XmlElement stanza = XmppMessageCodec::encode(m, {QStringLiteral("110002@localhost"), false});
    return XmppMessageCodec::decode(stanza, QStringLiteral("110001"), QStringLiteral("110002"), EMChatTypeChat);
}

// Makes the smallest stanza decode can be given here: an id and an em child with a kind, without
// body, type or sender. Tests that need more add it to the result. The own element is taken by
// value, so setting the kind leaves the caller's element as it was.
XmlElement codecStanza(const QString &id, const QString &kind, XmlElement own = XmlElement()) {
    XmlElement stanza(QStringLiteral("message"));
    stanza.setAttr(QStringLiteral("id"), id);
    // The default argument is a null element, so a named one in the codec's namespace has to
    // replace it before the kind can be set.
    if (own.isNull()) own = XmlElement(QStringLiteral("em"), XmppMessageCodec::kOwnNs);
    own.setAttr(QStringLiteral("kind"), kind);
    stanza.addChild(std::move(own));
    return stanza;
}

}  // namespace

// The loop compares what all five kinds share: id, body type and extension. The picture and the
// text then have their own fields compared one by one.
TEST(XmppMessageCodecTest, everyKindKeepsItsFieldsAndTheExtension) {
    EMImageMessageBody image;
    image.displayName = QStringLiteral("照片.png");
    image.remotePath = QStringLiteral("http://127.0.0.1:5280/file_share/a/b.png");
    image.thumbnailRemotePath = QStringLiteral("http://127.0.0.1:5280/file_share/a/t.png");
    image.fileLength = 1234;
    image.size = QSize(640, 480);
    EMVoiceMessageBody voice;
    voice.remotePath = QStringLiteral("http://127.0.0.1:5280/v.amr");
    voice.duration = 9;
    // One plain string and one list of maps, with @, #, ? and Chinese characters in keys or
    // values, so both the nesting and the characters have to survive the trip.
    const EMMessageExt ext{{"fromId", "10001"},
                           {"fmt@fmt", QVariantList{QVariantMap{{"url", "app://a#B?x=1"}, {"title", "标题"}}}}};
    const QList<EMMessageBody> bodies{EMTextMessageBody{QStringLiteral("a < b & \"c\"")}, image, voice,
                                      EMLocationMessageBody{-33.5, 151.25, QStringLiteral("某地")},
                                      EMCmdMessageBody{QStringLiteral("{\"msg\":\"摇一摇点名\",\"uuid\":\"1\"}")}};
    for (const EMMessageBody &body : bodies) {
        EMMessage m(QStringLiteral("110002"), QStringLiteral("110001"), QStringLiteral("110002"), body, ext);
        const EMMessagePtr got = codecRoundTrip(m);
        // The body type is printed because the bodies carry no case name. ASSERT leaves the test
        // here, since the next lines dereference the message.
        ASSERT_TRUE(got) << int(m.bodyType());
        EXPECT_EQ(got->messageId, m.messageId);
        EXPECT_EQ(got->bodyType(), m.bodyType());
        EXPECT_EQ(got->ext, ext);
    }
    EMMessage pictureMessage(QStringLiteral("110002"), QStringLiteral("110001"), QStringLiteral("110002"), image);
    const EMMessagePtr pictureBack = codecRoundTrip(pictureMessage);
    const auto *picture = pictureBack->bodyAs<EMImageMessageBody>();
    EXPECT_EQ(picture->size, QSize(640, 480));
    EXPECT_EQ(picture->remotePath, image.remotePath);
    EXPECT_EQ(picture->thumbnailRemotePath, image.thumbnailRemotePath);
    EXPECT_EQ(picture->displayName, image.displayName);
    // The sender set no local path, and decoding must not make one up from the remote addresses.
    EXPECT_TRUE(picture->localPath.isEmpty());
    EMMessage textMessage(QStringLiteral("110002"), QStringLiteral("110001"), QStringLiteral("110002"),
                          EMTextMessageBody{QStringLiteral("a < b & \"c\"")});
    // The decoded message is a temporary that lasts until the comparison is done. To look at
    // several fields, keep it in a variable first, as pictureBack does.
    EXPECT_EQ(codecRoundTrip(textMessage)->bodyAs<EMTextMessageBody>()->text, QStringLiteral("a < b & \"c\""));
}

// Encodes the same text for a person and for a room, checks the shape of each stanza, then sends
// it through text and back to see that the id survives.
TEST(XmppMessageCodecTest, aOneToOneMessageCarriesItsIdOnceAndARoomMessageAlsoAsOriginId) {
    struct ShapeCase {
        bool groupChat;
        QStringList children;
    };
    // The child names are compared as a list, so their order counts too: a child that encode adds,
    // leaves out or moves fails the case.
    const ShapeCase cases[] = {
        {false, {"body", "em", "request", "markable"}},
        {true, {"body", "em", "origin-id"}},
    };
    for (const ShapeCase &c : cases) {
        EMMessage m(QStringLiteral("110002"), QStringLiteral("110001"), QStringLiteral("110002"),
                    EMTextMessageBody{QStringLiteral("你好")});
        m.messageId = QStringLiteral("MSG-1");
        const XmlElement stanza = XmppMessageCodec::encode(m, {QStringLiteral("110002@localhost"), c.groupChat});
        EXPECT_EQ(stanza.attr(QStringLiteral("id")), QStringLiteral("MSG-1"));
        QStringList names;
        for (const XmlElement &child : stanza.children()) names << child.name();
        EXPECT_EQ(names, c.children) << c.groupChat;
        const XmlElement *origin = stanza.child(QStringLiteral("origin-id"), QStringLiteral("urn:xmpp:sid:0"));
        // Only the room stanza has this element. If it were missing there, the comparison of names
        // above would already have failed.
        if (origin) {
            EXPECT_EQ(origin->attr(QStringLiteral("id")), QStringLiteral("MSG-1"));
        }
        // Read back from its text as a receiver reads it: the same id.
        const EMMessagePtr back = XmppMessageCodec::decode(XmlStanzaReader::read(stanza.toXml()),
                                                           QStringLiteral("110001"), QStringLiteral("110002"),
                                                           c.groupChat ? EMChatTypeGroupChat : EMChatTypeChat);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->messageId, QStringLiteral("MSG-1"));
        // MSG-1 is a plain id, so it serves both as the local key and as the sender's id. The ids
        // for which the two differ have their own test below.
        EXPECT_EQ(back->wireId, QStringLiteral("MSG-1"));
    }
}

// A text's own element says no kind (text is what none means); every other kind names its own.
TEST(XmppMessageCodecTest, onlyATextLeavesItsKindUnsaid) {
    EMMessage m(QStringLiteral("110002"), QStringLiteral("110001"), QStringLiteral("110002"),
                EMTextMessageBody{QStringLiteral("你好")});
    m.messageId = QStringLiteral("T-1");
    // With the third field true, the one-to-one stanza expected below ends after body and em. With
    // it left at its default, as in the test above, request and markable follow them.
    XmppMessageCodec::Addressing toOurs{QStringLiteral("110002@localhost"), false, true};
    // The bytes are compared exactly, so the order of the attributes and the self-closed em are
    // part of what is checked.
    EXPECT_EQ(XmppMessageCodec::encode(m, toOurs).toXml(),
              QByteArray("<message to=\"110002@localhost\" type=\"chat\" id=\"T-1\"><body>你好</body>"
                         "<em xmlns=\"urn:brevanto:message:0\"/></message>"));
    EMMessage place(QStringLiteral("110002"), QStringLiteral("110001"), QStringLiteral("110002"),
                    EMLocationMessageBody{1.5, 2.5, QStringLiteral("某地")});
    const XmlElement placed = XmppMessageCodec::encode(place, toOurs);
    const XmlElement *own = placed.child(QStringLiteral("em"), XmppMessageCodec::kOwnNs);
    ASSERT_TRUE(own);
    EXPECT_EQ(own->attr(QStringLiteral("kind")), QStringLiteral("4"));

    struct ReadCase {
        const char *name;
        const char *xml;
        bool text;
    };
    // A kind that is absent, empty or 1 reads as text. One that is not a number refuses the whole
    // message, even though a readable body stands beside it.
    const ReadCase cases[] = {
        {"no kind", "<message id='a'><body>字</body><em xmlns='urn:brevanto:message:0'/></message>", true},
        {"kind 1 (an older sender's)", "<message id='a'><body>字</body><em xmlns='urn:brevanto:message:0' kind='1'/></message>", true},
        {"empty kind", "<message id='a'><body>字</body><em xmlns='urn:brevanto:message:0' kind=''/></message>", true},
        {"kind not a number", "<message id='a'><body>字</body><em xmlns='urn:brevanto:message:0' kind='x'/></message>", false},
    };
    for (const ReadCase &c : cases) {
        const EMMessagePtr got = XmppMessageCodec::decode(XmlStanzaReader::read(QByteArray(c.xml)),
                                                          QStringLiteral("110001"), QStringLiteral("110002"), EMChatTypeChat);
        ASSERT_EQ(bool(got), c.text) << c.name;
        if (got) {
            EXPECT_EQ(got->bodyType(), EMMessageBodyTypeText) << c.name;
            EXPECT_EQ(got->bodyAs<EMTextMessageBody>()->text, QStringLiteral("字")) << c.name;
        }
    }
}

// Two outcomes are told apart. A bad id, file field or extension entry costs only that part, and
// the message is still accepted. An unknown kind, a command without an action, or a stanza with
// neither body nor em gives no message at all.
TEST(XmppMessageCodecTest, whatCannotBeTrustedIsDroppedOrRefused) {
    struct Case {
        const char *name;
        XmlElement stanza;
        bool accepted;
    };
    XmlElement farOwn(QStringLiteral("em"), XmppMessageCodec::kOwnNs);
    // The new child is what addChild hands back, so the chained attributes land on file and not on
    // em. All three values are unacceptable: a file: address, a negative size and a name of 300
    // characters.
    farOwn.addChild(QStringLiteral("file"))
        .setAttr(QStringLiteral("url"), QStringLiteral("file:///etc/passwd"))
        .setAttr(QStringLiteral("size"), QStringLiteral("-1"))
        .setAttr(QStringLiteral("name"), QString(300, QLatin1Char('n')));
    const XmlElement farFile = codecStanza(QStringLiteral("far"), QStringLiteral("6"), farOwn);
    XmlElement extOwn(QStringLiteral("em"), XmppMessageCodec::kOwnNs);
    // Three entries of different types: of the number, the object and the string, only the string
    // is expected back at the end of this test. The list under fmt@fmt in the first test also
    // survives, so strings are not the only values that pass.
    extOwn.addChild(QStringLiteral("ext")).setText(QStringLiteral("{\"n\":1,\"o\":{\"x\":\"y\"},\"s\":\"ok\"}"));
    XmlElement badExt = codecStanza(QStringLiteral("ext"), QStringLiteral("1"), extOwn);
    badExt.addChild(QStringLiteral("body")).setText(QStringLiteral("x"));
    // The first two rows have kind 1 and no body element, yet are accepted: a missing body does
    // not refuse a text that has its own element.
    const Case cases[] = {
        {"path-like id", codecStanza(QStringLiteral("../x"), QStringLiteral("1")), true},
        {"no id", codecStanza(QString(), QStringLiteral("1")), true},
        {"unknown kind", codecStanza(QStringLiteral("k"), QStringLiteral("42")), false},
        {"command without action", codecStanza(QStringLiteral("c"), QStringLiteral("7")), false},
        {"nothing to show", XmlElement(QStringLiteral("message")), false},
        {"far file", farFile, true},
        {"odd extension", badExt, true},
    };
    for (const Case &c : cases) {
        const EMMessagePtr m =
            XmppMessageCodec::decode(c.stanza, QStringLiteral("110001"), QStringLiteral("110002"), EMChatTypeChat);
        EXPECT_EQ(bool(m), c.accepted) << c.name;
    }
    // The loop checked only acceptance, so the two stanzas are decoded again to look at what was
    // left of them.
    const EMMessagePtr file =
        XmppMessageCodec::decode(farFile, QStringLiteral("110001"), QStringLiteral("110002"), EMChatTypeChat);
    EXPECT_TRUE(file->fileBody()->remotePath.isEmpty());
    // The size of -1 comes back as 0. Likewise the overlong name comes back empty, not cut to a
    // shorter one.
    EXPECT_EQ(file->fileBody()->fileLength, 0);
    EXPECT_TRUE(file->fileBody()->displayName.isEmpty());
    const EMMessagePtr ext =
        XmppMessageCodec::decode(badExt, QStringLiteral("110001"), QStringLiteral("110002"), EMChatTypeChat);
    EXPECT_EQ(ext->ext, (EMMessageExt{{"s", "ok"}}));
}

// The wireId keeps the sender's id as it was sent, while messageId takes it only when it is plain.
// So a+b/c== gives an empty messageId and an unchanged wireId. An id of 257 characters is kept in
// neither, yet the message is still accepted.
TEST(XmppMessageCodecTest, theSendersIdIsAValueAndOnlyAPlainOneDoublesAsTheKey) {
    struct Case {
        const char *name;
        QString id;
        QString key;
        QString wireId;
    };
    const Case cases[] = {
        {"plain", QStringLiteral("m-1.a:b_c"), QStringLiteral("m-1.a:b_c"), QStringLiteral("m-1.a:b_c")},
        {"base64 with + / =", QStringLiteral("a+b/c=="), QString(), QStringLiteral("a+b/c==")},
        {"path-like", QStringLiteral("../x"), QString(), QStringLiteral("../x")},
        {"none", QString(), QString(), QString()},
        {"over 256 characters", QString(257, QLatin1Char('a')), QString(), QString()},
    };
    for (const Case &c : cases) {
        const EMMessagePtr m = XmppMessageCodec::decode(codecStanza(c.id, QStringLiteral("1")), QStringLiteral("110001"),
                                                        QStringLiteral("110002"), EMChatTypeChat);
        ASSERT_TRUE(m) << c.name;
        // Compared as std::string so that a failure prints readable text.
        EXPECT_EQ(m->messageId.toStdString(), c.key.toStdString()) << c.name;
        EXPECT_EQ(m->wireId.toStdString(), c.wireId.toStdString()) << c.name;
    }
}

// A text is taken whole whatever its length; only one as long as the reader takes of an element
// (which it may have cut there) is not.
TEST(XmppMessageCodecTest, aTextIsTakenWholeUnlessTheReaderMayHaveCutIt) {
    // Lengths count characters, not bytes. The character used takes three bytes in UTF-8, so the
    // 1048575 that are taken would be 3145725 bytes; one character more, 1048576, is refused
    // outright and not shortened.
    const struct {
        int length;
        bool taken;
    } cases[] = {{65536, true}, {65537, true}, {300000, true}, {1024 * 1024 - 1, true}, {1024 * 1024, false}};
    for (const auto &c : cases) {
        XmlElement stanza = codecStanza(QStringLiteral("long"), QStringLiteral("1"));
        stanza.addChild(QStringLiteral("body")).setText(QString(c.length, QChar(0x4E2D)));
        const EMMessagePtr m =
            XmppMessageCodec::decode(stanza, QStringLiteral("110001"), QStringLiteral("110002"), EMChatTypeChat);
        ASSERT_EQ(bool(m), c.taken) << c.length;
        if (m) {
            EXPECT_EQ(m->bodyAs<EMTextMessageBody>()->text.size(), c.length);
        }
    }
}

// Stanzas read from their text the way the stream reads them (the fuzz targets feed messages in
// through this): names, namespaces, attributes and text, with the stream's depth limit.
TEST(XmppMessageCodecTest, stanzasReadFromTextKeepTheStreamLimits) {
    const XmlElement stanza = XmlStanzaReader::read(
        "<message from='110001@localhost/r' id='m1'><body>a &amp; b</body>"
        "<em xmlns='urn:brevanto:message:0' kind='1'><ext>{\"fromId\":\"1\"}</ext></em></message>");
    ASSERT_FALSE(stanza.isNull());
    // The text declares no namespace on message; the reader supplies the stream's default one.
    EXPECT_EQ(stanza.xmlns(), QStringLiteral("jabber:client"));
    EXPECT_EQ(stanza.attr(QStringLiteral("from")), QStringLiteral("110001@localhost/r"));
    EXPECT_EQ(stanza.childText(QStringLiteral("body")), QStringLiteral("a & b"));
    const XmlElement *own = stanza.child(QStringLiteral("em"), XmppMessageCodec::kOwnNs);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->childText(QStringLiteral("ext")), QStringLiteral("{\"fromId\":\"1\"}"));
    EXPECT_NE(XmppMessageCodec::decode(stanza, QStringLiteral("110001"), QStringLiteral("110002"), EMChatTypeChat),
              nullptr);

    // Nesting deeper than the stream takes is cut off, not followed.
    QByteArray deep;
    // Uncut, the walk below would count 200, one for each x inside message. Any smaller count
    // shows that levels were dropped, and the stanza itself must still be returned.
    for (int i = 0; i < 200; ++i) deep += "<x>";
    for (int i = 0; i < 200; ++i) deep += "</x>";
    const XmlElement nested = XmlStanzaReader::read("<message>" + deep + "</message>");
    ASSERT_FALSE(nested.isNull());
    int depth = 0;
    for (const XmlElement *e = &nested; !e->children().isEmpty(); e = &e->children().first()) {
        ++depth;
    }
    EXPECT_LT(depth, 200);

    // Empty input, plain text and mismatched tags each give a null element, not a partial one.
    for (const QByteArray &notOne : {QByteArray(), QByteArray("not xml"), QByteArray("<a><b></a>")}) {
        SCOPED_TRACE(notOne.toStdString());
        EXPECT_TRUE(XmlStanzaReader::read(notOne).isNull());
    }
}
