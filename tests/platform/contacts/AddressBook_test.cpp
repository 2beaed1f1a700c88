/*
 * Imports vCard exports as the address book, reads the people back once access is given, and feeds
 * damaged or very long input straight to the parser. The path through the book is import, create,
 * access request, then the list of people; until access is authorized that list is empty, even
 * with a book in place. The access status and the configured file live outside the book object, so
 * tests set them before the step that reads them. The parser tests need neither a book nor access.
 */
#include "platform/contacts/AddressBook.h"
#include "platform/contacts/VCardReader.h"
#include "platform/foundation/DeploymentConfig.h"
#include "platform/foundation/PrivacyAccess.h"

#include "Sandbox.h"
#include "Ui.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

namespace {

// An export as phones and mail programs write it: CRLF, folded lines, a group prefix, escapes,
// vCard 2.1 quoted-printable UTF-8, a card without a name and one without a number.
const QByteArray kAddressBookExport =
    "BEGIN:VCARD\r\n"
    "VERSION:3.0\r\n"
    "N:张;三;;;\r\n"
    "FN:张三\r\n"
    "TEL;TYPE=CELL:138 0013 8000\r\n"
    "TEL;TYPE=WORK:029-8866-1234\r\n"
    "END:VCARD\r\n"
    "BEGIN:VCARD\r\n"
    "VERSION:2.1\r\n"
    "N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=E6=9D=8E;=E5=9B=9B;;;\r\n"
    "TEL;CELL:+86 139-1234-5678\r\n"
    "END:VCARD\r\n"
    "BEGIN:VCARD\r\n"
    "VERSION:3.0\r\n"
    "N:Appleseed;John;;;\r\n"
    "item1.TEL;type=pref:(555) 010-\r\n"
    " 9999\r\n"
    "NOTE:ignored\\, really\r\n"
    "END:VCARD\r\n"
    "BEGIN:VCARD\r\n"
    "VERSION:4.0\r\n"
    "TEL;VALUE=uri:tel:13700000000\r\n"
    "END:VCARD\r\n"
    "BEGIN:VCARD\r\n"
    "FN:Wang\\, Wu\r\n"
    "END:VCARD\r\n";

// Supplies the two steps the book tests repeat: putting an export on disk and waiting for the
// answer to an access request.
class AddressBookTest : public ::testing::Test {
protected:
    // Each call overwrites the same export.vcf, so a later call destroys the earlier export. The
    // file is closed when the function returns, which puts the content on disk before the caller
    // hands the path on.
    QString writeExport(const QByteArray &content) {
        const QString path = QDir(Sandbox::homePath()).filePath(QStringLiteral("export.vcf"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        return path;
    }
    // Runs one access request to its answer.
    std::pair<bool, QString> requestAccess(AddressBook &book) {
        // The optional tells "no answer yet" apart from a refusal, which a plain bool could not.
        // It must still be empty right after the call, as the callback may not run inside
        // requestAccess, and it is expected on the application's main thread.
        std::optional<std::pair<bool, QString>> answer;
        bool onMain = false;
        book.requestAccess([&](bool granted, const QString &error) {
            onMain = QThread::currentThread() == QCoreApplication::instance()->thread();
            answer = std::make_pair(granted, error);
        });
        EXPECT_FALSE(answer.has_value()) << "the answer comes later";
        EXPECT_TRUE(ui::waitFor([&] { return answer.has_value(); }));
        EXPECT_TRUE(onMain);
        // If the wait runs out, the fallback gives the caller a refusal with a text instead of
        // reading an empty optional.
        return answer.value_or(std::make_pair(false, QStringLiteral("no answer")));
    }
};

}  // namespace

TEST_F(AddressBookTest, AnImportedVCardIsReadBackInTheBooksOrder) {
    QString error;
    ASSERT_TRUE(AddressBook::importVCard(writeExport(kAddressBookExport), &error)) << error.toStdString();
    EXPECT_TRUE(QFile::exists(AddressBook::bookPath()));
    EXPECT_TRUE(AddressBook::bookPath().startsWith(Sandbox::homePath()));

    auto book = AddressBook::create(&error);
    ASSERT_TRUE(book);
    EXPECT_EQ(AddressBook::authorizationStatus(), PrivacyAccess::Status::NotDetermined);
    // The book file already exists here, so the empty list comes from the missing access and not
    // from missing data.
    EXPECT_TRUE(book->allPeople().isEmpty()) << "nothing is read before access is given";
    const auto [granted, answerError] = requestAccess(*book);
    EXPECT_TRUE(granted);
    EXPECT_TRUE(answerError.isEmpty());
    EXPECT_EQ(AddressBook::authorizationStatus(), PrivacyAccess::Status::Authorized);

    const QList<PhoneContact> people = book->allPeople();
    // Five cards give five people: a card lacking a name or a number still counts and keeps its
    // place in the order.
    ASSERT_EQ(people.size(), 5);
    EXPECT_EQ(people[0].compositeName, "张三");
    EXPECT_EQ(people[0].familyName, "张");
    // Numbers keep the spaces and dashes of the export; nothing is normalized on reading.
    EXPECT_EQ(people[0].phoneNumbers, (QStringList{"138 0013 8000", "029-8866-1234"}));
    EXPECT_EQ(people[0].firstPhoneNumber(), "138 0013 8000");
    EXPECT_EQ(people[1].compositeName, "李四") << "family name first for Chinese names";
    EXPECT_EQ(people[1].firstPhoneNumber(), "+86 139-1234-5678");
    EXPECT_EQ(people[2].compositeName, "John Appleseed");
    EXPECT_EQ(people[2].firstPhoneNumber(), "(555) 010-9999") << "a folded line joined";
    EXPECT_EQ(people[3].compositeName, "") << "a person without a name";
    // The card has the number as a URI, "tel:13700000000", and the scheme is taken off.
    EXPECT_EQ(people[3].firstPhoneNumber(), "13700000000");
    EXPECT_EQ(people[4].compositeName, "Wang, Wu");
    EXPECT_TRUE(people[4].phoneNumbers.isEmpty());
}

// A book over 16 MiB (photos make exports large) is read whole, not taken for an empty one: the
// cards around a photo of 17 MiB, a note written on one line of 100 KiB, and the people after them.
TEST_F(AddressBookTest, ABookOver16MiBIsReadWhole) {
    QByteArray large = kAddressBookExport;
    large += "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:赵六\r\nPHOTO;ENCODING=b;TYPE=JPEG:";
    const QByteArray photoLine = "\r\n " + QByteArray(74, 'A');
    // Each round adds 77 bytes: the line break, the space that marks a folded line, and 74
    // letters. Dividing by 76 gives 234549, plus 1 makes 234550 rounds or 18060350 bytes, which is
    // above the 17825792 of 17 MiB.
    for (int i = 0; i < 17 * 1024 * 1024 / 76 + 1; ++i) {
        large += photoLine;
    }
    large += "\r\nTEL:136 0000 0000\r\nEND:VCARD\r\n";
    large += "BEGIN:VCARD\r\nFN:钱七\r\nNOTE:" + QByteArray(100 * 1024, 'n') + "\r\nTEL:135 0000 0000\r\nEND:VCARD\r\n";
    ASSERT_GT(large.size(), 17 * 1024 * 1024);
    QString error;
    ASSERT_TRUE(AddressBook::importVCard(writeExport(large), &error)) << error.toStdString();
    // Equal sizes show that the import cut nothing off, so a person missing later would have been
    // lost in reading.
    EXPECT_EQ(QFileInfo(AddressBook::bookPath()).size(), large.size());
    large.clear();

    auto book = AddressBook::create(&error);
    ASSERT_TRUE(book);
    const auto [granted, answerError] = requestAccess(*book);
    EXPECT_TRUE(granted);
    EXPECT_TRUE(answerError.isEmpty()) << answerError.toStdString();
    const QList<PhoneContact> people = book->allPeople();
    // The five people of the small export plus the two added here. The numbers of the last two
    // stand after the photo and the long note, so finding them shows that reading went on
    // correctly behind both.
    ASSERT_EQ(people.size(), 7);
    EXPECT_EQ(people[0].compositeName, "张三");
    EXPECT_EQ(people[5].compositeName, "赵六");
    EXPECT_EQ(people[5].phoneNumbers, QStringList{"136 0000 0000"});
    EXPECT_EQ(people[6].compositeName, "钱七");
    EXPECT_EQ(people[6].phoneNumbers, QStringList{"135 0000 0000"});
}

TEST_F(AddressBookTest, RefusedAccessAnswersNoAndReadsNothing) {
    // With people in the book, the empty list further down can only be the result of the refusal.
    ASSERT_TRUE(AddressBook::importVCard(writeExport(kAddressBookExport)));
    DeploymentConfig::setValue("devContactsAccess", "denied");
    auto book = AddressBook::create();
    ASSERT_TRUE(book);
    const auto [granted, error] = requestAccess(*book);
    EXPECT_FALSE(granted);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(AddressBook::authorizationStatus(), PrivacyAccess::Status::Denied);
    EXPECT_TRUE(book->allPeople().isEmpty());
    // Changing the setting now must have no effect: the first request has fixed the status at
    // Denied, and a second one repeats that answer.
    DeploymentConfig::setValue("devContactsAccess", "authorized");
    EXPECT_FALSE(requestAccess(*book).first) << "the first answer stands";
}

// Sets the status to Authorized directly. With no import, create still succeeds and the list is
// empty. A file named in the configuration is then read without being imported, and by a new book
// that makes no access request of its own.
TEST_F(AddressBookTest, AConfiguredFileIsTheBookAndAnEmptyPlaceIsAnEmptyBook) {
    PrivacyAccess::setStatus(PrivacyAccess::kContacts, PrivacyAccess::Status::Authorized);
    auto book = AddressBook::create();
    ASSERT_TRUE(book);
    EXPECT_TRUE(requestAccess(*book).first);
    EXPECT_TRUE(book->allPeople().isEmpty());

    DeploymentConfig::setValue(AddressBook::kFileKey, writeExport(kAddressBookExport));
    auto configured = AddressBook::create();
    ASSERT_TRUE(configured);
    EXPECT_EQ(configured->allPeople().size(), 5);
}

TEST_F(AddressBookTest, BadFilesAreRefusedOnImportAndKeepTheBook) {
    ASSERT_TRUE(AddressBook::importVCard(writeExport(kAddressBookExport)));
    QString error;
    // This overwrites the export the good import came from. That five people are still found below
    // shows that the book is a copy of its own and that a refused import leaves it untouched.
    EXPECT_FALSE(AddressBook::importVCard(writeExport("not a card at all"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(AddressBook::importVCard(QStringLiteral("/nonexistent.vcf"), &error));
    PrivacyAccess::setStatus(PrivacyAccess::kContacts, PrivacyAccess::Status::Authorized);
    EXPECT_EQ(AddressBook::create()->allPeople().size(), 5) << "the earlier import stays";

    // Unlike a book that does not exist yet, which opens as an empty one, a path that leads to a
    // folder makes create return null and set the error.
    DeploymentConfig::setValue(AddressBook::kFileKey, Sandbox::homePath());
    EXPECT_FALSE(AddressBook::create(&error)) << "a folder is no readable book";
    EXPECT_FALSE(error.isEmpty());
}

TEST(VCardReaderTest, DamagedInputGivesWhatCanBeReadAndNeverCrashes) {
    // A card counts only when it has both BEGIN and END: the unfinished one gives nothing, and a
    // stray END is skipped. Lines without a colon and the broken escape "=Z" do not cost the card,
    // nor does a missing line break after the last END. The byte order mark is a literal of its
    // own because a hex escape takes in all hex digits that follow, and would swallow the "BE" of
    // BEGIN.
    const QList<QByteArray> inputs = {
        QByteArray(),
        "BEGIN:VCARD\nFN:Only begun",
        "END:VCARD\nBEGIN:VCARD\nFN:A\nTEL:1\nEND:VCARD\n",
        "BEGIN:VCARD\n:no name\n;;;\nTEL\nFN;ENCODING=QUOTED-PRINTABLE:=Z=41\nEND:VCARD",
        QByteArray(4096, '\0'),
        "\xEF\xBB\xBF" "BEGIN:VCARD\nN:;;;\nEND:VCARD",
    };
    // Expected people for each input at the same index, so an input added above needs its count
    // here.
    const QList<qsizetype> counts = {0, 0, 1, 1, 0, 1};
    for (int i = 0; i < inputs.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(VCardReader::parse(inputs[i]).size(), counts[i]);
    }
    EXPECT_EQ(VCardReader::parse(inputs[2]).first().firstPhoneNumber(), "1");
    EXPECT_TRUE(VCardReader::parse(QByteArray(17 * 1024 * 1024, 'x')).isEmpty()) << "one line of 17 MiB";
}

// A line is read in pieces; wherever a piece ends (just before the "\r", between "\r" and "\n",
// just after, or deep inside a long value), the line comes out whole and the next one starts at
// its own beginning. A quoted-printable line that breaks softly is joined across pieces too.
TEST(VCardReaderTest, LinesLongerThanAReadPieceComeOutWhole) {
    struct Case {
        int telLength;  // bytes of "TEL:…" before the line end
    };
    // The lengths lie around multiples of 4096. For a piece of that size starting with the line,
    // 4094 leaves room for both "\r" and "\n", 4095 puts the "\r" last and the "\n" into the next
    // piece, 4096 ends just before the "\r", and 4097 ends inside the value.
    const QList<Case> cases = {{4093}, {4094}, {4095}, {4096}, {4097}, {8191}, {8192}, {12290}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.telLength);
        // The four bytes of "TEL:" are part of the length, so 4096 means 4092 digits.
        const QByteArray digits(c.telLength - 4, '7');
        // The name and the folded number after the long line would come out wrong if the next line
        // began a byte early or late. The fold "1", " 2" must join to "12".
        const QByteArray card = "BEGIN:VCARD\r\nTEL:" + digits + "\r\nFN:甲\r\nTEL:1\r\n 2\r\nEND:VCARD\r\n";
        const QList<PhoneContact> people = VCardReader::parse(card);
        ASSERT_EQ(people.size(), 1);
        EXPECT_EQ(people[0].compositeName, "甲");
        ASSERT_EQ(people[0].phoneNumbers.size(), 2);
        EXPECT_EQ(people[0].phoneNumbers[0], QString(c.telLength - 4, QLatin1Char('7')));
        EXPECT_EQ(people[0].phoneNumbers[1], "12");
    }
    // The property name and 5000 letters put the soft break past byte 4096 of its line. The "="
    // before the line break is dropped, and the three escaped bytes after it decode as UTF-8 to
    // one character.
    const QByteArray softBreak = "BEGIN:VCARD\r\nFN;ENCODING=QUOTED-PRINTABLE:" + QByteArray(5000, 'a') +
                                 "=\r\n=E4=B9=99\r\nEND:VCARD\r\n";
    const QList<PhoneContact> people = VCardReader::parse(softBreak);
    ASSERT_EQ(people.size(), 1);
    EXPECT_EQ(people[0].compositeName, QString(5000, QLatin1Char('a')) + QStringLiteral("乙"));
}
