// Writes the seeds of the fuzz corpora. The binary ones come from the app's own writers, so that
// they have exactly the shapes the app produces and reads: property lists and keyed archives,
// the settings store, WAV and AMR voice files, QR pictures, XMPP message stanzas;
// and the text seeds too (server replies, vCards, routes, message texts, download answers),
// written out here by hand, so that every seed has one source.
//
//     build-fuzz/fuzz/fuzz_make_seeds fuzz/corpus
//
// Files are named seed-*; other files in the corpus folders (regression inputs) are left alone.
#include "FuzzApp.h"

#include "core/QX_ModuleTable.h"
#include "core/QX_UserLoginEntity.h"
#include "im/QX_MessageFormat.h"
#include "platform/foundation/PropertyList.h"
#include "platform/im/xmpp/XmppMessageCodec.h"
#include "platform/media/AmrCodec.h"
#include "platform/media/WavFile.h"
#include "platform/qr/QRCodeGenerator.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <cmath>
#include <cstdio>

namespace {

// Writes the starting inputs of the fuzz targets, one folder per topic below this root, which main
// sets from its argument before it calls a seed function. Each seed ends in seedWrite, which
// creates the folder and stops the program if the file can't be written in full. Binary seeds are
// mostly produced by the app's encoders, some then altered byte by byte, while texts are literals.
// Small helpers such as seedReply and seedStanza put the framing around a body that its target
// expects. The seed functions share nothing but this root, so their order is free.
QString g_seedRoot;

// Topic "wav_reader" and name "voice.wav" give <root>/wav_reader/seed-voice.wav. An existing file
// of that name is replaced, so a second run refreshes the seeds, and two calls with the same topic
// and name would leave only the later one.
void seedWrite(const QString &topic, const QString &name, const QByteArray &bytes) {
    const QString folder = g_seedRoot + QLatin1Char('/') + topic;
    QDir().mkpath(folder);
    QFile file(folder + QStringLiteral("/seed-") + name);
    // The write is tried only after a successful open. Comparing its result with the full size
    // catches an error (-1) as well as a short write, while an empty array passes with 0 == 0.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
        std::exit(1);
    }
}

// Fetches what an app writer has put in the scratch folder, for writers that take a path and not a
// buffer. A file that can't be opened gives an empty array, which looks the same as an empty file.
QByteArray seedReadBack(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ---- property lists, keyed archives, settings ---------------------------------------------------

void seedPropertyLists(const QString &scratch) {
    // One entry for each kind of value, with a map nested in a list. The byte array needs its
    // explicit length 3: it begins with a zero byte, at which the constructor for C strings would
    // stop. The date is a fixed number of seconds, so it doesn't change from run to run.
    const QVariantMap sample{
        {QStringLiteral("text"), QStringLiteral("课程表")},
        {QStringLiteral("number"), qint64(42)},
        {QStringLiteral("real"), 2.5},
        {QStringLiteral("flag"), true},
        {QStringLiteral("data"), QByteArray("\x00\x01\x02", 3)},
        {QStringLiteral("date"), QDateTime::fromSecsSinceEpoch(1709424000)},
        {QStringLiteral("list"), QVariantList{QStringLiteral("a"), qint64(1), QVariantMap{{QStringLiteral("k"), QStringLiteral("v")}}}},
        {QStringLiteral("uid"), QVariant::fromValue(PlistUid{3})},
    };
    // The same map is written in both formats, so the XML and the binary reader start from equal
    // values.
    seedWrite(QStringLiteral("property_list"), QStringLiteral("values.xml.plist"),
              PropertyList::toData(sample, PropertyList::Format::Xml));
    seedWrite(QStringLiteral("property_list"), QStringLiteral("values.bin.plist"),
              PropertyList::toData(sample, PropertyList::Format::Binary));

    // The record goes through the app's own archive call and is then read back from the scratch
    // file, so the seed has the layout of a real sign-in file without that layout being repeated
    // here.
    QX_UserLoginEntity record;
    record.userId = QStringLiteral("12");
    record.name = QStringLiteral("林晓");
    record.portraitURL = QStringLiteral("http://img.example/12.png");
    record.acountNum = QStringLiteral("13800000000");
    record.passWord = QX_UserLoginEntity::hashPassword(QStringLiteral("123456"));
    const QString recordPath = scratch + QStringLiteral("/userLogin.plist");
    record.archive(recordPath);
    seedWrite(QStringLiteral("property_list"), QStringLiteral("userLogin.plist"), seedReadBack(recordPath));
    // Without the password: reading a record whose password is not hashed yet hashes it (a
    // deliberately slow key derivation), which would cost most inputs made from the seed above.
    record.passWord = QString();
    // All three states of the record use the same scratch path. Each has to be read back and
    // stored as a seed before the next archive call writes to that path.
    record.archive(recordPath);
    seedWrite(QStringLiteral("property_list"), QStringLiteral("userLogin-no-password.plist"), seedReadBack(recordPath));
    QX_UserLoginEntity::archiveSignedOut(recordPath);
    seedWrite(QStringLiteral("property_list"), QStringLiteral("userLogin-signed-out.plist"), seedReadBack(recordPath));

    // Two module names with their service addresses, written by the table's own writer and read
    // back from the scratch folder like the sign-in record.
    const QString tablePath = scratch + QStringLiteral("/modulesFile.plist");
    QX_ModuleTable::write({{QStringLiteral("lomira-schedule-mobile2"), QStringLiteral("http://127.0.0.1:8080/lomira-schedule-mobile2/")},
                           {QStringLiteral("lomira-chat-mobile2"), QStringLiteral("http://127.0.0.1:8080/lomira-chat-mobile2/")}},
                          tablePath);
    seedWrite(QStringLiteral("property_list"), QStringLiteral("modulesFile.plist"), seedReadBack(tablePath));

    seedWrite(QStringLiteral("property_list"), QStringLiteral("privacy.plist"),
              PropertyList::toData(QVariantMap{{QStringLiteral("location"), QStringLiteral("authorized")},
                                               {QStringLiteral("contacts"), QStringLiteral("denied")}},
                                   PropertyList::Format::Xml));

    // The values differ in kind on purpose: strings, lists, an integer, a real, a date and raw
    // bytes, so that reading the store meets more than text. The same map is written twice below,
    // once in each format.
    const QVariantMap settings{
        {QStringLiteral("cert"), QStringLiteral("c2VydmVyLWNlcnQ=")},
        {QStringLiteral("userName"), QStringLiteral("13800000000")},
        {QStringLiteral("welcome"), QStringLiteral("logined")},
        {QStringLiteral("Newguide"), QStringLiteral("guide")},
        {QStringLiteral("setMessage"), QVariantList{QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("1")}},
        {QStringLiteral("12images"), QVariantList{QStringLiteral("http://img.example/a.png")}},
        {QStringLiteral("loginType"), qint64(3)},
        {QStringLiteral("volume"), 0.75},
        {QStringLiteral("since"), QDateTime::fromSecsSinceEpoch(1709424000)},
        {QStringLiteral("blob"), QByteArray("blob")},
    };
    seedWrite(QStringLiteral("settings_store"), QStringLiteral("settings.plist"),
              PropertyList::toData(settings, PropertyList::Format::Binary));
    seedWrite(QStringLiteral("settings_store"), QStringLiteral("settings-xml.plist"),
              PropertyList::toData(settings, PropertyList::Format::Xml));
}

// ---- voice ------------------------------------------------------------------------------------

QByteArray seedTone(int sampleRate, int channels, int ms) {
    // Makes a 440 Hz sine as interleaved 16-bit little-endian samples. The frame count is a
    // whole-number division: 8000 Hz for 100 ms gives 8000 * 100 / 1000 = 800 frames, which is
    // 1600 bytes with one channel; 16000 Hz for 40 ms gives 640 frames, or 2560 bytes with two.
    QByteArray samples;
    const int frames = sampleRate * ms / 1000;
    for (int i = 0; i < frames; ++i) {
        // The product starts with the double M_PI, so i / sampleRate is not cut to a whole number.
        // The peak of 8000 lies well inside the 16-bit range, so the cast can't overflow.
        const auto value = qint16(8000 * std::sin(2 * M_PI * 440 * i / sampleRate));
        // Each channel gets the same value, one after the other within the frame, which is the
        // order WAV files use.
        for (int c = 0; c < channels; ++c) {
            char raw[2];
            // Writing the bytes explicitly keeps the samples little-endian on a machine of either
            // byte order.
            qToLittleEndian(value, raw);
            samples.append(raw, 2);
        }
    }
    return samples;
}

void seedVoice() {
    // The header is given the size of the samples in bytes, not in frames: 1600 for these 100 ms.
    // The samples also serve the extensible file and the AMR seeds further down.
    const PcmAudio voice{PcmFormat::voice(), seedTone(8000, 1, 100)};
    const QByteArray wav = WavFile::header(voice.format, quint32(voice.samples.size())) + voice.samples;
    seedWrite(QStringLiteral("wav_reader"), QStringLiteral("voice.wav"), wav);
    const PcmAudio stereo{{16000, 2}, seedTone(16000, 2, 40)};
    seedWrite(QStringLiteral("wav_reader"), QStringLiteral("stereo.wav"),
              WavFile::header(stereo.format, quint32(stereo.samples.size())) + stereo.samples);
    // A recorder that never closed its file: the sizes say nothing.
    QByteArray open = wav;
    // These offsets hold for a header with a 16-byte format chunk: 12 bytes of RIFF start, 8 of
    // chunk head and 16 of format put "data" at 36 and its size at 40. Offset 4 is the RIFF size.
    // A header of another layout would need other numbers here and in the cut at 36 below.
    qToLittleEndian<quint32>(0xFFFFFFFFu, open.data() + 4);
    qToLittleEndian<quint32>(0xFFFFFFFFu, open.data() + 40);
    seedWrite(QStringLiteral("wav_reader"), QStringLiteral("unclosed.wav"), open);
    // A LIST chunk before the data, and the extensible format header.
    QByteArray listed = wav.left(36) + QByteArray("LIST\x05\x00\x00\x00INFOx\x00", 14) + wav.mid(36);
    // The inserted chunk is 14 bytes: 4 for the name, 4 for the size, 5 of content and 1 of
    // padding. The odd size of 5 is deliberate, as RIFF chunks start at even offsets and a reader
    // has to step over the padding byte to find "data".
    seedWrite(QStringLiteral("wav_reader"), QStringLiteral("list-chunk.wav"), listed);
    // These 20 bytes are the RIFF start and the head of a format chunk of 0x28 = 40 bytes, the
    // size of the array below. The length is passed because the text contains zero bytes.
    QByteArray extensible("RIFF\x00\x00\x00\x00WAVEfmt \x28\x00\x00\x00", 20);
    QByteArray fmt(40, '\0');
    // 0xFFFE marks the extensible format. The fields after it must agree with each other: 1
    // channel of 16 bits makes 2 bytes per frame, and 8000 frames a second make 16000 bytes a
    // second.
    qToLittleEndian<quint16>(0xFFFE, fmt.data());
    qToLittleEndian<quint16>(1, fmt.data() + 2);
    qToLittleEndian<quint32>(8000, fmt.data() + 4);
    qToLittleEndian<quint32>(16000, fmt.data() + 8);
    qToLittleEndian<quint16>(2, fmt.data() + 12);
    qToLittleEndian<quint16>(16, fmt.data() + 14);
    // The extension is 22 bytes long, which with the 18 bytes up to here fills the 40. Its
    // valid-bits and channel-mask fields, at 18 and 20, stay zero.
    qToLittleEndian<quint16>(22, fmt.data() + 16);
    // The sub-format starts at offset 24, and its first two bytes carry the real format code, 1
    // for PCM. The other bytes of the identifier are left at zero.
    qToLittleEndian<quint16>(1, fmt.data() + 24);
    // The declared data size 0x10 = 16 matches the 16 bytes taken from the tone, which are 8
    // samples. Change both together.
    extensible += fmt + QByteArray("data\x10\x00\x00\x00", 8) + voice.samples.left(16);
    seedWrite(QStringLiteral("wav_reader"), QStringLiteral("extensible.wav"), extensible);

    // If the encoder returns nothing, both AMR seeds are left out and the run goes on with the
    // other topics.
    if (const auto amr = AmrCodec::encode(voice)) {
        seedWrite(QStringLiteral("amr_decoder"), QStringLiteral("voice.amr"), *amr);
        // The same speech with one frame of every kind an AMR-NB file may hold behind it (the
        // sizes of 3GPP TS 26.101; 9 to 14 make the file damaged).
        QByteArray mixed = *amr;
        // The index is the frame type and the value the number of bytes after the frame's head
        // byte. -1 marks the types that are skipped; 0 for type 15 still adds a frame, one that is
        // only a head byte.
        const int sizes[16] = {12, 13, 15, 17, 19, 20, 26, 31, 5, -1, -1, -1, -1, -1, -1, 0};
        for (int type = 0; type < 16; ++type) {
            if (sizes[type] < 0) {
                continue;
            }
            // The type sits from bit 3 upwards and 0x04 sets the quality bit. Type 7 gives 7 << 3
            // = 0x38, with the bit 0x3C, followed by its 31 bytes of content.
            mixed.append(char(type << 3 | 0x04));
            // The filler depends on the type, for example 0x5A + 7 = 0x61, so that the frames can
            // be told apart in a hex dump.
            mixed.append(QByteArray(sizes[type], char(0x5A + type)));
        }
        seedWrite(QStringLiteral("amr_decoder"), QStringLiteral("every-frame-type.amr"), mixed);
    }
}

// ---- QR pictures ------------------------------------------------------------------------------

void seedQr() {
    // The picture is saved through a buffer straight into the byte array, so no scratch file is
    // needed.
    const QImage code = QRCodeGenerator::image(QStringLiteral("http://brevanto.example/u/12"), 90, 2);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    code.save(&buffer, "PNG");
    // The leading zero byte is the form byte that announces an encoded picture, as against the raw
    // rows written below with form byte 1.
    seedWrite(QStringLiteral("qr_image"), QStringLiteral("code.png"), QByteArray(1, '\0') + png);
    // The same code as raw grey rows (form byte 1, then width - 1).
    const QImage grey = QRCodeGenerator::image(QStringLiteral("12"), 64, 1).convertToFormat(QImage::Format_Grayscale8);
    // Storing the width less one lets a single byte cover the widths 1 to 256: 64 is stored as 63.
    // The height isn't stored.
    QByteArray raw(1, '\x01');
    raw.append(char(grey.width() - 1));
    for (int y = 0; y < grey.height(); ++y) {
        // Rows are copied one at a time because QImage pads its scan lines to a multiple of 4
        // bytes. Copying the whole buffer would put the padding between the rows whenever the
        // width isn't such a multiple.
        raw.append(reinterpret_cast<const char *>(grey.constScanLine(y)), grey.width());
    }
    seedWrite(QStringLiteral("qr_image"), QStringLiteral("code.grey"), raw);
}

// ---- XMPP message stanzas ---------------------------------------------------------------------

void seedStanza(const QString &name, const EMMessagePtr &message, bool groupChat, const QString &from,
                const QString &extra = {}) {
    // Encodes the message as the app would send it, to a circle's room or to a single user's
    // address depending on groupChat. The sender is added afterwards, which turns the outgoing
    // stanza into one that reads as received.
    XmlElement stanza = XmppMessageCodec::encode(
        *message, {groupChat ? QStringLiteral("7001@circles.im.brevanto.local") : QStringLiteral("100012@im.brevanto.local"),
                   groupChat});
    stanza.setAttr(QStringLiteral("from"), from);
    QByteArray xml = stanza.toXml();
    // The extra XML becomes the last child of the stanza. The last closing tag is searched for, so
    // that text placed earlier can't be taken for the end. A stanza passed with extra content must
    // have that tag, which the text body of the one caller doing so ensures.
    if (!extra.isEmpty()) {
        xml.insert(xml.lastIndexOf("</message>"), extra.toUtf8());
    }
    // The same stanzas feed the hub's incoming road.
    seedWrite(QStringLiteral("xmpp_message"), name + QStringLiteral(".xml"), xml);
    seedWrite(QStringLiteral("hub_incoming"), name + QStringLiteral(".xml"), xml);
}

void seedXmpp() {
    // The address includes the resource after the slash, as a stanza from a connected client does.
    // The system account's seeds below use an address without one.
    const QString friendJid = QStringLiteral("100034@im.brevanto.local/brevanto");
    // Most of the one-to-one seeds share this extension. Those that need more keys copy it first
    // and leave this map as it is.
    const QVariantMap single = QX_MessageFormat::singleExtension(QStringLiteral("34"), QStringLiteral("王芳"),
                                                                 QStringLiteral("http://img.example/34.png"),
                                                                 QStringLiteral("12"));
    const QVariantMap circle = QX_MessageFormat::circleExtension(
        QStringLiteral("34"), QStringLiteral("王芳"), QStringLiteral("http://img.example/34.png"), QStringLiteral("7001"),
        QStringLiteral("芳"), QStringLiteral("http://img.example/c.png"), QStringLiteral("数学小组"));
    // Takes any of the body types by way of EMMessageBody and sets a fixed id, so each seed keeps
    // its own, m1 to m16, from run to run. The sender given here is the same for all; the one a
    // reader finds in the stanza's address comes from seedStanza's from argument.
    const auto make = [](EMMessageBody body, const QVariantMap &ext, const QString &id) {
        auto m = EMMessage::create(QStringLiteral("100012"), QStringLiteral("100034"), QStringLiteral("100012"),
                                   std::move(body), ext);
        m->messageId = id;
        return m;
    };
    seedStanza(QStringLiteral("text"), make(EMTextMessageBody{QStringLiteral("你好")}, single, QStringLiteral("m1")),
               false, friendJid);
    seedStanza(QStringLiteral("card"),
               make(EMTextMessageBody{QX_MessageFormat::friendCardText(QStringLiteral("56"), QStringLiteral("http://img.example/56.png"),
                                                                       QStringLiteral("李雷"))},
                    single, QStringLiteral("m2")),
               false, friendJid);
    // The link entry goes into a copy, because the plain extension is still used by the seeds that
    // follow. The value is a list of entries, here with just one.
    QVariantMap rich = single;
    rich.insert(QX_MessageFormat::kFmt,
                QVariantList{QX_MessageFormat::richLinkEntry(QStringLiteral("招聘"), QStringLiteral("http://img.example/j.png"),
                                                             QStringLiteral("前端开发"),
                                                             QStringLiteral("app://JobDetail#QX_JobDetailController?jobId=77&companyId=5"))});
    seedStanza(QStringLiteral("rich-link"), make(EMTextMessageBody{QX_MessageFormat::kRichLinkNotice}, rich, QStringLiteral("m3")),
               false, QStringLiteral("100000@im.brevanto.local"));
    seedStanza(QStringLiteral("circle-text"), make(EMTextMessageBody{QStringLiteral("大家好")}, circle, QStringLiteral("m4")), true,
               QStringLiteral("7001@circles.im.brevanto.local/100034"));
    // The media bodies carry only names, remote addresses and measures. No file is opened or
    // uploaded to make these seeds.
    EMImageMessageBody image;
    image.displayName = QStringLiteral("photo.jpg");
    image.remotePath = QStringLiteral("http://files.example/p.jpg");
    image.thumbnailRemotePath = QStringLiteral("http://files.example/p-thumb.jpg");
    image.fileLength = 2048;
    image.size = QSize(640, 480);
    seedStanza(QStringLiteral("image"), make(image, single, QStringLiteral("m5")), false, friendJid);
    EMVoiceMessageBody voice;
    voice.displayName = QStringLiteral("voice.amr");
    voice.remotePath = QStringLiteral("http://files.example/v.amr");
    voice.duration = 3;
    seedStanza(QStringLiteral("voice"), make(voice, single, QStringLiteral("m6")), false, friendJid);
    EMVideoMessageBody video;
    video.displayName = QStringLiteral("clip.mp4");
    video.remotePath = QStringLiteral("http://files.example/c.mp4");
    video.duration = 12;
    seedStanza(QStringLiteral("video"), make(video, single, QStringLiteral("m7")), false, friendJid);
    EMFileMessageBody file;
    // Spaces, brackets and Chinese characters in the name make the seed cover escaping as well as
    // plain names.
    file.displayName = QStringLiteral("课件 (1).pdf");
    file.remotePath = QStringLiteral("http://files.example/f.pdf");
    file.fileLength = 123456;
    seedStanza(QStringLiteral("file"), make(file, single, QStringLiteral("m8")), false, friendJid);
    seedStanza(QStringLiteral("location"),
               make(EMLocationMessageBody{31.2304, 121.4737, QStringLiteral("上海市")}, single, QStringLiteral("m9")), false,
               friendJid);
    seedStanza(QStringLiteral("command"), make(EMCmdMessageBody{QStringLiteral("REVOKE_FLAG")}, single, QStringLiteral("m10")),
               false, friendJid);
    // This is the one stanza with extra XML: a delay element holding the original time of sending.
    // Its stamp has milliseconds, so the fraction of a second is part of what the reader has to
    // parse.
    seedStanza(QStringLiteral("delayed"), make(EMTextMessageBody{QStringLiteral("迟到的消息")}, single, QStringLiteral("m11")),
               false, friendJid,
               QStringLiteral("<delay xmlns=\"urn:xmpp:delay\" from=\"im.brevanto.local\" stamp=\"2024-03-04T08:30:00.123Z\"/>"));
    const QString notice = QX_MessageFormat::kNoticeTag +
                           QStringLiteral(";{\"msgType\":\"removeUser\",\"msg\":\"你已被移出圈子\"}");
    // The circle is JSON inside a string, not a nested map, so a reader has to parse it a second
    // time. The other entry is a list of fields parted by semicolons. The two name different
    // circles, 7001 and 7002.
    QVariantMap noticeExt{{QStringLiteral("groupInfo"), QStringLiteral("7001;x;y;7001;数学小组")},
                          {QStringLiteral("circle"), QStringLiteral("{\"easemobGroupId\":\"7002\",\"groupId\":\"9\",\"groupName\":\"物理\",\"masterUserId\":\"34\"}")}};
    seedStanza(QStringLiteral("system-notice"), make(EMTextMessageBody{notice}, noticeExt, QStringLiteral("m12")), false,
               QStringLiteral("100000@im.brevanto.local"));

    // Commands the hub reads first: the sender takes back its message "m0"; the system account
    // calls the roll; someone else tries to take back a message that is not theirs.
    QVariantMap revoke = single;
    // No seed here has the id m0, so the command refers to a message that these stanzas don't
    // contain. The same map serves the next seed, where only the sender differs: 100026 in place
    // of 100034.
    revoke.insert(QStringLiteral("msgId"), QStringLiteral("m0"));
    seedStanza(QStringLiteral("revoke"), make(EMCmdMessageBody{QX_MessageFormat::kRevokeTag}, revoke, QStringLiteral("m13")),
               false, friendJid);
    seedStanza(QStringLiteral("revoke-by-another"),
               make(EMCmdMessageBody{QX_MessageFormat::kRevokeTag}, revoke, QStringLiteral("m14")), false,
               QStringLiteral("100026@im.brevanto.local/brevanto"));
    // This command has its whole content in the JSON of the action text, and its extension is
    // empty.
    seedStanza(QStringLiteral("roll-call"),
               make(EMCmdMessageBody{QStringLiteral("{\"msg\":\"摇一摇点名\",\"uuid\":\"u-1\"}")}, {}, QStringLiteral("m15")),
               false, QStringLiteral("100000@im.brevanto.local"));
    // The circle's owner renames it in passing.
    const QVariantMap renamed = QX_MessageFormat::circleExtension(
        QStringLiteral("25"), QStringLiteral("王芳"), QStringLiteral("http://img.example/25.png"), QStringLiteral("7001"),
        QStringLiteral("芳"), QStringLiteral("http://img.example/c2.png"), QStringLiteral("数学竞赛小组"));
    // The circle id 7001 is the same as in the circle-text seed, while the circle's name, its
    // picture and the sender differ. Keep the ids equal, or it would be a message of another
    // circle and no longer a rename.
    seedStanza(QStringLiteral("circle-rename"), make(EMTextMessageBody{QStringLiteral("改个名")}, renamed, QStringLiteral("m16")),
               true, QStringLiteral("7001@circles.im.brevanto.local/100025"));
}


// ---- server replies ---------------------------------------------------------------------------

// A service target's input: the operation, the kind of answer (4: a plain 200 JSON reply), the body.
void seedReply(const QString &topic, int operation, const QString &name, const char *json) {
    // Operation 11 with a JSON body gives the bytes 0x0B, 0x04 and then the text. The casts to
    // char make each number one byte, so an operation has to stay below 256. The number must match
    // the operation's place in the target, so a change of order there has to be followed in the
    // calls below.
    QByteArray input;
    input.append(char(operation));
    input.append(char(4));
    input.append(json);
    seedWrite(topic, name + QStringLiteral(".json"), input);
}

// The first two events overlap, 08:00 to 09:40 and 09:00 to 10:00, and the third lasts all day.
// The stamps are milliseconds: 1709510400000 is 08:00 on 2024-03-04 in UTC+8, and 6000000 later,
// 100 minutes, is 09:40. The later events leave out several fields, and the last gives its
// accountId as a number instead of text.
const char *const kSeedWeek = R"({"status":1,"msg":"成功","data":[
{"eventId":"501","eventTimeId":"9001","eventName":"高等数学","eventType":"2","color":"#3A8EE6","runDate":"2024-03-04",
 "beginTime":"08:00","endTime":"09:40","isAllDay":"0","eventPlace":"教学楼A101","eventUnit":"数学学院","realName":"张老师",
 "remindWay":"15","beginDate":"2024-02-26 08:00:00","endDate":"2024-06-30 09:40:00","cycleValue":"1,3","accountId":"34",
 "isSystem":"0","begingStamp":"1709510400000","endStamp":"1709516400000"},
{"eventId":"502","eventTimeId":"9002","eventName":"小组讨论","eventType":"4","color":"#E6A23C","runDate":"2024-03-04",
 "beginTime":"09:00","endTime":"10:00","isAllDay":"0","remindWay":"0","accountId":"12"},
{"eventId":"503","eventTimeId":"9003","eventName":"运动会","eventType":"4","runDate":"2024-03-06","isAllDay":"1",
 "beginTime":"00:00","endTime":"23:59","remindWay":"60","accountId":12}]})";

// The status is text here, while the week has a number. The event has two times: one repeats
// within a long span on the days "1,3", the other is all day, begins and ends on one date and
// lists all seven days. The second also leaves out the ids that the first repeats.
const char *const kSeedEvent = R"({"status":"1","data":{"accountId":"12","accountName":"林晓","eventName":"高等数学",
"eventId":"501","eventType":"2","color":"#3A8EE6","eventUnit":"数学学院","remindWay":"15","remark":"带计算器","isPublic":"1",
"eventTimeEntity":[{"accountId":"12","eventTimeId":"9001","eventId":"501","isAllDay":"0","eventPlace":"教学楼A101",
"beginDate":"2024-02-26 08:00:00","endDate":"2024-06-30 09:40:00","cycleValue":"1,3"},
{"eventTimeId":"9002","isAllDay":"1","eventPlace":"操场","beginDate":"2024-03-06 00:00:00","endDate":"2024-03-06 23:59:00",
"cycleValue":"0,1,2,3,4,5,6"}]}})";

void seedServiceReplies() {
    // The envelope alone, in its shapes.
    const QString envelope = QStringLiteral("reply_envelope");
    // Writes the JSON without the two leading bytes that seedReply adds, since this target's input
    // is the envelope itself.
    const auto plain = [&envelope](const QString &name, const char *json) {
        seedWrite(envelope, name + QStringLiteral(".json"), QByteArray(json));
    };
    plain(QStringLiteral("week"), kSeedWeek);
    plain(QStringLiteral("event"), kSeedEvent);
    plain(QStringLiteral("refused"), R"({"status":0,"msg":"用户不存在"})");
    // A status with a leading space and a plus sign, a number as the message and null as the data:
    // each field has a kind or form that the usual replies don't use.
    plain(QStringLiteral("status-text"), R"({"status":" +1","msg":12,"data":null})");
    // The status is a real number in exponent form, 1.0e3 = 1000, and the message is a boolean.
    plain(QStringLiteral("status-real"), R"({"status":1.0e3,"msg":true,"data":"x"})");
    // Ids and counts appear both as numbers and as text within one reply, and the list holds a
    // person next to a circle.
    plain(QStringLiteral("list-page"), R"({"status":1,"data":{"list":[{"userId":"34","name":"王芳","sex":1,"isFriends":"1"},
{"circleId":7001,"circleName":"数学小组","cnt":"12","isEventCircle":"1"}],"page":{"pageNo":1,"pageSize":20,"totalCount":"41"}}})");
    // Besides a complete module the list has one without an address, one without a symbol and a
    // bare number, so reading it has to cope with each entry on its own.
    plain(QStringLiteral("login"), R"({"status":1,"data":{"userId":"12","name":"林晓","portraitURL":"http://img.example/12.png",
"cert":"c2VydmVyLWNlcnQ=","modules":[{"symbol":"lomira-schedule-mobile2","apiUrl":"http://127.0.0.1:8080/lomira-schedule-mobile2/"},
{"symbol":"lomira-chat-mobile2"},{"apiUrl":"x"},3]}})");
    // The outermost value is a list, not an object, although the object inside it looks like a
    // normal reply.
    plain(QStringLiteral("array"), R"([{"status":1}])");

    // Account.
    const QString account = QStringLiteral("account_replies");
    seedReply(account, 0, QStringLiteral("login"), R"({"status":1,"msg":"登录成功","data":{"userId":"12","name":"林晓",
"portraitURL":"http://img.example/12.png","cert":"c2VydmVyLWNlcnQ=","modules":[
{"symbol":"lomira-schedule-mobile2","apiUrl":"http://127.0.0.1:8080/lomira-schedule-mobile2/"},
{"symbol":"lomira-chat-mobile2","apiUrl":"http://127.0.0.1:8080/lomira-chat-mobile2/"},
{"symbol":"lomira-personal-mobile2","apiUrl":"http://127.0.0.1:8080/lomira-personal-mobile2/"}]}})");
    seedReply(account, 0, QStringLiteral("login-refused"), R"({"status":2,"msg":"密码错误"})");
    seedReply(account, 1, QStringLiteral("code"), R"({"status":1,"data":{"code":"4821","encryptStr":"a1b2c3"}})");
    seedReply(account, 2, QStringLiteral("validate"), R"({"status":"1","data":{"userId":12,"encryptStr":"a1b2c3"}})");
    seedReply(account, 3, QStringLiteral("register"), R"({"status":1,"msg":"注册成功"})");
    // The counterpart of the "code" seed with other kinds: the code is a number and the second
    // value is null.
    seedReply(account, 5, QStringLiteral("settings-code"), R"({"status":1,"data":{"code":4821,"encryptStr":null}})");
    seedReply(account, 6, QStringLiteral("new-number"), R"({"status":1,"msg":"修改成功"})");

    // Schedule.
    const QString schedule = QStringLiteral("schedule_replies");
    seedReply(schedule, 0, QStringLiteral("week"), kSeedWeek);
    // An empty string stands where the week normally has its list of events.
    seedReply(schedule, 0, QStringLiteral("week-empty"), R"({"status":1,"data":""})");
    seedReply(schedule, 1, QStringLiteral("courses"), R"({"status":1,"data":{"list":[{"eventId":"601","eventName":"线性代数",
"eventUnit":"数学学院","realName":"李老师","isApply":"0"}],"page":{"pageNo":1}}})");
    seedReply(schedule, 2, QStringLiteral("apply"), R"({"status":0,"msg":"已申请"})");
    seedReply(schedule, 3, QStringLiteral("position"), R"({"status":1})");

    // Event editor.
    const QString editor = QStringLiteral("event_editor_replies");
    seedReply(editor, 0, QStringLiteral("event"), kSeedEvent);
    seedReply(editor, 1, QStringLiteral("period"), R"({"status":1,"data":{"eventType":"1","endTime":"09:40","realName":"张老师",
"begingStamp":"1709510400000","endStamp":"1709516400000","isSystem":"0","runDate":"2024-03-04","easemobGroupId":"7001",
"eventTimeId":"9001","eventId":"501","eventName":"高等数学","circleId":"88","color":"#3A8EE6","isAllDay":"0",
"eventPlace":"教学楼A101","cycleValue":"1,3","beginDate":"2024-02-26","endDate":"2024-06-30","accountId":"34",
"beginTime":"08:00","eventUnit":"数学学院"}})");
    // After a complete unit come one whose name is null and a bare number in place of an object.
    seedReply(editor, 2, QStringLiteral("units"), R"({"status":1,"data":[{"school":"数学学院","statusId":"1"},{"school":null},5]})");
    seedReply(editor, 3, QStringLiteral("save"), R"({"status":1,"msg":"保存成功"})");
    // This reply has no status at all, only a message.
    seedReply(editor, 4, QStringLiteral("delete"), R"({"msg":"删除失败"})");

    // Member centre.
    const QString members = QStringLiteral("member_centre_replies");
    seedReply(members, 0, QStringLiteral("groups"), R"({"status":1,"data":[{"groupId":"31","schoolName":"数学学院",
"groupName":"一班","groupCnt":"30"}]})");
    seedReply(members, 1, QStringLiteral("members"), R"({"status":1,"data":[{"accountId":"34","headPortrait":"http://img.example/34.png",
"realName":"王芳","studentNo":"2021001","className":"一班","eventRosterId":"77"}]})");
    // The page stands beside the data here, whereas the schedule's course list has it inside the
    // data.
    seedReply(members, 3, QStringLiteral("search"), R"({"status":1,"data":{"list":[{"accountId":"56","realName":"李雷"}]},
"page":{"pageNo":"1","pageSize":"20","totalCount":"21"}})");
    seedReply(members, 5, QStringLiteral("add"), R"({"status":1,"msg":"添加成功"})");
    seedReply(members, 11, QStringLiteral("roll-call"), R"({"status":1,"registerCnt":"28","page":{"pageNo":1},
"data":{"normalCnt":"25","absenceCnt":"3","beginDate":"2024-03-04 08:05:00","list":[{"eventRosterId":"77",
"studentName":"王芳","studentNo":"2021001","headPortrait":"http://img.example/34.png","groupName":"一班","isRegister":"1",
"attenceId":"501"}]}})");
    seedReply(members, 13, QStringLiteral("notices"), R"({"status":1,"data":[{"eventNoticeId":"3","noticeContent":"明天停课",
"createTime":"2024-03-04 10:00:00"}]})");
    seedReply(members, 14, QStringLiteral("scores"), R"({"status":1,"data":{"list":[{"realName":"王芳","aCnt":"3"}]}})");
    seedReply(members, 15, QStringLiteral("history"), R"({"status":1,"data":[{"checkDate":"2024-03-04","weeks":"1",
"eventId":"501","eventTimeId":"9001","aCnt":"2"}]})");

    // Chat services.
    const QString chat = QStringLiteral("chat_services_replies");
    const char *person = R"({"status":1,"data":{"userId":"34","isVerify":"1","userName":"13800000001","name":"王芳",
"imager":"http://img.example/34.png","isFriends":"1","signature":"你好","remarkName":"芳","school":"数学学院",
"realName":"王芳","stickTime":"","queryNum":"100034","shield":"0","blacklist":"0","sex":"1","disturb":"0","stick":"0"}})";
    seedReply(chat, 0, QStringLiteral("friend"), person);
    // The second id, 9223372036854775807, is the largest signed 64-bit number; adding one to it
    // would overflow. The same person has an empty name and only a real name.
    seedReply(chat, 14, QStringLiteral("find-by-number"), R"({"status":1,"data":[{"userId":"56","name":"李雷","sex":"0"},
{"userId":"9223372036854775807","name":"","realName":"长号"}]})");
    seedReply(chat, 5, QStringLiteral("circle"), R"({"status":1,"data":[{"circleId":"7001","circleName":"数学小组",
"circleIcon":"http://img.example/c.png","easemobGroupId":"7001","cnt":"12","isEventCircle":"0","groupType":"1",
"oldUserId":"12"}]})");
    seedReply(chat, 8, QStringLiteral("circle-members"), R"({"status":1,"data":[{"userId":"34","realName":"王芳",
"circleNick":"芳","imager":"http://img.example/34.png","groupType":"0","idType":"1","isFriends":"1","sno":"2021001"}]})");
    seedReply(chat, 9, QStringLiteral("request"), R"({"status":1,"msg":"已发送"})");
    seedReply(chat, 16, QStringLiteral("shield"), R"({"status":1,"msg":"ok"})");
    seedReply(chat, 19, QStringLiteral("name-search"), R"({"status":1,"data":[{"userId":"34","name":"王芳"}],"pageCount":"3"})");
    seedReply(chat, 20, QStringLiteral("phone-contacts"), R"({"status":1,"data":[{"userId":"34","userName":"13800000000",
"name":"王芳"},{"userId":"35","userName":"13800000001","name":"Ann"}]})");
    seedReply(chat, 21, QStringLiteral("privacy"), R"({"status":1,"data":{"newMessage":"1","textingMsg":"0","unfamiliarMsg":1}})");
    seedReply(chat, 22, QStringLiteral("privacy-change"), R"({"status":1,"data":{"newMessage":0,"textingMsg":"1"}})");
    seedReply(chat, 23, QStringLiteral("black-list"), R"({"status":1,"data":[{"userId":"77","name":"骚扰者","blacklist":"1"}]})");

    // Address data.
    const QString address = QStringLiteral("address_data_replies");
    // User 34 occurs twice with different names. The others bring a name in Latin letters and an
    // empty name with a nickname that starts with an emoji, a character outside the 16-bit range.
    seedReply(address, 0, QStringLiteral("user-book"), R"({"status":1,"data":[{"userId":"34","name":"王芳","realName":"王芳",
"imager":"http://img.example/34.png","isFriends":"1","blacklist":"0","remarkName":"芳"},{"userId":"56","name":"Li Lei",
"isFriends":"0"},{"userId":"78","name":"","nickName":"😀笑"},{"userId":"34","name":"王芳二"}]})");
    // The second circle has no chat group id, and the first gives its member count as a number.
    seedReply(address, 1, QStringLiteral("circles"), R"({"status":1,"data":[{"circleId":"7001","circleName":"数学小组",
"easemobGroupId":"7001","cnt":3},{"circleId":"7002","circleName":"没有群号"}]})");
    seedReply(address, 2, QStringLiteral("shields"), R"({"status":1,"data":[{"userId":"34","isShield":"1","name":"王芳",
"imager":"http://img.example/34.png"}]})");
}

// The trade release service's replies (trade_release_replies).
void seedTradeReleaseReplies() {
    const QString release = QStringLiteral("trade_release_replies");
    seedReply(release, 0, QStringLiteral("upload"), R"({"status":1,"msg":"http://127.0.0.1:8080/lomira-file-common/upload/trade/image/20260309/1/a.jpg"})");
    seedReply(release, 0, QStringLiteral("upload-refused"), R"({"status":"0","msg":"上传失败"})");
    // The latitude is a number and the longitude text; the buy-load seed has them the other way
    // round. The picture list mixes ids as text and as number, an entry that is only a string and
    // one whose path is null.
    seedReply(release, 1, QStringLiteral("sell-load"), R"({"status":1,"data":{"sellId":"77","commodityName":"自行车",
"price":"120","commodityCategory":"2","quality":"8成新","school":"西北大学","address":"太白北路229号","introduce":"骑了一年",
"place":"西安市","latitude":34.1,"longitude":"108.9","cimmodityImgList":[{"filePath":"http://h/upload/a.jpg","imgId":"501"},
{"filePath":"http://h/files/b.jpg","imgId":502,"index":7},"x",{"filePath":null}]}})");
    seedReply(release, 1, QStringLiteral("sell-load-refused"), R"({"status":0,"msg":"无此商品","data":[]})");
    // The status is missing although the data is complete, and the price is a number where the
    // sell-load seed has text.
    seedReply(release, 2, QStringLiteral("buy-load"), R"({"data":{"buyId":"9","commodityName":"台灯","price":35,
"commodityCategory":"4","school":"西北大学","address":"太白北路229号","place":"西安市","commodityDetails":"要护眼的",
"latitude":"34.1","longitude":108.9}})");
    // This reply is built differently from the others: status 0 comes with results, and the names
    // are "message" and "results" instead of "msg" and "data". The second place has text for its
    // latitude and no longitude, and the last entry is null.
    seedReply(release, 3, QStringLiteral("places"), R"({"status":0,"message":"ok","total":"24","results":[
{"name":"西安交通大学-主楼","address":"咸宁西路28号","location":{"lat":34.2466,"lng":108.9836},"uid":"xjtu-0","detail":1},
{"name":"东门","location":{"lat":"x"}},null]})");
    seedReply(release, 3, QStringLiteral("places-none"), R"({"status":0,"total":0})");
    seedReply(release, 4, QStringLiteral("saved"), R"({"status":1,"msg":"发布成功"})");
    seedReply(release, 5, QStringLiteral("refused"), R"({"status":"0","msg":"修改失败"})");
    seedReply(release, 6, QStringLiteral("removed"), R"({"status":1})");
}

// The status service's replies (status_replies).
void seedStatusReplies() {
    const QString status = QStringLiteral("status_replies");
    // The time comes in three lengths: date with time, only a year, and only a date. The last
    // record also has a number as its category, null content and no display setting.
    seedReply(status, 0, QStringLiteral("timeline"), R"({"status":1,"msg":"ok","data":[{"sId":"11","displayConfig":"1",
"statusCategory":"1","logContent":"21","deleteFlag":"0","statuTime":"2015-09-01 00:00:00","name":"西安交通大学"},
{"sId":"12","displayConfig":"0","statusCategory":"2","logContent":"雅思一班","deleteFlag":"1","statuTime":"2026","name":"新东方"},
{"sId":"13","statusCategory":4,"logContent":null,"statuTime":"2016-03-01","name":"华为"}]})");
    seedReply(status, 1, QStringLiteral("delete"), R"({"status":0,"msg":"个人状态创建7天后不可删除"})");
    seedReply(status, 2, QStringLiteral("display"), R"({"status":"1","msg":"修改成功"})");
    seedReply(status, 3, QStringLiteral("study"), R"({"status":1,"data":{"statusTime":"2015-09-01","name":"西安交通大学",
"dept":"软件学院","professional":"软件工程","className":"软件31","studentNo":"2130001","postName":"班长","postLevel":"99"}})");
    seedReply(status, 6, QStringLiteral("training"), R"({"status":1,"data":{"statusTime":"2016-07","name":"新东方",
"memberId":7,"position4Name":"雅思一班","trainContent":"听说\n读写","companyName":"华为","industry":"互联网/IT",
"workName":"工程师","responsibilities":"编码"}})");
    seedReply(status, 8, QStringLiteral("work-update"), R"({"status":1,"msg":"修改成功"})");
    // The last entry is a list where an object belongs, and the second record has only a year and
    // empty content.
    seedReply(status, 9, QStringLiteral("experiences"), R"({"status":1,"data":[{"eId":"81","time":"2016-08-01 09:00",
"content":"上线\n第二行"},{"eId":"82","time":"2016","content":""},[1]]})");
    seedReply(status, 11, QStringLiteral("experience-save"), R"({"status":"0","msg":"经验不存在"})");
}

// ---- texts from other people and other programs -------------------------------------------------

void seedTexts() {
    const QString vcard = QStringLiteral("vcard_reader");
    // Three cards in three versions of the format. They cover parameters with and without TYPE=,
    // quoted-printable names, property names with a group prefix, an escaped comma, a number given
    // as a tel: address and a folded line. The literal has bare line feeds, so they are replaced
    // to give the CRLF line ends that the format prescribes.
    seedWrite(vcard, QStringLiteral("three.vcf"), QByteArray(R"(BEGIN:VCARD
VERSION:3.0
N:王;芳;;;
FN:王芳
TEL;TYPE=CELL:138 0013 8000
TEL;TYPE=WORK:+86-10-12345678
END:VCARD
BEGIN:VCARD
VERSION:2.1
N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=E6=9D=8E;=E9=9B=B7;;;
TEL;CELL:13900000000
END:VCARD
BEGIN:VCARD
VERSION:4.0
item1.FN:Ann\, Lee
N:Lee;Ann;;;
item1.TEL;VALUE=uri:tel:+1-555-0100
NOTE:folded
  line
END:VCARD
)").replace("\n", "\r\n"));

    const QString route = QStringLiteral("app_route_parser");
    seedWrite(route, QStringLiteral("job.txt"), "app://JobDetail#QX_JobDetailController?jobId=77&companyId=5");
    // One parameter has an empty value, and the value of the last contains an equals sign itself,
    // so a split at every "=" would give three parts.
    seedWrite(route, QStringLiteral("trade.txt"), "app://Trade#QX_TradeDetailController?sellId=3&buyId=&x=1=2");
    seedWrite(route, QStringLiteral("web.txt"), "https://brevanto.example/page?a=1#frag");
    seedWrite(route, QStringLiteral("tel.txt"), "telprompt:+86 138-0013-8000");

    // Sender, chat type, time, text, extension (see message_text_fuzz.cpp).
    const QString text = QStringLiteral("message_text");
    // Joins the five fields with the byte 0x1F, always with the same time. The sum has to begin
    // with a QByteArray: a literal plus a char on its own would be pointer arithmetic, not joined
    // text.
    const auto message = [&text](const QString &name, const QByteArray &from, const QByteArray &type,
                                 const QByteArray &body, const QByteArray &ext) {
        seedWrite(text, name + QStringLiteral(".txt"),
                  from + '\x1f' + type + '\x1f' + "1709510400000" + '\x1f' + body + '\x1f' + ext);
    };
    message(QStringLiteral("plain"), "100034", "0", "你好",
            R"({"fromId":"34","fromName":"王芳","fromImage":"http://img.example/34.png","fromToId":"12",
"attribute":"34;http://img.example/34.png;;12;王芳;;"})");
    // The tag is a QString and the rest a UTF-8 literal, so they are joined as QString and turned
    // back into UTF-8 once.
    const auto tagged = [](const QString &tag, const char *rest) { return (tag + QString::fromUtf8(rest)).toUtf8(); };
    message(QStringLiteral("card"), "100034", "0",
            tagged(QX_MessageFormat::kCardTag, ";56;http://img.example/56.png;李雷;100056;friend"),
            R"({"fromId":"34","fromName":"王芳"})");
    message(QStringLiteral("circle-card"), "100034", "1",
            tagged(QX_MessageFormat::kCardTag, ";7001;http://img.example/c.png;数学小组;1000007001;group"),
            R"({"attribute":"34;;芳;7001;王芳;;数学小组","groupName":"数学小组","groupRealName":"芳","fromToId":"7001"})");
    message(QStringLiteral("rich-link"), "100000", "0", QX_MessageFormat::kRichLinkNotice.toUtf8(),
            R"({"fmt@fmt":[{"msgType":"txt","title":"招聘","imgUrl":"http://img.example/j.png","description":"前端",
"url":"app://JobDetail#QX_JobDetailController?jobId=77"}]})");
    // The circle is again JSON within a string, and its master user id is a number, unlike in the
    // stanza seed.
    message(QStringLiteral("notice"), "100000", "0",
            tagged(QX_MessageFormat::kNoticeTag, R"(;{"msgType":"circleUserEdit","msg":"加入圈子"})"),
            R"({"circle":"{\"easemobGroupId\":\"7002\",\"groupId\":\"9\",\"groupName\":\"物理\",\"masterUserId\":34}"})");
    message(QStringLiteral("remove-user"), "100100", "1",
            tagged(QX_MessageFormat::kNoticeTag, R"(;{"msgType":"removeUser"})"), R"({"info":"12;x;y;7001;数学小组"})");
    message(QStringLiteral("forward"), "", "1", tagged(QX_MessageFormat::kTranspondTag, ";9;课件"),
            R"({"attribute":"34"})");
    // The extension's values are of unexpected kinds: a number as the sender's id, a list as the
    // attribute and a string where the rich-link seed has a list.
    message(QStringLiteral("call-record"), "100034", "0", tagged(QX_MessageFormat::kVoiceCallTag, ";语音时长：00:12"),
            R"({"fromId":34,"attribute":["34"],"fmt@fmt":"x"})");
    message(QStringLiteral("video-call"), "100034", "0", tagged(QX_MessageFormat::kVideoCallTag, ";视频时长：01:02"), "{}");
    message(QStringLiteral("revoke"), "100034", "0", QX_MessageFormat::revokeNoticeText(QStringLiteral("王芳")).toUtf8(),
            "{}");
    message(QStringLiteral("blackboard"), "100000", "1", tagged(QX_MessageFormat::kBlackboardTag, ";公告;明天停课"),
            R"({"groupName":"数学小组"})");

    // Status, bytes already on disk, headers, body (see download_task_fuzz.cpp).
    const QString download = QStringLiteral("download_task");
    // The first line is the status and the second the number of bytes already on disk. Headers
    // follow up to the blank line, and the rest is the body. Here nothing is stored yet, and the
    // 11 bytes announced are the 11 of "hello world".
    seedWrite(download, QStringLiteral("whole.txt"), "200\n0\nContent-Length: 11\nContent-Disposition: attachment; "
                                                     "filename=\"课件.pdf\"\n\nhello world");
    // Five bytes are on disk, so the range starts at offset 5. Bytes 5 to 10 are the 6 bytes of "
    // world", which complete a file of 11.
    seedWrite(download, QStringLiteral("ranged.txt"), "206\n5\nContent-Range: bytes 5-10/11\nContent-Length: 6\n\n world");
    // All 11 bytes are already on disk, so there is no range left to send and the body is empty.
    seedWrite(download, QStringLiteral("complete.txt"), "416\n11\nContent-Range: bytes */11\n\n");
    seedWrite(download, QStringLiteral("utf8-name.txt"), "200\n3\nContent-Disposition: attachment; "
                                                         "filename*=UTF-8''%E8%AF%BE%E4%BB%B6.pdf\n\nabc");
    // The header announces 100 bytes but the body has 11, as when a connection ends early.
    seedWrite(download, QStringLiteral("short.txt"), "200\n0\nContent-Length: 100\n\nonly a part");
}

// ---- what later parts of the app read ---------------------------------------------------------

void seedLaterParsers(const QString &scratch) {
    const QString emoticon = QStringLiteral("emoticon_text");
    seedWrite(emoticon, QStringLiteral("tokens.txt"), "你好[(smile)]世界[(H)][(angry)]");
    // A well-formed token comes first; after it the brackets open and close in the wrong order,
    // and the text ends inside an opening.
    seedWrite(emoticon, QStringLiteral("unclosed.txt"), "[(smile)] [( )] )] [(");
    // A thumb with a skin tone, a family joined by zero-width joiners and an accented letter: one
    // visible character can take several code units, and a token stands right between them.
    seedWrite(emoticon, QStringLiteral("emoji.txt"), "👍🏽👨‍👩‍👧[(cool)]é");
    seedWrite(emoticon, QStringLiteral("nested.txt"), "[([(cry)])]");

    const QString resources = QStringLiteral("resources_replies");
    // The size occurs as a plain number in text and with a unit and a fraction. The second file
    // lacks most of the fields of the first.
    seedReply(resources, 0, QStringLiteral("courseware"), R"({"status":1,"page":{"pageNo":1,"pageCount":3},
"data":{"list":[{"accountId":"12","browseCnt":"3","downloadCnt":2,"downloadPath":"http://files.example/课件 1.pdf",
"fileName":"课件 1.pdf","fileSize":"2048","uploadTime":"2024-03-04 10:00:00","eventSourseId":"77","sourseFileId":"0",
"isOfficeFile":"1","fileSource":"1"},{"fileName":"video.mp4","fileSize":"3.5MB","downloadPath":"http://files.example/v.mp4",
"browseCnt":12}]}})");
    seedReply(resources, 1, QStringLiteral("homework"), R"({"status":1,"page":{"pageNo":"1","pageCount":"1"},
"data":{"list":[{"titleId":"9","title":"作业一","description":"第一章","cnt":"2","uploadTime":"2024-03-04 10:00:00"}]}})");
    // The page count 1e300 is a valid JSON number that no integer type can hold, and the file
    // name's ending is in capitals.
    seedReply(resources, 2, QStringLiteral("shared"), R"({"status":1,"page":{"pageNo":1,"pageCount":1e300},
"data":{"list":[{"resourceId":"5","fileName":"a.PDF","teacherName":"张老师"}]}})");
    seedReply(resources, 3, QStringLiteral("photo"), R"({"status":1,"data":{"filePath":"http://files.example/p.jpg","fileName":"p.jpg","fileSize":1024}})");
    seedReply(resources, 6, QStringLiteral("attach-shared"), R"({"status":2,"msg":"已添加"})");
    seedReply(resources, 8, QStringLiteral("homework-files"), R"({"status":1,"data":[{"fileName":"答案.docx",
"filePath":"http://files.example/答案.docx","fileSize":"1.2G","fileId":"3","uploadTime":"2024-03-04"}]})");
    seedReply(resources, 11, QStringLiteral("usage-log"), R"({"status":"1"})");
    seedReply(resources, 12, QStringLiteral("detail"), R"({"status":1,"data":{"fileName":"讲义.pptx",
"downloadPath":"http://files.example/讲义.pptx","fileSize":"-5","introduce":"第二讲"}})");

    // Status, bytes on disk, stored full size, headers, body (see resource_download_fuzz.cpp).
    const QString download = QStringLiteral("resource_download");
    // Like the download seeds above, with one more line: after the bytes on disk comes the full
    // size stored earlier, 0 when there is none.
    seedWrite(download, QStringLiteral("whole.txt"), "200\n0\n0\nContent-Length: 11\n\nhello world");
    seedWrite(download, QStringLiteral("continued.txt"), "206\n5\n11\nContent-Range: bytes 5-10/11\nContent-Length: 6\n\n world");
    seedWrite(download, QStringLiteral("complete.txt"), "416\n11\n11\nContent-Range: bytes */11\n\n");
    // Seven bytes are on disk, yet the answer is a 200 with all 11 bytes and not a 206. Appending
    // the body would give 18 bytes, so the download has to start over.
    seedWrite(download, QStringLiteral("restarted.txt"), "200\n7\n11\nContent-Length: 11\n\nhello world");
    // An error answer without headers, whose body is the error text and no part of the file.
    seedWrite(download, QStringLiteral("refused.txt"), "404\n3\n11\n\nnot found");

    // The middle size is 2 to the power of 40, too large for 32 bits; the cast comes before the
    // shift so that it is done in 64 bits. The last size is text and not a number.
    const QVariantMap sizes{{QStringLiteral("0123456789abcdef.pdf"), qint64(11)},
                            {QStringLiteral("a.pdf"), qint64(1) << 40},
                            {QStringLiteral("b.mp4"), QStringLiteral("12")}};
    seedWrite(QStringLiteral("total_length_plist"), QStringLiteral("sizes.plist"),
              PropertyList::toData(sizes, PropertyList::Format::Xml));
    seedWrite(QStringLiteral("total_length_plist"), QStringLiteral("sizes.bin.plist"),
              PropertyList::toData(sizes, PropertyList::Format::Binary));
    Q_UNUSED(scratch)
}


// ---- voice files for FFmpeg, pictures, the resource open rule ----------------------------------

QByteArray seedPicture(const char *format, const QImage &image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

void seedMediaAndFiles() {
    const QString voice = QStringLiteral("voice_file");
    // 60 ms at 8000 Hz are 480 frames, or 960 bytes of samples.
    const PcmAudio tone{PcmFormat::voice(), seedTone(8000, 1, 60)};
    const QByteArray wav = WavFile::header(tone.format, quint32(tone.samples.size())) + tone.samples;
    seedWrite(voice, QStringLiteral("voice.wav"), wav);
    // A third of the file still covers the whole header: with 44 bytes of header, 1004 / 3 = 334
    // bytes remain. The header then announces 960 bytes of samples while only 290 follow.
    seedWrite(voice, QStringLiteral("cut.wav"), wav.left(wav.size() / 3));
    // The notification sound of the bundle (rendered by scripts/gen-sounds), its first frames.
    QFile mp3(g_seedRoot + QStringLiteral("/../../resources/sounds/messagemusic.mp3"));
    // The path climbs two folders from the corpus root, which fits a root of fuzz/corpus in the
    // source tree. With another root the file isn't found and this seed is left out without a
    // message.
    if (mp3.open(QIODevice::ReadOnly)) {
        seedWrite(voice, QStringLiteral("sound.mp3"), mp3.read(3000));
    }
    // The start differs from the AMR mark "#!AMR" in one letter. The bytes 0x3C behind it are
    // valid head bytes of frame type 7, so only the mark tells that this isn't an AMR file.
    seedWrite(voice, QStringLiteral("almost-amr.bin"), QByteArray("#!AMX\n") + QByteArray(64, '\x3c'));

    // The size keeps the colours in range: x * 10 reaches 230 and y * 15 reaches 225, both below
    // 256. The alpha of 200 makes the picture partly transparent, which not every format can
    // store.
    QImage picture(24, 16, QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            picture.setPixelColor(x, y, QColor(x * 10, y * 15, 120, 200));
        }
    }
    const QString images = QStringLiteral("image_loader");
    // First byte: 0 over the network as "text/html", 2 as "image/png", 6 in chunks, 1 from disk.
    seedWrite(images, QStringLiteral("network.png"), QByteArray(1, '\x02') + seedPicture("PNG", picture));
    // 0x06 sets bits 1 and 2, so the reply has the image type and its body arrives in pieces.
    seedWrite(images, QStringLiteral("network-chunks.jpg"), QByteArray(1, '\x06') + seedPicture("JPEG", picture));
    seedWrite(images, QStringLiteral("untyped.bmp"), QByteArray(1, '\x00') + seedPicture("BMP", picture));
    seedWrite(images, QStringLiteral("disk.gif"), QByteArray(1, '\x01') + seedPicture("GIF", picture));
    seedWrite(images, QStringLiteral("disk.png"), QByteArray(1, '\x01') + seedPicture("PNG", picture));

    const QString rule = QStringLiteral("resource_open_rule");
    seedWrite(rule, QStringLiteral("document.json"), R"({"fileName":"课件 1.pdf","downloadPath":"http://files.example/课件 1.pdf",
"filePath":"upload/课件 1.pdf","fileId":"3","eventSourseId":"77","isOfficeFile":"1","resourceId":"5"})");
    // The ending is in capitals in the name and in small letters in the paths, and the two paths
    // name different files.
    seedWrite(rule, QStringLiteral("video.json"), R"({"fileName":"第一讲.MP4","downloadPath":"http://files.example/lomira-resources/upload/v.mp4",
"filePath":"http://files.example/lomira-resources/upload/第一讲.mp4","fileId":"8","resourceType":"2","resourceId":"9"})");
    seedWrite(rule, QStringLiteral("picture.json"), R"({"fileName":"p.JPG","filePath":"p.jpg","downloadPath":"p.jpg","fileId":7})");
    // Nothing here leads to a usable file: the name ends in a dot with no ending after it, the
    // path has a broken percent escape and the address uses the javascript scheme.
    seedWrite(rule, QStringLiteral("unknown.json"), R"({"fileName":"a.","filePath":"%zz","downloadPath":"javascript:x"})");
}

// ---- stanzas for the XMPP session and the message handler (separated by 0x1E) --------------------

void seedSessionStanzas() {
    // The separator is put only between stanzas, so a list of one comes out unchanged. The byte
    // 0x1E is not allowed in XML text, so it can't occur inside a well-formed stanza.
    const auto stanzas = [](const QList<QByteArray> &list) { return list.join('\x1e'); };
    const QString session = QStringLiteral("xmpp_stanzas");
    // The order matters: the roster result brings in 100025 and a circle, the first push adds
    // 100026, and the second removes 100025 again.
    seedWrite(session, QStringLiteral("roster.xml"), stanzas({
        R"(<iq type='result' id='LASTIQ'><query xmlns='jabber:iq:roster' ver='1'><item jid='100025@im.brevanto.local' name='王芳' subscription='both'/><item jid='7001@circles.im.brevanto.local' name='数学小组' subscription='both'/></query></iq>)",
        R"(<iq type='set' id='push1'><query xmlns='jabber:iq:roster'><item jid='100026@im.brevanto.local' subscription='both'/></query></iq>)",
        R"(<iq type='set' id='push2'><query xmlns='jabber:iq:roster'><item jid='100025@im.brevanto.local' subscription='remove'/></query></iq>)"}));
    seedWrite(session, QStringLiteral("presence.xml"), stanzas({
        R"(<presence from='100026@im.brevanto.local' type='subscribe'><status>我是李雷</status></presence>)",
        R"(<presence from='100026@im.brevanto.local' type='subscribed'/>)",
        R"(<presence from='100026@im.brevanto.local/phone' type='unavailable'/>)"}));
    // The roster names the room before stanzas from it arrive. Then the user's own presence (code
    // 110) and the owner's come in, the settings change (104), the user loses membership (321) and
    // at last the room is destroyed.
    seedWrite(session, QStringLiteral("room.xml"), stanzas({
        R"(<iq type='result' id='LASTIQ'><query xmlns='jabber:iq:roster'><item jid='7001@circles.im.brevanto.local' name='数学小组' subscription='both'/></query></iq>)",
        R"(<presence from='7001@circles.im.brevanto.local/100012'><x xmlns='http://jabber.org/protocol/muc#user'><item affiliation='member' role='participant'/><status code='110'/></x></presence>)",
        R"(<presence from='7001@circles.im.brevanto.local/100025'><x xmlns='http://jabber.org/protocol/muc#user'><item affiliation='owner' role='moderator'/></x></presence>)",
        R"(<message from='7001@circles.im.brevanto.local' type='groupchat' id='c1'><x xmlns='http://jabber.org/protocol/muc#user'><status code='104'/></x></message>)",
        R"(<presence from='7001@circles.im.brevanto.local/100012' type='unavailable'><x xmlns='http://jabber.org/protocol/muc#user'><item affiliation='none' role='none'/><status code='321'/><status code='110'/></x></presence>)",
        R"(<presence from='7001@circles.im.brevanto.local/100012' type='unavailable'><x xmlns='http://jabber.org/protocol/muc#user'><destroy/><status code='110'/></x></presence>)"}));
    // Call-9 is offered by the other side and taken back before an answer. Call-10 begins with the
    // other side's consent, as for a call placed from here, and is then finished.
    seedWrite(session, QStringLiteral("call.xml"), stanzas({
        R"(<message from='100025@im.brevanto.local/phone' id='j1'><propose xmlns='urn:xmpp:jingle-message:0' id='call-9'><description xmlns='urn:xmpp:jingle:apps:rtp:1' media='audio'/></propose></message>)",
        R"(<message from='100025@im.brevanto.local/phone' id='j2'><retract xmlns='urn:xmpp:jingle-message:0' id='call-9'><reason xmlns='urn:xmpp:jingle:1'><cancel/></reason></retract></message>)",
        R"(<message from='100025@im.brevanto.local/phone' id='j3'><proceed xmlns='urn:xmpp:jingle-message:0' id='call-10'/></message>)",
        R"(<message from='100025@im.brevanto.local/phone' id='j4'><finish xmlns='urn:xmpp:jingle-message:0' id='call-10'><reason xmlns='urn:xmpp:jingle:1'><success/></reason></finish></message>)"}));
    seedWrite(session, QStringLiteral("upload-slot.xml"), stanzas({
        R"(<iq type='result' id='LASTIQ' from='upload.im.brevanto.local'><slot xmlns='urn:xmpp:http:upload:0'><put url='http://127.0.0.1:5280/upload/a/picture.png'><header name='Authorization'>Basic x</header><header name='Cookie'>no</header></put><get url='http://127.0.0.1:5280/upload/a/picture.png'/></slot></iq>)"}));
    seedWrite(session, QStringLiteral("requests.xml"), stanzas({
        R"(<iq type='get' id='p1' from='im.brevanto.local'><ping xmlns='urn:xmpp:ping'/></iq>)",
        R"(<iq type='get' id='v1' from='100025@im.brevanto.local/phone'><query xmlns='jabber:iq:version'/></iq>)",
        R"(<iq type='error' id='LASTIQ'><error type='cancel'><item-not-found xmlns='urn:ietf:params:xml:ns:xmpp-stanzas'/></error></iq>)"}));

    const QString handler = QStringLiteral("message_handler");
    seedWrite(handler, QStringLiteral("receipts.xml"), stanzas({
        R"(<message from='100025@im.brevanto.local/phone' to='100012@im.brevanto.local' id='r1'><received xmlns='urn:xmpp:receipts' id='m1'/></message>)",
        R"(<message from='100025@im.brevanto.local/phone' to='100012@im.brevanto.local' id='r2'><displayed xmlns='urn:xmpp:chat-markers:0' id='m1'/></message>)"}));
    // Both errors name the message m1, once from a person's address and once from a circle's, each
    // with its own error condition.
    seedWrite(handler, QStringLiteral("bounces.xml"), stanzas({
        R"(<message from='100025@im.brevanto.local' type='error' id='m1'><error type='cancel'><service-unavailable xmlns='urn:ietf:params:xml:ns:xmpp-stanzas'/></error></message>)",
        R"(<message from='7001@circles.im.brevanto.local' type='error' id='m1'><error type='cancel'><not-acceptable xmlns='urn:ietf:params:xml:ns:xmpp-stanzas'/></error></message>)"}));
    // The first archived message comes from the friend and the second from the user's own account,
    // so direction has to be read from the inner addresses. The closing reply names a2, the id of
    // the last result, as the end of the page.
    seedWrite(handler, QStringLiteral("archive.xml"), stanzas({
        R"(<message to='100012@im.brevanto.local'><result xmlns='urn:xmpp:mam:2' queryid='QUERYID' id='a1'><forwarded xmlns='urn:xmpp:forward:0'><delay xmlns='urn:xmpp:delay' stamp='2026-03-04T08:30:00Z'/><message from='100025@im.brevanto.local/phone' to='100012@im.brevanto.local' type='chat' id='x1'><body>在吗</body><markable xmlns='urn:xmpp:chat-markers:0'/><request xmlns='urn:xmpp:receipts'/></message></forwarded></result></message>)",
        R"(<message to='100012@im.brevanto.local'><result xmlns='urn:xmpp:mam:2' queryid='QUERYID' id='a2'><forwarded xmlns='urn:xmpp:forward:0'><delay xmlns='urn:xmpp:delay' stamp='2026-03-04T08:31:00Z'/><message from='100012@im.brevanto.local/brevanto' to='100025@im.brevanto.local' type='chat' id='x2'><body>在</body></message></forwarded></result></message>)",
        R"(<iq type='result' id='LASTIQ'><fin xmlns='urn:xmpp:mam:2' complete='true'><set xmlns='http://jabber.org/protocol/rsm'><last>a2</last></set></fin></iq>)"}));
    seedWrite(handler, QStringLiteral("live.xml"), stanzas({
        R"(<message from='100025@im.brevanto.local/phone' to='100012@im.brevanto.local' type='chat' id='x3'><body>好的</body><request xmlns='urn:xmpp:receipts'/><stanza-id xmlns='urn:xmpp:sid:0' by='100012@im.brevanto.local' id='s9'/><delay xmlns='urn:xmpp:delay' stamp='2026-03-04T08:32:00Z'/></message>)"}));
}

}  // namespace

int main(int argc, char **argv) {
    // Exactly one argument is accepted. Without it there would be no root, and the seed paths
    // would start at the top of the file system.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    // Has to be set before the first seed function runs, as seedWrite puts it in front of each
    // path. Arguments come in the system's local encoding, hence the conversion.
    g_seedRoot = QString::fromLocal8Bit(argv[1]);
    FuzzApp::start();
    // Holds the files that the app's writers produce on the way to a seed. The folder is removed
    // when main returns, so it has to live until the last function that gets its path is done.
    QTemporaryDir scratch;
    seedPropertyLists(scratch.path());
    seedVoice();
    seedQr();
    seedXmpp();
    seedServiceReplies();
    seedStatusReplies();
    seedTradeReleaseReplies();
    seedTexts();
    seedLaterParsers(scratch.path());
    seedMediaAndFiles();
    seedSessionStanzas();
    std::printf("seeds written under %s\n", argv[1]);
    return 0;
}
