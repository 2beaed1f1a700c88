#pragma once

#include <QMultiHash>
#include <QString>

#include <functional>

class SqliteStatement;

// What a name or a picture a message claims is compared by, against the names and pictures the app
// knows: two spellings a reader cannot tell apart have one key, so a claim cannot pass as somebody
// else by a character that shows nothing, a space, another width or case, or another way of
// writing the same address.
class QX_LookAlike final {
public:
    QX_LookAlike() = delete;

    // A name's key: every character that shows nothing (format characters such as zero-width
    // spaces and joiners, direction marks and controls, control characters, variation selectors,
    // fillers) and every space left out, the rest in NFKC and case folded, and the decimal digits
    // of every script written as ASCII digits. Empty for a name that shows nothing.
    [[nodiscard]] static QString nameKey(const QString &name);
    // Whether the key is a number, as the app shows an account it cannot name.
    [[nodiscard]] static bool isNumberKey(const QString &key);
    // Whether the name holds a control character or one that sets a direction (an embedding, an
    // override, an isolate): a claim that does is never shown.
    [[nodiscard]] static bool holdsControls(const QString &name);

    // A picture address's key: the web's two schemes as one, the host in lower case without a
    // trailing dot (an IPv4 address in any of its spellings as its four numbers), the scheme's
    // default port left out, the path decoded with its "." and ".." steps taken, repeated and
    // trailing "/" dropped, and no user, query or fragment. An address that is no URL is its
    // text, trimmed. Empty for an empty address.
    [[nodiscard]] static QString pictureKey(const QString &address);
};

// The keys of the names and pictures a store holds, each with the user id of whom it is: a claim is
// checked against thousands of people without normalising each of their names again. A store keeps
// one and reads it again when its write count (QX_StoreDB::writeCount) moved.
class QX_LookAlikeIndex final {
public:
    // Runs one of a store's queries, handing each row to the visitor.
    using StoreQuery =
        std::function<void(const QString &sql, const std::function<void(const SqliteStatement &row)> &visit)>;

    // Reads a store's names and pictures again through `runQuery` unless the index holds them at
    // the store's write count `version` already: `sql` gives each row's user id first, then
    // `nameColumns` names, then its pictures.
    void follow(quint64 version, const QString &sql, int nameColumns, const StoreQuery &runQuery);
    // Forgets every key; `version` is the write count of what is added next.
    void restart(quint64 version);
    [[nodiscard]] bool isAt(quint64 version) const { return filled_ && version_ == version; }
    void addName(const QString &userId, const QString &name);
    void addPicture(const QString &userId, const QString &picture);
    // Whether a name (picture) of that key is somebody's but `userId`'s. An empty key is nobody's.
    [[nodiscard]] bool namesSomebodyElse(const QString &userId, const QString &nameKey) const;
    [[nodiscard]] bool picturesSomebodyElse(const QString &userId, const QString &pictureKey) const;

private:
    [[nodiscard]] static bool heldByAnother(const QMultiHash<QString, QString> &keys, const QString &userId,
                                            const QString &key);

    bool filled_ = false;
    quint64 version_ = 0;
    QMultiHash<QString, QString> names_;     // name key -> user id
    QMultiHash<QString, QString> pictures_;  // picture key -> user id
};
