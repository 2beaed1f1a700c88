#pragma once

#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QByteArray>
#include <QString>

// The user settings store: values by key, kept in memory and persisted to
// Library/Preferences/settings.plist by synchronize() (also on every change). A damaged file
// (one that holds no dictionary) reads as empty and is set aside as the other stores set theirs
// (DamagedFile), so the next write starts a new file beside it. The file is a binary property
// list written through a temporary file and a rename. Values keep their types as far as a
// property list can hold them (other integer types come back as qint64, QStringList as a list).
class UserDefaults final {
public:
    static UserDefaults &standard();
    // Drops the in-memory state so the next access reads the file of the current container.
    static void reset();

    [[nodiscard]] QVariant objectForKey(const QString &key) const;
    [[nodiscard]] QString stringForKey(const QString &key) const;      // text, or a number's text; else ""
    [[nodiscard]] qint64 integerForKey(const QString &key) const;      // 0 when absent
    [[nodiscard]] bool boolForKey(const QString &key) const;           // false when absent
    [[nodiscard]] double doubleForKey(const QString &key) const;       // 0 when absent
    [[nodiscard]] QByteArray dataForKey(const QString &key) const;
    [[nodiscard]] QVariantList arrayForKey(const QString &key) const;
    [[nodiscard]] QVariantMap dictionaryForKey(const QString &key) const;
    [[nodiscard]] bool contains(const QString &key) const;

    void setObject(const QString &key, const QVariant &value);  // an invalid value removes the key
    void setString(const QString &key, const QString &value);
    void setInteger(const QString &key, qint64 value);
    void setBool(const QString &key, bool value);
    void removeObjectForKey(const QString &key);
    bool synchronize();

private:
    UserDefaults();
    static UserDefaults &storage();
    void load();
    QVariantMap values_;
    QString path_;
    bool loaded_ = false;
};
