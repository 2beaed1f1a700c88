#include "platform/im/EMMessageStore.h"

#include "platform/foundation/DamagedFile.h"
#include "platform/foundation/TextNumber.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <unistd.h>

#include <algorithm>

namespace {

const QString kColumns = QStringLiteral(
    "messageId, conversationId, fromUser, toUser, chatType, direction, timestamp, localTime, "
    "isRead, isReadAcked, isDeliverAcked, status, ext, bodyType, body, wireId, serverId, archiveOrder");
const QStringList kColumnNames = kColumns.split(QStringLiteral(", "));
// What a read takes: the written columns, then the store's sequence (the order in which this device
// stored its messages), which the store gives and nobody writes.
const QString kReadColumns = kColumns + QStringLiteral(", seq");
constexpr int kSeqColumn = 18;
// A conversation's messages in the order they are shown: by time, then where the server's archive
// put them (messages of one second that different reads kept), then as the store took them in.
const QString kNewestFirst = QStringLiteral(" ORDER BY timestamp DESC, archiveOrder DESC, seq DESC");
const QString kOldestFirst = QStringLiteral(" ORDER BY timestamp ASC, archiveOrder ASC, seq ASC");

QJsonObject fileJson(const EMFileMessageBody &b) {
    return QJsonObject{{"displayName", b.displayName},
                       {"localPath", b.localPath},
                       {"remotePath", b.remotePath},
                       {"fileLength", double(b.fileLength)},
                       {"downloadStatus", int(b.downloadStatus)}};
}

void readFile(const QJsonObject &o, EMFileMessageBody &b) {
    b.displayName = o.value("displayName").toString();
    b.localPath = o.value("localPath").toString();
    b.remotePath = o.value("remotePath").toString();
    b.fileLength = TextNumber::truncatedValue(o.value("fileLength").toDouble());
    const int status = o.value("downloadStatus").toInt(EMDownloadStatusPending);
    b.downloadStatus = (status >= 0 && status <= 3) ? EMDownloadStatus(status) : EMDownloadStatusPending;
    // A download cut short by the end of the process did not finish.
    if (b.downloadStatus == EMDownloadStatusDownloading) b.downloadStatus = EMDownloadStatusFailed;
}

EMDownloadStatus statusFrom(const QJsonValue &v) {
    const int status = v.toInt(EMDownloadStatusPending);
    if (status == EMDownloadStatusDownloading) return EMDownloadStatusFailed;
    return (status >= 0 && status <= 3) ? EMDownloadStatus(status) : EMDownloadStatusPending;
}

// The compact JSON text QJsonDocument writes for an object, written straight from the fields
// (every stored message has its body written, and building the QJsonObject was most of that).
// Keys are given in the document's order (sorted); a text or number that it would write in some
// other way (an unpaired surrogate, a length beyond a double's exact integers) is not written
// here: `ok` turns false and the document writes the body instead.
struct BodyJsonWriter {
    QByteArray out = QByteArrayLiteral("{");
    bool ok = true;

    void key(const char *name) {
        if (out.size() > 1) out += ',';
        out += '"';
        out += name;
        out += "\":";
    }
    void text(const char *name, const QString &value) {
        key(name);
        out += '"';
        const QChar *c = value.constData();
        const QChar *const end = c + value.size();
        const QChar *run = c;  // the characters written as they are, since the last escape
        while (c != end) {
            const char16_t u = c->unicode();
            if (u >= 0x20 && u != '"' && u != '\\' && !QChar::isSurrogate(u)) {
                ++c;
                continue;
            }
            if (QChar::isHighSurrogate(u) && c + 1 != end && QChar::isLowSurrogate(c[1].unicode())) {
                c += 2;
                continue;
            }
            out += QStringView(run, c - run).toUtf8();
            if (QChar::isSurrogate(u)) {
                ok = false;
                return;
            }
            switch (u) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default: {
                static constexpr char kHex[] = "0123456789abcdef";
                out += "\\u00";
                out += kHex[u >> 4];
                out += kHex[u & 0xf];
            }
            }
            run = ++c;
        }
        out += QStringView(run, c - run).toUtf8();
        out += '"';
    }
    void number(const char *name, qint64 value) {
        // Written as the document writes a double that holds an integer exactly.
        if (value > (qint64(1) << 53) || value < -(qint64(1) << 53)) ok = false;
        key(name);
        out += QByteArray::number(value);
    }
    void file(const EMFileMessageBody &b) {
        text("displayName", b.displayName);
        number("downloadStatus", b.downloadStatus);
    }
    void paths(const EMFileMessageBody &b) {
        text("localPath", b.localPath);
        text("remotePath", b.remotePath);
    }
    void thumbnail(EMDownloadStatus status, const QString &local, const QString &remote) {
        number("thumbnailDownloadStatus", status);
        text("thumbnailLocalPath", local);
        text("thumbnailRemotePath", remote);
    }
};

QByteArray writtenBody(const EMMessageBody &body) {
    BodyJsonWriter w;
    if (auto *b = std::get_if<EMTextMessageBody>(&body)) {
        w.text("text", b->text);
    } else if (auto *b = std::get_if<EMImageMessageBody>(&body)) {
        w.file(*b);
        w.number("fileLength", b->fileLength);
        w.number("height", b->size.height());
        w.paths(*b);
        w.thumbnail(b->thumbnailDownloadStatus, b->thumbnailLocalPath, b->thumbnailRemotePath);
        w.number("width", b->size.width());
    } else if (auto *b = std::get_if<EMVideoMessageBody>(&body)) {
        w.file(*b);
        w.number("duration", b->duration);
        w.number("fileLength", b->fileLength);
        w.paths(*b);
        w.thumbnail(b->thumbnailDownloadStatus, b->thumbnailLocalPath, b->thumbnailRemotePath);
    } else if (auto *b = std::get_if<EMVoiceMessageBody>(&body)) {
        w.file(*b);
        w.number("duration", b->duration);
        w.number("fileLength", b->fileLength);
        w.paths(*b);
    } else if (auto *b = std::get_if<EMFileMessageBody>(&body)) {
        w.file(*b);
        w.number("fileLength", b->fileLength);
        w.paths(*b);
    } else if (auto *b = std::get_if<EMCmdMessageBody>(&body)) {
        w.text("action", b->action);
    } else {
        return {};  // a location's numbers are the document's to write
    }
    if (!w.ok) return {};
    w.out += '}';
    return w.out;
}

QByteArray encodeBody(const EMMessageBody &body) {
    if (QByteArray written = writtenBody(body); !written.isEmpty()) return written;
    QJsonObject o;
    if (auto *b = std::get_if<EMTextMessageBody>(&body)) {
        o["text"] = b->text;
    } else if (auto *b = std::get_if<EMImageMessageBody>(&body)) {
        o = fileJson(*b);
        o["width"] = b->size.width();
        o["height"] = b->size.height();
        o["thumbnailLocalPath"] = b->thumbnailLocalPath;
        o["thumbnailRemotePath"] = b->thumbnailRemotePath;
        o["thumbnailDownloadStatus"] = int(b->thumbnailDownloadStatus);
    } else if (auto *b = std::get_if<EMVideoMessageBody>(&body)) {
        o = fileJson(*b);
        o["duration"] = b->duration;
        o["thumbnailLocalPath"] = b->thumbnailLocalPath;
        o["thumbnailRemotePath"] = b->thumbnailRemotePath;
        o["thumbnailDownloadStatus"] = int(b->thumbnailDownloadStatus);
    } else if (auto *b = std::get_if<EMLocationMessageBody>(&body)) {
        o["latitude"] = b->latitude;
        o["longitude"] = b->longitude;
        o["address"] = b->address;
    } else if (auto *b = std::get_if<EMVoiceMessageBody>(&body)) {
        o = fileJson(*b);
        o["duration"] = b->duration;
    } else if (auto *b = std::get_if<EMFileMessageBody>(&body)) {
        o = fileJson(*b);
    } else if (auto *b = std::get_if<EMCmdMessageBody>(&body)) {
        o["action"] = b->action;
    }
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// A stored body of an unknown kind or a damaged text still gives a message (an empty text).
EMMessageBody decodeBody(int type, const QByteArray &json) {
    const QJsonObject o = QJsonDocument::fromJson(json).object();
    switch (type) {
    case EMMessageBodyTypeImage: {
        EMImageMessageBody b;
        readFile(o, b);
        b.size = QSize(o.value("width").toInt(), o.value("height").toInt());
        if (!b.size.isValid()) b.size = QSize();
        b.thumbnailLocalPath = o.value("thumbnailLocalPath").toString();
        b.thumbnailRemotePath = o.value("thumbnailRemotePath").toString();
        b.thumbnailDownloadStatus = statusFrom(o.value("thumbnailDownloadStatus"));
        return b;
    }
    case EMMessageBodyTypeVideo: {
        EMVideoMessageBody b;
        readFile(o, b);
        b.duration = o.value("duration").toInt();
        b.thumbnailLocalPath = o.value("thumbnailLocalPath").toString();
        b.thumbnailRemotePath = o.value("thumbnailRemotePath").toString();
        b.thumbnailDownloadStatus = statusFrom(o.value("thumbnailDownloadStatus"));
        return b;
    }
    case EMMessageBodyTypeLocation:
        return EMLocationMessageBody{o.value("latitude").toDouble(), o.value("longitude").toDouble(),
                                     o.value("address").toString()};
    case EMMessageBodyTypeVoice: {
        EMVoiceMessageBody b;
        readFile(o, b);
        b.duration = o.value("duration").toInt();
        return b;
    }
    case EMMessageBodyTypeFile: {
        EMFileMessageBody b;
        readFile(o, b);
        return b;
    }
    case EMMessageBodyTypeCmd:
        return EMCmdMessageBody{o.value("action").toString()};
    default:
        return EMTextMessageBody{o.value("text").toString()};
    }
}

QByteArray encodeExt(const EMMessageExt &ext) {
    return QJsonDocument(QJsonObject::fromVariantMap(ext)).toJson(QJsonDocument::Compact);
}

EMMessageExt decodeExt(const QByteArray &json) {
    const QJsonDocument doc = QJsonDocument::fromJson(json);
    return doc.isObject() ? doc.object().toVariantMap() : EMMessageExt{};
}

template <class E>
E enumIn(qint64 value, qint64 low, qint64 high, E fallback) {
    return (value >= low && value <= high) ? E(value) : fallback;
}

}  // namespace

bool EMMessageStore::open(const QString &path) {
    close();
    return openFile(path);
}

bool EMMessageStore::openFile(const QString &path) {
    path_ = path;
    waitingForRoom_ = false;
    // SQLite removes the write-ahead log when it closes a file it could not use; a second name
    // for the log keeps its content until the file is known to be good (or set aside).
    const QString wal = path + QStringLiteral("-wal");
    const QString walKept = wal + QStringLiteral(".opening");
    QFile::remove(walKept);
    const bool keptWal = QFile::exists(wal) && ::link(wal.toLocal8Bit().constData(), walKept.toLocal8Bit().constData()) == 0;
    if (db_.open(path) && createSchema()) {
        if (keptWal) QFile::remove(walKept);
        return true;
    }
    const bool noRoom = db_.failedForLackOfRoom();
    db_.close();
    // Only a file SQLite itself calls damaged is set aside (with its write-ahead log, which may
    // hold the newest messages) for inspection, and an empty history started beside it. Any
    // other failure (a lock held too long, no space, no permission) leaves the file alone.
    if (!QFile::exists(path) || !SqliteDatabase::isDamagedFile(path)) {
        if (keptWal) {
            if (!QFile::exists(wal)) QFile::rename(walKept, wal);
            else QFile::remove(walKept);
        }
        if (!noRoom) return false;
        openForReading(path);
        return true;
    }
    const QString aside = DamagedFile::setAside(path);
    if (aside.isNull()) return false;
    if (keptWal) {
        QFile::remove(wal);
        QFile::rename(walKept, aside + QStringLiteral("-wal"));
    } else if (QFile::exists(wal)) {
        QFile::rename(wal, aside + QStringLiteral("-wal"));
    }
    QFile::remove(path + QStringLiteral("-shm"));
    if (db_.open(path) && createSchema()) return true;
    db_.close();
    return false;
}

void EMMessageStore::close() {
    // What a batch wrote is kept: closing in the middle of one commits it.
    if (batchOpen_ && !db_.commitTransaction()) db_.rollbackTransaction();
    batchOpen_ = false;
    batchDepth_ = 0;
    db_.close();
    waitingForRoom_ = false;
    live_.clear();
}

void EMMessageStore::beginBatch() {
    if (batchDepth_++ == 0 && db_.isOpen()) batchOpen_ = db_.beginTransaction();
}

bool EMMessageStore::endBatch() {
    if (batchDepth_ == 0) return true;
    if (--batchDepth_ == 0 && batchOpen_) {
        batchOpen_ = false;
        // A batch that SQLite rolled back on the way (a statement failed on a full disk) commits
        // nothing, whatever was written after that.
        if (!db_.commitTransaction()) {
            db_.rollbackTransaction();
            return false;
        }
    }
    return true;
}

namespace {

// The store's schema; a file made with it carries a mark of this text (below).
const char *const kStoreSchemaTables =
    "CREATE TABLE IF NOT EXISTS conversations("
    " conversationId TEXT PRIMARY KEY, type INTEGER NOT NULL DEFAULT 0);"
    "CREATE TABLE IF NOT EXISTS messages("
    " seq INTEGER PRIMARY KEY, messageId TEXT NOT NULL UNIQUE, conversationId TEXT NOT NULL,"
    " fromUser TEXT, toUser TEXT, chatType INTEGER, direction INTEGER, timestamp INTEGER,"
    " localTime INTEGER, isRead INTEGER, isReadAcked INTEGER, isDeliverAcked INTEGER,"
    " status INTEGER, ext TEXT, bodyType INTEGER, body TEXT);"
    "CREATE INDEX IF NOT EXISTS messages_unread ON messages(conversationId, isRead);"
    // How far each of the server's archives was read into this store.
    "CREATE TABLE IF NOT EXISTS archive_positions(archive TEXT PRIMARY KEY, position TEXT NOT NULL);";
// Columns added after the first version (added to older files, see addColumnIfMissing).
struct AddedColumn {
    const char *table;
    const char *name;
    const char *definition;
};
const AddedColumn kStoreSchemaColumns[] = {
    {"messages", "wireId", "TEXT"},
    {"messages", "serverId", "TEXT"},
    // How many received messages of the conversation are not read yet, kept by the triggers below
    // as messages come, are read, move or go: a conversation's count is read, not counted.
    {"conversations", "unreadCount", "INTEGER NOT NULL DEFAULT 0"},
    // Where the archive put a message, and the place of each archive's position, counted by this
    // store's reads (0: not known; the rows written before keep their order).
    {"messages", "archiveOrder", "INTEGER NOT NULL DEFAULT 0"},
    {"archive_positions", "archiveOrder", "INTEGER NOT NULL DEFAULT 0"},
    // The page before a first look that the position still owes (EMMessageStore::LookBack).
    {"archive_positions", "lookBack", "TEXT"},
    {"archive_positions", "lookBackStamp", "INTEGER NOT NULL DEFAULT 0"},
};
const char *const kStoreSchemaIndexes =
    // A conversation's messages in their order (see kNewestFirst), which replaced their time alone.
    "DROP INDEX IF EXISTS messages_by_time;"
    "CREATE INDEX IF NOT EXISTS messages_in_order ON messages(conversationId, timestamp, archiveOrder);"
    "CREATE INDEX IF NOT EXISTS messages_by_wire ON messages(conversationId, fromUser, wireId);"
    "CREATE INDEX IF NOT EXISTS messages_by_server ON messages(conversationId, serverId);"
    // A receipt looks only at the sent messages still waiting for one, not at the
    // whole conversation.
    "CREATE INDEX IF NOT EXISTS messages_undelivered ON messages(conversationId, direction, isDeliverAcked);"
    // The unread total looks only at the received messages not read yet, not at every
    // conversation.
    "CREATE INDEX IF NOT EXISTS messages_received_unread ON messages(conversationId)"
    " WHERE isRead = 0 AND direction = 1;"
    // What was deleted one message at a time (a revoke, the user), by the ids another
    // road (the archive's catch-up) would bring it back with.
    "CREATE TABLE IF NOT EXISTS deleted_messages("
    " conversationId TEXT NOT NULL, serverId TEXT, fromUser TEXT, wireId TEXT);"
    "CREATE INDEX IF NOT EXISTS deleted_by_server ON deleted_messages(conversationId, serverId);"
    "CREATE INDEX IF NOT EXISTS deleted_by_wire ON deleted_messages(conversationId, fromUser, wireId);"
    // The badge's total looks only at the conversations with something unread.
    "CREATE INDEX IF NOT EXISTS conversations_unread ON conversations(unreadCount) WHERE unreadCount <> 0;"
    // Every write of a message keeps its conversation's count (a message counts while it is received
    // and not read): taken in, saved again (read, moved to another conversation), deleted alone or
    // with its conversation. A conversation made for messages already stored starts with theirs.
    "CREATE TRIGGER IF NOT EXISTS unread_on_insert AFTER INSERT ON messages"
    " WHEN NEW.isRead = 0 AND NEW.direction = 1 BEGIN"
    " UPDATE conversations SET unreadCount = unreadCount + 1 WHERE conversationId = NEW.conversationId; END;"
    "CREATE TRIGGER IF NOT EXISTS unread_on_delete AFTER DELETE ON messages"
    " WHEN OLD.isRead = 0 AND OLD.direction = 1 BEGIN"
    " UPDATE conversations SET unreadCount = unreadCount - 1 WHERE conversationId = OLD.conversationId; END;"
    "CREATE TRIGGER IF NOT EXISTS unread_on_update_before AFTER UPDATE OF isRead, direction, conversationId"
    " ON messages WHEN OLD.isRead = 0 AND OLD.direction = 1 BEGIN"
    " UPDATE conversations SET unreadCount = unreadCount - 1 WHERE conversationId = OLD.conversationId; END;"
    "CREATE TRIGGER IF NOT EXISTS unread_on_update_after AFTER UPDATE OF isRead, direction, conversationId"
    " ON messages WHEN NEW.isRead = 0 AND NEW.direction = 1 BEGIN"
    " UPDATE conversations SET unreadCount = unreadCount + 1 WHERE conversationId = NEW.conversationId; END;"
    "CREATE TRIGGER IF NOT EXISTS unread_on_conversation AFTER INSERT ON conversations BEGIN"
    " UPDATE conversations SET unreadCount = (SELECT COUNT(*) FROM messages"
    "  WHERE conversationId = NEW.conversationId AND isRead = 0 AND direction = 1)"
    " WHERE conversationId = NEW.conversationId; END;";
// Each conversation's count from its messages: a file made before the counts were kept, or one whose
// schema is made again, starts from what it holds.
const char *const kStoreSchemaRecount =
    "UPDATE conversations SET unreadCount = (SELECT COUNT(*) FROM messages m"
    " WHERE m.conversationId = conversations.conversationId AND m.isRead = 0 AND m.direction = 1);";

// The file's user version once the schema above is made in it: taken from the schema's own text,
// so any change of the schema makes every file run the statements again.
qint64 storeSchemaMark() {
    static const qint64 mark = [] {
        QByteArray text = QByteArray(kStoreSchemaTables);
        for (const AddedColumn &column : kStoreSchemaColumns) {
            text += column.table;
            text += column.name;
            text += column.definition;
        }
        text += kStoreSchemaIndexes;
        text += kStoreSchemaRecount;
        const QByteArray digest = QCryptographicHash::hash(text, QCryptographicHash::Md5);
        const quint32 value = (quint32(quint8(digest[0])) << 24 | quint32(quint8(digest[1])) << 16 |
                               quint32(quint8(digest[2])) << 8 | quint32(quint8(digest[3]))) & 0x7fffffffU;
        return qint64(value == 0 ? 1 : value);
    }();
    return mark;
}

}  // namespace

bool EMMessageStore::createSchema() {
    // Another connection's write waits a while instead of failing at once.
    if (!db_.exec(QStringLiteral("PRAGMA busy_timeout=5000;"
                                 "PRAGMA journal_mode=WAL;"
                                 "PRAGMA synchronous=NORMAL;"))) {
        return false;
    }
    // A file already made with this schema (every sign-in after the first) is not made again; its
    // schema is still read here, so a damaged one fails now as it did before.
    {
        SqliteStatement version = db_.prepare(QStringLiteral("PRAGMA user_version"));
        const bool marked = version.isValid() && version.step() && version.columnInt(0) == storeSchemaMark();
        if (marked) {
            SqliteStatement schema = db_.prepare(QStringLiteral("SELECT count(*) FROM sqlite_master"));
            return schema.isValid() && schema.step();
        }
    }
    // A history made before the store kept its archive positions: they are still beside it.
    {
        SqliteStatement tables = db_.prepare(QStringLiteral(
            "SELECT (SELECT count(*) FROM sqlite_master WHERE name = 'messages'),"
            " (SELECT count(*) FROM sqlite_master WHERE name = 'archive_positions')"));
        if (!tables.isValid() || !tables.step()) return false;
        upgradedWithoutPositions_ = tables.columnInt(0) > 0 && tables.columnInt(1) == 0;
    }
    // All of it or none: a file left half made (the process ended on the way) is made again, its
    // counts too, at the next opening.
    if (!db_.exec(QStringLiteral("BEGIN IMMEDIATE"))) return false;
    bool made = db_.exec(QString::fromLatin1(kStoreSchemaTables));
    for (const AddedColumn &column : kStoreSchemaColumns) {
        made = made && addColumnIfMissing(column.table, column.name, column.definition);
    }
    made = made && db_.exec(QString::fromLatin1(kStoreSchemaIndexes)) &&
           db_.exec(QString::fromLatin1(kStoreSchemaRecount)) &&
           db_.exec(QStringLiteral("PRAGMA user_version=%1").arg(storeSchemaMark()));
    if (made && db_.exec(QStringLiteral("COMMIT"))) return true;
    db_.exec(QStringLiteral("ROLLBACK"));
    return false;
}

bool EMMessageStore::takesWrites() {
    return batchDepth_ == 0 && db_.isOpen() && db_.exec(QStringLiteral("PRAGMA user_version=%1").arg(storeSchemaMark()));
}

void EMMessageStore::openForReading(const QString &path) {
    waitingForRoom_ = true;
    // SQLite keeps the log's index in the process's memory, not in the file beside the store that
    // has no room to grow, when the connection locks the file for itself before its first read. A
    // file without this schema (a new one, which could not be made) has nothing to read.
    if (!db_.open(path) || !db_.exec(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE"))) {
        db_.close();
        return;
    }
    bool marked = false;
    {
        SqliteStatement version = db_.prepare(QStringLiteral("PRAGMA user_version"));
        marked = version.isValid() && version.step() && version.columnInt(0) == storeSchemaMark();
    }
    if (!marked) db_.close();
}

bool EMMessageStore::openWhenRoom() {
    if (!waitingForRoom_) return true;
    // A write through the waiting connection tells whether there is room, without letting the
    // file go; one that cannot be asked (nothing could be read) tries the opening itself.
    if (db_.isOpen() && !takesWrites()) return false;
    db_.close();
    return openFile(path_) && !waitingForRoom_;
}

QString EMMessageStore::archivePosition(const QString &archive) {
    SqliteCachedStatement s = db_.cached(QStringLiteral("SELECT position FROM archive_positions WHERE archive = ?"));
    if (!s->isValid()) return {};
    s->bindText(1, archive);
    return s->step() ? s->columnText(0) : QString();
}

qint64 EMMessageStore::archivePositionOrder(const QString &archive) {
    SqliteCachedStatement s =
        db_.cached(QStringLiteral("SELECT archiveOrder FROM archive_positions WHERE archive = ?"));
    if (!s->isValid()) return 0;
    s->bindText(1, archive);
    return s->step() ? s->columnInt(0) : 0;
}

bool EMMessageStore::setArchivePosition(const QString &archive, const QString &position) {
    if (position.isEmpty())
        return db_.execute(QStringLiteral("DELETE FROM archive_positions WHERE archive = ?"), {archive});
    return db_.execute(QStringLiteral("INSERT INTO archive_positions(archive, position, archiveOrder) VALUES(?, ?, 1)"
                                      " ON CONFLICT(archive) DO UPDATE SET position = excluded.position,"
                                      " archiveOrder = archiveOrder + 1"),
                       {archive, position});
}

bool EMMessageStore::setArchivePosition(const QString &archive, const QString &position, qint64 order) {
    if (position.isEmpty()) return setArchivePosition(archive, position);
    return db_.execute(QStringLiteral("INSERT INTO archive_positions(archive, position, archiveOrder) VALUES(?, ?, ?)"
                                      " ON CONFLICT(archive) DO UPDATE SET position = excluded.position,"
                                      " archiveOrder = excluded.archiveOrder"),
                       {archive, position, order});
}

bool EMMessageStore::setFirstLookPosition(const QString &archive, const QString &position, qint64 order,
                                          const LookBack &lookBack) {
    const QVariant before = lookBack.before.isEmpty() ? QVariant() : QVariant(lookBack.before);
    const qint64 stamp = lookBack.before.isEmpty() ? 0 : lookBack.stamp;
    return db_.execute(QStringLiteral("INSERT INTO archive_positions(archive, position, archiveOrder, lookBack, lookBackStamp)"
                                      " VALUES(?, ?, ?, ?, ?) ON CONFLICT(archive) DO UPDATE SET"
                                      " position = excluded.position, archiveOrder = excluded.archiveOrder,"
                                      " lookBack = excluded.lookBack, lookBackStamp = excluded.lookBackStamp"),
                       {archive, position, order, before, stamp});
}

EMMessageStore::LookBack EMMessageStore::owedLookBack(const QString &archive) {
    SqliteCachedStatement s =
        db_.cached(QStringLiteral("SELECT lookBack, lookBackStamp FROM archive_positions WHERE archive = ?"));
    if (!s->isValid()) return {};
    s->bindText(1, archive);
    if (!s->step()) return {};
    return LookBack{s->columnText(0), s->columnInt(1)};
}

bool EMMessageStore::lookBackDone(const QString &archive, const QString &before) {
    return db_.execute(QStringLiteral("UPDATE archive_positions SET lookBack = NULL, lookBackStamp = 0"
                                      " WHERE archive = ? AND lookBack = ?"),
                       {archive, before});
}

bool EMMessageStore::addColumnIfMissing(const char *table, const char *column, const char *definition) {
    // A history written before the column existed keeps its rows (a message's wire id is then its
    // key; a conversation's count is made from its messages).
    SqliteStatement s = db_.prepare(QStringLiteral("SELECT 1 FROM pragma_table_info(?) WHERE name = ?"));
    if (!s.isValid()) return false;
    s.bindText(1, QString::fromLatin1(table));
    s.bindText(2, QString::fromLatin1(column));
    if (s.step()) return true;
    return db_.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                        .arg(QString::fromLatin1(table), QString::fromLatin1(column), QString::fromLatin1(definition)));
}

QList<EMMessageStore::ConversationRow> EMMessageStore::conversations() {
    QList<ConversationRow> rows;
    SqliteCachedStatement s = db_.cached(QStringLiteral(
        "SELECT c.conversationId, c.type FROM conversations c LEFT JOIN messages m ON m.seq ="
        " (SELECT l.seq FROM messages l WHERE l.conversationId = c.conversationId"
        "  ORDER BY l.timestamp DESC, l.archiveOrder DESC, l.seq DESC LIMIT 1)"
        " ORDER BY m.timestamp IS NULL, m.timestamp DESC, m.seq DESC, c.rowid DESC"));
    while (s->isValid() && s->step()) rows.append({s->columnText(0), int(s->columnInt(1))});
    return rows;
}

QList<EMMessageStore::ConversationSummary> EMMessageStore::conversationSummaries() {
    // The message columns come first, where messageFromRow() reads them. Each latest message is
    // found along the same index as latestMessage() uses, and its count kept with the conversation.
    static const QString sql =
        QStringLiteral("SELECT m.") + QString(kReadColumns).replace(QStringLiteral(", "), QStringLiteral(", m.")) +
        QStringLiteral(
            ", c.conversationId, c.type, c.unreadCount"
            " FROM conversations c LEFT JOIN messages m ON m.seq ="
            " (SELECT l.seq FROM messages l WHERE l.conversationId = c.conversationId"
            "  ORDER BY l.timestamp DESC, l.archiveOrder DESC, l.seq DESC LIMIT 1)"
            " ORDER BY m.timestamp IS NULL, m.timestamp DESC, m.seq DESC, c.rowid DESC");
    constexpr int kConversationColumn = kSeqColumn + 1;
    QList<ConversationSummary> rows;
    SqliteCachedStatement s = db_.cached(sql);
    while (s->isValid() && s->step()) {
        ConversationSummary row;
        row.conversationId = s->columnText(kConversationColumn);
        row.type = int(s->columnInt(kConversationColumn + 1));
        row.unreadCount = std::max(0, int(s->columnInt(kConversationColumn + 2)));
        if (!s->columnIsNull(0)) row.latestMessage = messageFromRow(*s);
        rows.append(std::move(row));
    }
    return rows;
}

std::optional<int> EMMessageStore::conversationType(const QString &conversationId) {
    SqliteCachedStatement s = db_.cached(QStringLiteral("SELECT type FROM conversations WHERE conversationId = ?"));
    if (!s->isValid()) return std::nullopt;
    s->bindText(1, conversationId);
    if (!s->step()) return std::nullopt;
    return int(s->columnInt(0));
}

bool EMMessageStore::createConversation(const QString &conversationId, int type) {
    return db_.execute(QStringLiteral("INSERT OR IGNORE INTO conversations(conversationId, type) VALUES(?, ?)"),
                       {conversationId, type});
}

bool EMMessageStore::deleteConversation(const QString &conversationId, bool deleteMessages) {
    if (!conversationType(conversationId)) return false;
    // Its messages and its row go in one commit.
    beginBatch();
    const bool deleted = deleteConversationRows(conversationId, deleteMessages);
    endBatch();
    return deleted;
}

bool EMMessageStore::deleteConversationRows(const QString &conversationId, bool deleteMessages) {
    if (deleteMessages) {
        if (!db_.execute(QStringLiteral("DELETE FROM messages WHERE conversationId = ?"), {conversationId}))
            return false;
        for (auto it = live_.begin(); it != live_.end();) {
            const EMMessagePtr m = it->lock();
            if (!m || m->conversationId == conversationId) it = live_.erase(it);
            else ++it;
        }
    }
    return db_.execute(QStringLiteral("DELETE FROM conversations WHERE conversationId = ?"), {conversationId});
}

bool EMMessageStore::saveMessage(const EMMessagePtr &m) {
    if (!m || m->messageId.isEmpty() || m->conversationId.isEmpty()) return false;
    // In the order of kColumns.
    const QVariantList values{m->messageId, m->conversationId, m->from, m->to, int(m->chatType), int(m->direction),
                              m->timestamp, m->localTime, int(m->isRead), int(m->isReadAcked),
                              int(m->isDeliverAcked), int(m->status), QString::fromUtf8(encodeExt(m->ext)),
                              int(m->bodyType()), QString::fromUtf8(encodeBody(m->body)), m->wireId, m->serverId,
                              m->archiveOrder};
    // A message stored before is written again only where it changed: a write that sets a column
    // writes every index on it again (seven in all), so a send's new state alone wrote several
    // pages of the log instead of the message's own one.
    QStringList changed;
    QVariantList changes;
    bool stored = false;
    {
        SqliteCachedStatement row = db_.cached(QStringLiteral("SELECT ") + kReadColumns +
                                               QStringLiteral(" FROM messages WHERE messageId = ?"));
        if (!row->isValid() || !row->bindText(1, m->messageId)) return false;
        stored = row->step();
        if (row->hasError()) return false;
        if (stored) m->storeSeq = row->columnInt(kSeqColumn);
        for (int column = 1; stored && column < values.size(); ++column) {
            const QVariant &value = values.at(column);
            const bool same = value.typeId() == QMetaType::QString ? row->columnText(column) == value.toString()
                                                                    : !row->columnIsNull(column) &&
                                                                          row->columnInt(column) == value.toLongLong();
            if (same) continue;
            changed.append(kColumnNames.at(column) + QStringLiteral(" = ?"));
            changes.append(value);
        }
    }
    bool ok = true;
    if (!stored) {
        ok = db_.execute(QStringLiteral("INSERT INTO messages(") + kColumns +
                             QStringLiteral(") VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                         values);
        if (ok) m->storeSeq = db_.lastInsertRowId();
    } else if (!changed.isEmpty()) {
        changes.append(m->messageId);
        ok = db_.execute(QStringLiteral("UPDATE messages SET ") + changed.join(QStringLiteral(", ")) +
                             QStringLiteral(" WHERE messageId = ?"),
                         changes);
    }
    if (ok) remember(m);
    return ok;
}

bool EMMessageStore::saveMessages(const QList<EMMessagePtr> &messages) {
    // A savepoint, so that it also works inside a batch: all of them or none.
    if (!db_.exec(QStringLiteral("SAVEPOINT save_messages"))) return false;
    for (const EMMessagePtr &m : messages) {
        if (!saveMessage(m)) {
            db_.exec(QStringLiteral("ROLLBACK TO save_messages; RELEASE save_messages"));
            return false;
        }
    }
    return db_.exec(QStringLiteral("RELEASE save_messages"));
}

void EMMessageStore::remember(const EMMessagePtr &message) {
    // Drop dead references now and then so the map stays about as large as what is held.
    if (live_.size() > 4096 && live_.size() % 4096 == 0) {
        for (auto it = live_.begin(); it != live_.end();) it = it->expired() ? live_.erase(it) : std::next(it);
    }
    live_.insert(message->messageId, message);
}

EMMessagePtr EMMessageStore::messageFromRow(SqliteStatement &s) {
    const QString id = s.columnText(0);
    if (EMMessagePtr live = live_.value(id).lock()) {
        live->storeSeq = s.columnInt(kSeqColumn);
        return live;
    }
    auto m = std::make_shared<EMMessage>();
    m->messageId = id;
    m->conversationId = s.columnText(1);
    m->from = s.columnText(2);
    m->to = s.columnText(3);
    m->chatType = enumIn(s.columnInt(4), 0, 2, EMChatTypeChat);
    m->direction = enumIn(s.columnInt(5), 0, 1, EMMessageDirectionReceive);
    m->timestamp = s.columnInt(6);
    m->localTime = s.columnInt(7);
    m->isRead = s.columnInt(8) != 0;
    m->isReadAcked = s.columnInt(9) != 0;
    m->isDeliverAcked = s.columnInt(10) != 0;
    m->status = enumIn(s.columnInt(11), 0, 3, EMMessageStatusFailed);
    // A send that the end of the process cut short did not reach the service. A message only
    // stored here (a call record, a notice) was never sent and keeps its state.
    if (m->status == EMMessageStatusDelivering && m->direction == EMMessageDirectionSend)
        m->status = EMMessageStatusFailed;
    m->ext = decodeExt(s.columnText(12).toUtf8());
    m->body = decodeBody(int(s.columnInt(13)), s.columnText(14).toUtf8());
    m->wireId = s.columnText(15);
    m->serverId = s.columnText(16);
    m->archiveOrder = s.columnInt(17);
    m->storeSeq = s.columnInt(kSeqColumn);
    remember(m);
    return m;
}

QList<EMMessagePtr> EMMessageStore::collect(SqliteStatement &s) {
    QList<EMMessagePtr> list;
    while (s.isValid() && s.step()) list.append(messageFromRow(s));
    return list;
}

EMMessagePtr EMMessageStore::message(const QString &messageId) {
    if (EMMessagePtr live = live_.value(messageId).lock()) return live;
    SqliteCachedStatement s = db_.cached(QStringLiteral("SELECT ") + kReadColumns +
                                    QStringLiteral(" FROM messages WHERE messageId = ?"));
    if (!s->isValid()) return nullptr;
    s->bindText(1, messageId);
    return s->step() ? messageFromRow(*s) : nullptr;
}

EMMessagePtr EMMessageStore::messageFromSender(const QString &conversationId, const QString &from,
                                               const QString &wireId) {
    if (wireId.isEmpty()) return nullptr;
    // Two look-ups along the indexes (one "OR" would read the whole conversation).
    SqliteCachedStatement s = db_.cached(QStringLiteral("SELECT ") + kReadColumns +
                                    QStringLiteral(" FROM messages WHERE conversationId = ? AND fromUser = ? AND"
                                                   " wireId = ? ORDER BY seq DESC LIMIT 1"));
    if (!s->isValid()) return nullptr;
    s->bindText(1, conversationId);
    s->bindText(2, from);
    s->bindText(3, wireId);
    if (s->step()) return messageFromRow(*s);
    // A message sent from here, or stored before wire ids were kept, goes by its key.
    const EMMessagePtr keyed = message(wireId);
    return keyed && keyed->wireId.isEmpty() && keyed->conversationId == conversationId && keyed->from == from
               ? keyed
               : nullptr;
}

bool EMMessageStore::hasServerId(const QString &conversationId, const QString &serverId) {
    if (serverId.isEmpty()) return false;
    SqliteCachedStatement s =
        db_.cached(QStringLiteral("SELECT 1 FROM messages WHERE conversationId = ? AND serverId = ? LIMIT 1"));
    if (!s->isValid()) return false;
    s->bindText(1, conversationId);
    s->bindText(2, serverId);
    return s->step();
}

EMMessagePtr EMMessageStore::latestMessage(const QString &conversationId) {
    SqliteCachedStatement s = db_.cached(QStringLiteral("SELECT ") + kReadColumns +
                                         QStringLiteral(" FROM messages WHERE conversationId = ?") + kNewestFirst +
                                         QStringLiteral(" LIMIT 1"));
    if (!s->isValid()) return nullptr;
    s->bindText(1, conversationId);
    return s->step() ? messageFromRow(*s) : nullptr;
}

QList<EMMessagePtr> EMMessageStore::loadMessages(const QString &conversationId, const QString &fromId,
                                                 int count, bool older) {
    if (count <= 0) return {};
    const QString order = (older ? kNewestFirst : kOldestFirst) + QStringLiteral(" LIMIT ?");
    QList<EMMessagePtr> list;
    if (fromId.isEmpty()) {
        SqliteCachedStatement s = db_.cached(QStringLiteral("SELECT ") + kReadColumns +
                                             QStringLiteral(" FROM messages WHERE conversationId = ?") + order);
        if (!s->isValid()) return {};
        s->bindText(1, conversationId);
        s->bindInt(2, count);
        list = collect(*s);
    } else {
        SqliteCachedStatement anchor = db_.cached(QStringLiteral(
            "SELECT timestamp, archiveOrder, seq FROM messages WHERE messageId = ? AND conversationId = ?"));
        if (!anchor->isValid()) return {};
        anchor->bindText(1, fromId);
        anchor->bindText(2, conversationId);
        if (!anchor->step()) return {};
        const qint64 time = anchor->columnInt(0);
        const qint64 archiveOrder = anchor->columnInt(1);
        const qint64 seq = anchor->columnInt(2);
        const QString cmp = older ? QStringLiteral(" AND (timestamp, archiveOrder, seq) < (?, ?, ?)")
                                  : QStringLiteral(" AND (timestamp, archiveOrder, seq) > (?, ?, ?)");
        SqliteCachedStatement s = db_.cached(QStringLiteral("SELECT ") + kReadColumns +
                                             QStringLiteral(" FROM messages WHERE conversationId = ?") + cmp + order);
        if (!s->isValid()) return {};
        s->bindText(1, conversationId);
        s->bindInt(2, time);
        s->bindInt(3, archiveOrder);
        s->bindInt(4, seq);
        s->bindInt(5, count);
        list = collect(*s);
    }
    if (older) std::reverse(list.begin(), list.end());
    return list;
}

int EMMessageStore::unreadCount(const QString &conversationId) {
    // The count kept with the conversation, whatever number of messages it stands for.
    {
        SqliteCachedStatement kept =
            db_.cached(QStringLiteral("SELECT unreadCount FROM conversations WHERE conversationId = ?"));
        if (!kept->isValid()) return 0;
        kept->bindText(1, conversationId);
        if (kept->step()) return std::max(0, int(kept->columnInt(0)));
    }
    // Messages kept after their conversation went are counted as they stand.
    SqliteCachedStatement s = db_.cached(QStringLiteral(
        "SELECT COUNT(*) FROM messages WHERE conversationId = ? AND isRead = 0 AND direction = 1"));
    if (!s->isValid()) return 0;
    s->bindText(1, conversationId);
    return s->step() ? int(s->columnInt(0)) : 0;
}

int EMMessageStore::unreadCountOfAllConversations() {
    // The conversations' kept counts, along the index of those with something unread: the work
    // follows neither the number of conversations nor that of unread messages. A message kept
    // after its conversation went counts for none.
    SqliteCachedStatement s = db_.cached(
        QStringLiteral("SELECT COALESCE(SUM(MAX(unreadCount, 0)), 0) FROM conversations WHERE unreadCount <> 0"));
    if (!s->isValid()) return 0;
    return s->step() ? int(s->columnInt(0)) : 0;
}

int EMMessageStore::messagesCount(const QString &conversationId) {
    SqliteCachedStatement s = db_.cached(QStringLiteral("SELECT COUNT(*) FROM messages WHERE conversationId = ?"));
    if (!s->isValid()) return 0;
    s->bindText(1, conversationId);
    return s->step() ? int(s->columnInt(0)) : 0;
}

bool EMMessageStore::markRead(const QString &conversationId, const QString &messageId) {
    if (!messageId.isEmpty()) return markRead(conversationId, QStringList{messageId}) == 1;
    if (!db_.execute(QStringLiteral("UPDATE messages SET isRead = 1 WHERE conversationId = ? AND isRead = 0"),
                     {conversationId}))
        return false;
    for (const auto &weak : std::as_const(live_)) {
        const EMMessagePtr m = weak.lock();
        if (m && m->conversationId == conversationId) m->isRead = true;
    }
    return true;
}

int EMMessageStore::markRead(const QString &conversationId, const QStringList &messageIds) {
    QStringList marked;
    beginBatch();
    for (const QString &id : messageIds) {
        if (id.isEmpty() ||
            !db_.execute(QStringLiteral("UPDATE messages SET isRead = 1 WHERE conversationId = ? AND messageId = ?"),
                         {conversationId, id}) ||
            db_.changes() == 0)
            continue;
        marked.append(id);
    }
    // Marked only once the commit went through (a full disk refuses it): the messages in memory
    // say what the store keeps.
    if (!endBatch()) return 0;
    for (const QString &id : std::as_const(marked)) {
        // The message in memory is found by its key, not by a walk through every one held.
        const EMMessagePtr m = live_.value(id).lock();
        if (m && m->conversationId == conversationId) m->isRead = true;
    }
    return int(marked.size());
}

bool EMMessageStore::deleteMessage(const QString &conversationId, const QString &messageId) {
    // The deletion and its record go together: a message gone without its record could come back.
    beginBatch();
    // A message sent from here, or stored before wire ids were kept, goes by its key.
    const bool remembered = db_.execute(
        QStringLiteral("INSERT INTO deleted_messages(conversationId, serverId, fromUser, wireId)"
                       " SELECT conversationId, NULLIF(serverId, ''), fromUser, COALESCE(NULLIF(wireId, ''), messageId)"
                       " FROM messages WHERE conversationId = ? AND messageId = ?"),
        {conversationId, messageId});
    const bool deleted =
        remembered && db_.execute(QStringLiteral("DELETE FROM messages WHERE conversationId = ? AND messageId = ?"),
                                  {conversationId, messageId}) &&
        db_.changes() > 0;
    // Deleted only once the commit went through (a full disk refuses it).
    const bool committed = endBatch();
    if (!deleted || !committed) return false;
    live_.remove(messageId);
    return true;
}

bool EMMessageStore::replaceMessage(const QString &conversationId, const QString &messageId,
                                    const EMMessagePtr &replacement) {
    if (!replacement) return false;
    beginBatch();
    // A savepoint, so that a part that failed takes the other back inside a batch too.
    bool replaced = db_.exec(QStringLiteral("SAVEPOINT replace_message"));
    if (replaced) {
        replaced = deleteMessage(conversationId, messageId) && saveMessage(replacement);
        if (!replaced) db_.exec(QStringLiteral("ROLLBACK TO replace_message"));
        replaced = db_.exec(QStringLiteral("RELEASE replace_message")) && replaced;
    }
    const bool committed = endBatch();
    if (replaced && !committed) live_.remove(replacement->messageId);
    return replaced && committed;
}

bool EMMessageStore::placeInArchive(const QString &conversationId, const QString &serverId, qint64 timestamp,
                                    qint64 order) {
    if (serverId.isEmpty()) return true;
    QStringList moved;
    {
        SqliteCachedStatement s = db_.cached(QStringLiteral(
            "SELECT messageId FROM messages WHERE conversationId = ? AND serverId = ?"
            " AND (timestamp <> ? OR archiveOrder <> ?)"));
        if (!s->isValid()) return false;
        s->bindText(1, conversationId);
        s->bindText(2, serverId);
        s->bindInt(3, timestamp);
        s->bindInt(4, order);
        while (s->step()) moved.append(s->columnText(0));
        if (s->hasError()) return false;
    }
    if (moved.isEmpty()) return true;
    if (!db_.execute(QStringLiteral("UPDATE messages SET timestamp = ?, archiveOrder = ?"
                                    " WHERE conversationId = ? AND serverId = ?"),
                     {timestamp, order, conversationId, serverId}))
        return false;
    for (const QString &id : std::as_const(moved)) {
        if (const EMMessagePtr m = live_.value(id).lock()) {
            m->timestamp = timestamp;
            m->archiveOrder = order;
        }
    }
    return true;
}

bool EMMessageStore::wasDeleted(const QString &conversationId, const QString &serverId, const QString &from,
                                const QString &wireId) {
    if (!serverId.isEmpty()) {
        SqliteCachedStatement s = db_.cached(
            QStringLiteral("SELECT 1 FROM deleted_messages WHERE conversationId = ? AND serverId = ? LIMIT 1"));
        if (!s->isValid()) return false;
        s->bindText(1, conversationId);
        s->bindText(2, serverId);
        if (s->step()) return true;
    }
    if (wireId.isEmpty()) return false;
    SqliteCachedStatement s = db_.cached(QStringLiteral(
        "SELECT 1 FROM deleted_messages WHERE conversationId = ? AND fromUser = ? AND wireId = ? LIMIT 1"));
    if (!s->isValid()) return false;
    s->bindText(1, conversationId);
    s->bindText(2, from);
    s->bindText(3, wireId);
    return s->step();
}

QStringList EMMessageStore::markDeliveredUpTo(const QString &messageId) {
    SqliteCachedStatement anchor =
        db_.cached(QStringLiteral("SELECT conversationId, seq FROM messages WHERE messageId = ? AND direction = 0"));
    if (!anchor->isValid()) return {};
    anchor->bindText(1, messageId);
    if (!anchor->step()) return {};
    const QString conversationId = anchor->columnText(0);
    const qint64 seq = anchor->columnInt(1);
    SqliteCachedStatement pending = db_.cached(QStringLiteral(
        "SELECT messageId FROM messages WHERE conversationId = ? AND direction = 0 AND isDeliverAcked = 0"
        " AND status <> ? AND seq <= ? ORDER BY seq"));
    if (!pending->isValid()) return {};
    pending->bindText(1, conversationId);
    pending->bindInt(2, EMMessageStatusFailed);
    pending->bindInt(3, seq);
    QStringList ids;
    while (pending->step()) ids.append(pending->columnText(0));
    if (ids.isEmpty()) return {};
    if (!db_.execute(QStringLiteral("UPDATE messages SET isDeliverAcked = 1 WHERE conversationId = ? AND direction = 0"
                                    " AND isDeliverAcked = 0 AND status <> ? AND seq <= ?"),
                     {conversationId, int(EMMessageStatusFailed), seq}))
        return {};
    for (const QString &id : std::as_const(ids)) {
        if (const EMMessagePtr m = live_.value(id).lock()) m->isDeliverAcked = true;
    }
    return ids;
}
