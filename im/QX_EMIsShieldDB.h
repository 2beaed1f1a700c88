#pragma once

#include "im/QX_EMIsShieldEntity.h"

#include <QString>
#include <QVariantList>

class SqliteStatement;

// The signed-in user's shield list: Documents/<id>Data/<id>IsShieldEntity.db with the one table
// '%<id>IsShieldBook%'. Writers keep one row per user (insertNewIsShieldEntity).
//
// The store follows the session like the other per-user stores: a change of user re-binds it
// before the next operation; only a decimal id names a file and a table, any other id makes
// every operation do nothing.
class QX_EMIsShieldDB final {
public:
    [[nodiscard]] static QX_EMIsShieldDB *defaultEMIsShieldDB();
    static void resetDefaultEMIsShieldDB();

    QX_EMIsShieldDB();

    void createTableAction();
    bool createTable();

    void insertIsShieldEntity(const QX_EMIsShieldEntity &entity);
    // The last row of that app user id, or a record with every field absent (not shielded).
    [[nodiscard]] QX_EMIsShieldEntity getOneIsShieldModelWithEasemobUserName(const QString &userId);
    void deleteObjectWithEasemobUserName(const QString &userId);
    // Replaces the user's rows by the record.
    void insertNewIsShieldEntity(const QX_EMIsShieldEntity &entity);

    [[nodiscard]] static QX_EMIsShieldEntity isShieldEntityWith(const SqliteStatement &row);

    [[nodiscard]] QString keyString() const { return keyString_; }
    [[nodiscard]] QString databasePath() const { return path_; }

private:
    bool followCurrentUser();
    [[nodiscard]] QString named(const QString &sql) const;

    QString userId_;
    bool ready_ = false;
    QString keyString_;
    QString path_;
};
