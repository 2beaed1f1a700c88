#pragma once

#include "platform/foundation/Sqlite.h"
#include "platform/im/EMMessage.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <utility>

// One signed-in account's conversations and messages in SQLite (kept open while signed in).
// Loads hand out the live message object when someone still holds it, so a change made through
// one reference is seen through all.
class EMMessageStore final {
public:
    struct ConversationRow {
        QString conversationId;
        int type = 0;
    };

    // Opens (creating) the database. A file SQLite reports corrupt or not a database is moved
    // aside with its write-ahead log ("<name>.damaged-<ms>", "-wal") and a new one started, so
    // nothing stored is overwritten; any other failure leaves the file as it is. A disk without
    // room for what opening writes (the log's index beside the file, a new file's schema) is no
    // failure: the store waits for room (isWaitingForRoom), reading what it holds meanwhile, and
    // every write fails until openWhenRoom() has opened it.
    bool open(const QString &path);
    void close();
    [[nodiscard]] bool isOpen() const { return db_.isOpen(); }
    // Opened on a disk without room: what the file holds is read (its log's index kept in memory,
    // so the file is this connection's alone meanwhile), nothing written.
    [[nodiscard]] bool isWaitingForRoom() const { return waitingForRoom_; }
    // Opens the waiting store as open() does once the disk has room again; true when it is open
    // so (or was not waiting). The messages handed out meanwhile stay the store's own.
    bool openWhenRoom();

    struct ConversationSummary {
        QString conversationId;
        int type = 0;
        EMMessagePtr latestMessage;  // null when it holds no message
        int unreadCount = 0;
    };

    // Conversations ordered by their latest message, newest first; empty ones last.
    [[nodiscard]] QList<ConversationRow> conversations();
    // The same conversations in the same order, each with what latestMessage() and unreadCount()
    // give for it, in one query instead of two per conversation.
    [[nodiscard]] QList<ConversationSummary> conversationSummaries();
    [[nodiscard]] std::optional<int> conversationType(const QString &conversationId);
    bool createConversation(const QString &conversationId, int type);
    bool deleteConversation(const QString &conversationId, bool deleteMessages);

    // Everything written between these two calls goes in one transaction (calls nest; the
    // outermost pair counts): a burst of messages costs one commit, not one each. endBatch() is
    // false when it ended the outermost pair and its commit failed (a full disk): nothing of the
    // batch was written.
    void beginBatch();
    bool endBatch();
    // Whether a write commits now (the disk has room again): the store's mark written again, a
    // page of its log. False inside a batch, whose writes commit only at its end.
    [[nodiscard]] bool takesWrites();

    // Inserts or updates by message id (an update keeps the message's place in the history).
    bool saveMessage(const EMMessagePtr &message);
    bool saveMessages(const QList<EMMessagePtr> &messages);  // one transaction
    [[nodiscard]] EMMessagePtr message(const QString &messageId);
    // The message of the conversation that `from` sent with that wire id (a message sent from
    // here goes by its key), the newest when there are several; null when none.
    [[nodiscard]] EMMessagePtr messageFromSender(const QString &conversationId, const QString &from,
                                                 const QString &wireId);
    // Whether the conversation holds the message the server's archive calls `serverId`.
    [[nodiscard]] bool hasServerId(const QString &conversationId, const QString &serverId);
    [[nodiscard]] EMMessagePtr latestMessage(const QString &conversationId);
    // Up to `count` messages next to `fromId` (exclusive; empty = from the newest when `older`,
    // from the oldest otherwise), returned oldest first. An unknown `fromId` gives nothing.
    [[nodiscard]] QList<EMMessagePtr> loadMessages(const QString &conversationId, const QString &fromId,
                                                   int count, bool older);
    // The received messages of the conversation not read yet: the count the store keeps with the
    // conversation as its messages are written, so reading it costs the same however many there are.
    [[nodiscard]] int unreadCount(const QString &conversationId);
    // What unreadCount() gives for every conversation, summed, in one query.
    [[nodiscard]] int unreadCountOfAllConversations();
    [[nodiscard]] int messagesCount(const QString &conversationId);
    // Marks one message (or all when messageId is empty) of the conversation read.
    bool markRead(const QString &conversationId, const QString &messageId);
    // Marks these messages of the conversation read, in one transaction; how many it marked
    // (an id of no message of the conversation marks nothing, a commit the disk refused none).
    int markRead(const QString &conversationId, const QStringList &messageIds);
    // Deletes one message and remembers its ids, so it is not taken in again (see wasDeleted).
    // False when there was no such message or the commit failed (a full disk).
    bool deleteMessage(const QString &conversationId, const QString &messageId);
    // Deletes the message as deleteMessage does and stores `replacement` in its place, in one
    // commit: both or neither (a full disk refuses both).
    bool replaceMessage(const QString &conversationId, const QString &messageId, const EMMessagePtr &replacement);
    // An archive read brought again the message of the conversation that the archive calls
    // `serverId` (kept before by another road: live, offline storage, an earlier read): it takes
    // the archive's stamp and place, so that it stands where the archive puts it among what this
    // read keeps. False when the write failed (true when it was there already, or is not stored).
    bool placeInArchive(const QString &conversationId, const QString &serverId, qint64 timestamp, qint64 order);
    // Whether a message deleted from the conversation had this archive id or, when `wireId` is
    // given, came from `from` with this wire id (a message sent from here goes by its key).
    [[nodiscard]] bool wasDeleted(const QString &conversationId, const QString &serverId, const QString &from,
                                  const QString &wireId);
    // Marks the sent message and every earlier sent one of its conversation that did not fail
    // delivered (messages arrive in order, so a receipt for one covers those before it); gives
    // the ids newly marked, oldest first.
    QStringList markDeliveredUpTo(const QString &messageId);

    // How far the server's archives have been read into this store: one position per archive
    // (the transport names them). They are kept in the store they describe, so a store started
    // anew (a new phone, a damaged file set aside) reads the archives from their newest page
    // again. An empty position removes the archive's.
    [[nodiscard]] QString archivePosition(const QString &archive);
    // The position's place in the archive's order (EMMessage::archiveOrder): a read from it counts
    // on from there. 0 when none is known.
    [[nodiscard]] qint64 archivePositionOrder(const QString &archive);
    // The position moves on to the archive's next message (the live stream brings them in order):
    // its place one further.
    bool setArchivePosition(const QString &archive, const QString &position);
    // The position and its place, as a read counted them.
    bool setArchivePosition(const QString &archive, const QString &position, qint64 order);
    // The page before a device's first look at an archive (its newest page), which that look owes:
    // the archive id of the look's first message (`before`, empty when none is owed) and the
    // servers' time it was read with.
    struct LookBack {
        QString before;
        qint64 stamp = 0;
    };
    // The position a first look read up to, written in one statement with the look-back it owes
    // (an empty `before`: none), so the position is never kept without it.
    bool setFirstLookPosition(const QString &archive, const QString &position, qint64 order, const LookBack &lookBack);
    // The look-back the archive's position owes (an empty `before` when none).
    [[nodiscard]] LookBack owedLookBack(const QString &archive);
    // The look-back before `before` is owed no more (a later first look's is left as it is).
    bool lookBackDone(const QString &archive, const QString &before);
    // True once, for a store that held messages before it kept the positions itself (they were
    // kept beside it then, and are to be moved into it).
    [[nodiscard]] bool takeUpgradedWithoutPositions() { return std::exchange(upgradedWithoutPositions_, false); }

private:
    // open() without forgetting the messages handed out.
    bool openFile(const QString &path);
    // The connection of a store waiting for room: reads only, the log's index in memory.
    void openForReading(const QString &path);
    bool createSchema();
    bool addColumnIfMissing(const char *table, const char *column, const char *definition);
    bool deleteConversationRows(const QString &conversationId, bool deleteMessages);
    EMMessagePtr messageFromRow(SqliteStatement &row);
    void remember(const EMMessagePtr &message);
    QList<EMMessagePtr> collect(SqliteStatement &statement);

    SqliteDatabase db_;
    QString path_;
    bool waitingForRoom_ = false;
    QHash<QString, std::weak_ptr<EMMessage>> live_;
    int batchDepth_ = 0;
    bool upgradedWithoutPositions_ = false;
    bool batchOpen_ = false;  // the outermost BEGIN succeeded
};
