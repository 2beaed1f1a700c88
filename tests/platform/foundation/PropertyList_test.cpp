/*
 * Checks that property lists and keyed archives written to the documents folder read back equal,
 * that their bytes and object tables have the expected shape, and that unusable input reads as an
 * empty optional. Values usually go to disk through the library's own writers and come back
 * through its readers; a raw writer puts down bytes those writers would not produce. An archive is
 * itself a property list, so the archive tests open it with the plain reader and follow its
 * references through the object table.
 */
#include "platform/foundation/Container.h"
#include "platform/foundation/PropertyList.h"

#include <gtest/gtest.h>
#include <QDateTime>
#include <QFile>
#include <QTimeZone>

namespace {

QString docPath(const QString &name) {
    return Container::documentsFile(name);
}

// ASSERT_TRUE returns only from this helper, so a test carries on after a failed open, though it
// is marked as failed. The QFile closes at the end of the scope, which flushes the bytes before
// the caller reads them back.
void writeRaw(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Holds one entry for each kind of value the round trip covers. The integer needs more than 32
// bits, and the byte array is given its length, 9, because its first byte is NUL and would
// otherwise end it.
QVariantMap sampleValue() {
    return {
        {"text", QString("课程表 <&> \"quoted\"")},
        {"empty", QString("")},
        {"integer", qint64(-123456789012)},
        {"real", 3.141592653589793},
        {"yes", true},
        {"no", false},
        {"data", QByteArray("\x00\xff\x10 bytes", 9)},
        // Whole seconds: the XML form writes no fraction.
        {"date", QDateTime(QDate(2026, 9, 1), QTime(8, 30, 15), QTimeZone::utc())},
        {"list", QVariantList{qint64(1), QString("two"), QVariantList{}, QVariantMap{}}},
        {"nested", QVariantMap{{"switchs", qint64(1)}}},
    };
}

}  // namespace

class PropertyListFormats : public testing::TestWithParam<PropertyList::Format> {};

TEST_P(PropertyListFormats, EveryTypeSurvivesAFileRoundTrip) {
    const QString path = docPath("sample.plist");
    ASSERT_TRUE(PropertyList::writeFile(path, sampleValue(), GetParam()));

    const auto read = PropertyList::readFile(path);
    ASSERT_TRUE(read.has_value());
    // Comparing whole maps makes a lost or additional key fail as well as a changed value.
    EXPECT_EQ(read->toMap(), sampleValue());
}

INSTANTIATE_TEST_SUITE_P(XmlAndBinary, PropertyListFormats,
                         testing::Values(PropertyList::Format::Xml, PropertyList::Format::Binary),
                         [](const auto &info) {
                             // The returned text becomes the suffix of the test name, where
                             // GoogleTest accepts only letters, digits and underscores.
                             return info.param == PropertyList::Format::Xml ? "Xml" : "Binary";
                         });

TEST(PropertyList, ReadFileReadsEveryByteOfFilesOfAnySize) {
    // Sizes around the read buffers of the file layer: a value cut short would not parse or
    // would lose its tail.
    for (const int length : {0, 1, 4095, 16383, 16384, 16385, 70000}) {
        SCOPED_TRACE(length);
        const QString path = docPath("sized.plist");
        const QString text(length, QLatin1Char('z'));
        ASSERT_TRUE(PropertyList::writeFile(path, QVariantMap{{"text", text}, {"tail", qint64(7)}},
                                            PropertyList::Format::Xml));
        const auto read = PropertyList::readFile(path);
        ASSERT_TRUE(read.has_value());
        // Only the length of the text is compared, so a failure prints two numbers and not up to
        // 70,000 characters; the second key shows that the rest of the list came through too.
        EXPECT_EQ(read->toMap().value("text").toString().size(), length);
        EXPECT_EQ(read->toMap().value("tail").toLongLong(), 7);
    }
}

// Rewrites one path between two reads, also changing the format from binary to XML. A result
// remembered by path would still give 1, and since readFile is told no format it has to recognise
// each from the bytes.
TEST(PropertyList, ReadFileSeesTheFileAsItIsNow) {
    const QString path = docPath("changing.plist");
    ASSERT_TRUE(PropertyList::writeFile(path, QVariantMap{{"a", qint64(1)}}, PropertyList::Format::Binary));
    EXPECT_EQ(PropertyList::readFile(path)->toMap().value("a").toLongLong(), 1);
    writeRaw(path, PropertyList::toData(QVariantMap{{"a", qint64(2)}}, PropertyList::Format::Xml));
    EXPECT_EQ(PropertyList::readFile(path)->toMap().value("a").toLongLong(), 2);
}

TEST(PropertyList, FormatsAreTheStandardOnes) {
    EXPECT_TRUE(PropertyList::toData(sampleValue(), PropertyList::Format::Binary).startsWith("bplist00"));
    // A plain int is used here where the other values are qint64: it has to come out as an integer
    // element as well.
    const QByteArray xml = PropertyList::toData(QVariantMap{{"switchs", 1}}, PropertyList::Format::Xml);
    EXPECT_TRUE(xml.contains("<key>switchs</key>"));
    EXPECT_TRUE(xml.contains("<integer>1</integer>"));
}

TEST(PropertyList, ReadsTheBundledSwitchFile) {
    const auto value = PropertyList::readFile(Container::bundleFile("switch.plist"));
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(value->toMap().value("switchs").toLongLong(), 1);
}

TEST(PropertyList, DamagedOrMissingInputReadsAsNothing) {
    const QByteArray binary = PropertyList::toData(sampleValue(), PropertyList::Format::Binary);
    const QByteArray xml = PropertyList::toData(sampleValue(), PropertyList::Format::Xml);
    // The halved binary list loses the trailer at its end, without which the objects cannot be
    // located; the halved XML loses its closing tags; the last entry is a bare header with nothing
    // behind it.
    const QByteArray damaged[] = {
        QByteArray(),
        QByteArray("not a property list"),
        binary.left(binary.size() / 2),
        xml.left(xml.size() / 2),
        QByteArray("bplist00"),
    };
    for (const QByteArray &bytes : damaged) {
        SCOPED_TRACE(bytes.left(40).toStdString());
        EXPECT_FALSE(PropertyList::fromData(bytes).has_value());
    }
    // A missing file gives the same empty result as a damaged one, so callers cannot tell the two
    // apart from the return value.
    EXPECT_FALSE(PropertyList::readFile(docPath("missing.plist")).has_value());
}

// A NUL character inside a text is damage: the property-list library stops the whole process
// when it reads such a text, so it never gets to.
TEST(PropertyList, TextWithANulCharacterReadsAsNothing) {
    // A binary list of one ASCII string "a\0b" (object 0) and one UTF-16 string "\0" (object 1).
    QByteArray ascii("bplist00" "\x53" "a\x00" "b", 12);
    // The length is 8 bytes of header, 1 marker byte and 2 bytes of text, 11 in all. It is passed
    // explicitly because the constructor would otherwise stop at the first NUL.
    QByteArray utf16("bplist00" "\x61\x00\x00", 11);
    // Completes a list of a single object: a one-byte offset table saying that the object starts
    // at 8, right behind the header, then the 32-byte trailer. The bytes are taken by value, so
    // appending leaves the caller's array as it was. Trailer fields left at zero make object 0 the
    // root.
    const auto withTrailer = [](QByteArray bytes, int objectEnd) {
        const char offsetTable[] = {8};
        bytes.append(offsetTable, 1);
        QByteArray trailer(32, '\0');
        trailer[6] = 1;   // offset size
        trailer[7] = 1;   // object reference size
        trailer[15] = 1;  // one object
        // Position of the offset table, which directly follows the object: 12 for the ASCII list,
        // 11 for the UTF-16 one. The field is big-endian, so its last byte is enough for such
        // small numbers.
        trailer[31] = char(objectEnd);
        return bytes + trailer;
    };
    // Covers five ways a NUL can arrive: in each binary string encoding, as a decimal reference,
    // as a hexadecimal reference with leading zeros inside a key, and as a raw byte. The raw one
    // is appended as a char because a string literal would end there.
    const QByteArray damaged[] = {
        withTrailer(ascii, int(ascii.size())),
        withTrailer(utf16, int(utf16.size())),
        QByteArray("<?xml version=\"1.0\"?><plist version=\"1.0\"><string>a&#0;b</string></plist>"),
        QByteArray("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>a&#x000;</key><true/></dict></plist>"),
        QByteArray("<?xml version=\"1.0\"?><plist version=\"1.0\"><string>a") + '\0' + "b</string></plist>",
    };
    for (const QByteArray &bytes : damaged) {
        SCOPED_TRACE(bytes.toHex().toStdString());
        EXPECT_FALSE(PropertyList::fromData(bytes).has_value());
        const QString path = docPath("nul.archive");
        writeRaw(path, bytes);
        // The archive reader gets the same bytes through a file, as it must turn them down just as
        // the plain reader does.
        EXPECT_FALSE(KeyedArchive::unarchiveDictionary(path).has_value());
    }
    // The same lists without the NUL read as usual.
    QByteArray clean = ascii;
    // Index 10 is the NUL: the header takes 0 to 7, the marker 8 and the letter a 9. Replacing it
    // gives "axb", which shows that the hand-made trailer is valid and that the NUL alone caused
    // the refusal.
    clean[10] = 'x';
    EXPECT_EQ(PropertyList::fromData(withTrailer(clean, int(clean.size()))), QVariant(QStringLiteral("axb")));
    // A reference to another control character is still accepted, even one whose digits include a
    // zero.
    EXPECT_EQ(PropertyList::fromData("<?xml version=\"1.0\"?><plist version=\"1.0\"><string>a&#10;b</string></plist>"),
              QVariant(QStringLiteral("a\nb")));
}

TEST(PropertyList, FailedWriteKeepsTheOldFile) {
    const QString path = docPath("keep.plist");
    ASSERT_TRUE(PropertyList::writeFile(path, QVariantMap{{"a", 1}}));
    // An invalid QVariant has no property-list form, so the write has to fail without having
    // emptied or replaced the existing file.
    EXPECT_FALSE(PropertyList::writeFile(path, QVariant()));
    EXPECT_EQ(PropertyList::readFile(path)->toMap().value("a").toLongLong(), 1);
}

// ---- keyed archives

TEST(KeyedArchive, RecordRoundTripKeepsFieldsInOrder) {
    const QString path = docPath("user.archive");
    // The order is not alphabetical, so a reader that sorted the keys would fail the comparison.
    // An empty value and the literal text "(null)" must both come back as ordinary strings.
    const QList<QPair<QString, QString>> fields = {
        {"userId", "10086"}, {"userName", "韩梅梅"}, {"email", ""}, {"phone", "(null)"}};
    ASSERT_TRUE(KeyedArchive::archiveRecord(path, "QX_UserEntity", fields));

    QString className;
    const auto read = KeyedArchive::unarchiveRecord(path, &className);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, fields);
    EXPECT_EQ(className, "QX_UserEntity");
}

TEST(KeyedArchive, DictionaryRoundTrip) {
    const QString path = docPath("modules.archive");
    const QMap<QString, QString> dict{{"login", "http://a/"}, {"课程", "http://b/"}, {"empty", ""}};
    ASSERT_TRUE(KeyedArchive::archiveDictionary(path, dict));
    // An optional equals a plain map only when it holds a value, so this also checks that the read
    // succeeded.
    EXPECT_EQ(KeyedArchive::unarchiveDictionary(path), dict);

    // An empty dictionary is a present value with no entries, which callers must be able to tell
    // from a failed read.
    ASSERT_TRUE(KeyedArchive::archiveDictionary(path, {}));
    const auto empty = KeyedArchive::unarchiveDictionary(path);
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->isEmpty());
}

TEST(KeyedArchive, LargeDictionaryIsReadWhole) {
    // Larger than the file layer's read buffer: every entry comes back.
    const QString path = docPath("large.archive");
    QMap<QString, QString> dict;
    for (int i = 0; i < 800; ++i) {
        dict.insert(QStringLiteral("key%1").arg(i), QString(40, QLatin1Char('v')));
    }
    ASSERT_TRUE(KeyedArchive::archiveDictionary(path, dict));
    const auto read = KeyedArchive::unarchiveDictionary(path);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->size(), 800);
    EXPECT_EQ(read->value(QStringLiteral("key799")), QString(40, QLatin1Char('v')));
}

TEST(KeyedArchive, EmptyRootReadsAsNothing) {
    const QString path = docPath("logout.archive");
    ASSERT_TRUE(KeyedArchive::archiveRecord(path, "QX_UserEntity", {{"userId", "1"}}));
    // Overwrites a valid record, so a leftover of the earlier contents would show as a value. Both
    // readers then give nothing, unlike for an archived empty dictionary.
    ASSERT_TRUE(KeyedArchive::archiveEmptyRoot(path));
    EXPECT_FALSE(KeyedArchive::unarchiveRecord(path).has_value());
    EXPECT_FALSE(KeyedArchive::unarchiveDictionary(path).has_value());
}

TEST(KeyedArchive, DamagedOrMissingFileReadsAsNothing) {
    const QString path = docPath("damaged.archive");
    ASSERT_TRUE(KeyedArchive::archiveRecord(path, "QX_UserEntity", {{"userId", "1"}}));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray whole = file.readAll();
    file.close();

    // The root refers to object 7 while the table has only index 0, so the reader has to check the
    // range before it follows the reference.
    const QVariantMap rootOutOfRange{
        {"$archiver", "NSKeyedArchiver"},
        {"$top", QVariantMap{{"root", QVariant::fromValue(PlistUid{7})}}},
        {"$objects", QVariantList{"$null"}}};
    // The entries fail at different depths: the first two are broken as bytes, the third parses
    // but has none of the archive's keys, and the fourth has those keys but a root that leads
    // nowhere.
    const QByteArray damaged[] = {
        whole.left(whole.size() - 12),
        QByteArray("garbage"),
        PropertyList::toData(QVariantMap{{"userId", "1"}}),  // a property list, not an archive
        PropertyList::toData(rootOutOfRange, PropertyList::Format::Binary),
    };
    for (const QByteArray &bytes : damaged) {
        writeRaw(path, bytes);
        EXPECT_FALSE(KeyedArchive::unarchiveRecord(path).has_value());
        EXPECT_FALSE(KeyedArchive::unarchiveDictionary(path).has_value());
    }
    EXPECT_FALSE(KeyedArchive::unarchiveRecord(docPath("missing.archive")).has_value());
}

TEST(KeyedArchive, RecordIsWrittenInTheKeyedArchiverShape) {
    const QString path = docPath("shape.archive");
    ASSERT_TRUE(KeyedArchive::archiveRecord(path, "QX_UserEntity", {{"userName", "李雷"}}));
    const QVariantMap top = PropertyList::readFile(path)->toMap();

    EXPECT_EQ(top.value("$archiver").toString(), "NSKeyedArchiver");
    EXPECT_EQ(top.value("$version").toLongLong(), 100000);
    const PlistUid root = top.value("$top").toMap().value("root").value<PlistUid>();
    // Index 0 is taken by the "$null" placeholder, so the root record comes at 1.
    EXPECT_EQ(root.value, 1u);

    const QVariantList objects = top.value("$objects").toList();
    // The least a one-field record needs is the placeholder, the record, the field's text and the
    // class description.
    ASSERT_GE(objects.size(), 4);
    EXPECT_EQ(objects[0].toString(), "$null");
    const QVariantMap record = objects[1].toMap();
    const auto field = record.value("userName").value<PlistUid>().value;
    // A field holds an index into the object table and not the text itself. The range is asserted
    // first because indexing a QList outside its bounds is not allowed.
    ASSERT_LT(field, quint64(objects.size()));
    EXPECT_EQ(objects[int(field)].toString(), "李雷");
    const auto cls = record.value("$class").value<PlistUid>().value;
    ASSERT_LT(cls, quint64(objects.size()));
    EXPECT_EQ(objects[int(cls)].toMap().value("$classname").toString(), "QX_UserEntity");
    EXPECT_EQ(objects[int(cls)].toMap().value("$classes").toList(), QVariantList({"QX_UserEntity", "NSObject"}));
}

TEST(KeyedArchive, DictionaryIsWrittenInTheDictionaryShape) {
    const QString path = docPath("dict.archive");
    ASSERT_TRUE(KeyedArchive::archiveDictionary(path, {{"k", "v"}}));
    const QVariantList objects = PropertyList::readFile(path)->toMap().value("$objects").toList();
    // value() gives an invalid variant for an index outside the list, so a wrong shape ends in a
    // failed comparison and not in a bad access.
    const QVariantMap root = objects.value(1).toMap();
    // Keys and values are parallel lists of references: the entry at one position in the first
    // belongs to the entry at the same position in the second.
    const QVariantList keys = root.value("NS.keys").toList();
    const QVariantList values = root.value("NS.objects").toList();
    ASSERT_EQ(keys.size(), 1);
    ASSERT_EQ(values.size(), 1);
    EXPECT_EQ(objects.value(int(keys[0].value<PlistUid>().value)).toString(), "k");
    EXPECT_EQ(objects.value(int(values[0].value<PlistUid>().value)).toString(), "v");
    const QVariantMap cls = objects.value(int(root.value("$class").value<PlistUid>().value)).toMap();
    EXPECT_EQ(cls.value("$classes").toList(),
              QVariantList({"NSMutableDictionary", "NSDictionary", "NSObject"}));
}

TEST(KeyedArchive, ReadsTheXmlSpellingOfReferences) {
    // The XML form spells each UID as {"CF$UID": n}; an archive saved that way must read the same.
    const QString binaryPath = docPath("binary.archive");
    const QString xmlPath = docPath("xml.archive");
    const QList<QPair<QString, QString>> fields = {{"userId", "7"}, {"userName", "小明"}};
    ASSERT_TRUE(KeyedArchive::archiveRecord(binaryPath, "QX_UserEntity", fields));
    ASSERT_TRUE(PropertyList::writeFile(xmlPath, *PropertyList::readFile(binaryPath), PropertyList::Format::Xml));

    QFile xml(xmlPath);
    ASSERT_TRUE(xml.open(QIODevice::ReadOnly));
    // Makes sure the file really contains the XML spelling; without this the test could pass
    // without exercising it.
    ASSERT_TRUE(xml.readAll().contains("CF$UID"));
    EXPECT_EQ(KeyedArchive::unarchiveRecord(xmlPath), fields);
}
