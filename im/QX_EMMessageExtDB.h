#pragma once

#include "im/QX_EMMessageExtEntity.h"

#include <QString>

class SqliteStatement;

// The extensions of received messages, one row per message, for all users of the phone:
// Documents/MessageExtEntity.db, table MessageExtCenter. It only grows; a lookup returns the most
// recent row of a key. Each operation opens the file and closes it before returning.
class QX_EMMessageExtDB final {
public:
    [[nodiscard]] static QX_EMMessageExtDB *defaultEMMessageExtDB();
    static void resetDefaultEMMessageExtDB();

    QX_EMMessageExtDB();

    void insertNewMessageExtEntityWithEntity(const QX_EMMessageExtEntity &entity);
    void insertMessageExtEntity(const QX_EMMessageExtEntity &entity);
    // The most recent row of the key (fields NULL in it come back absent), or an empty record.
    [[nodiscard]] QX_EMMessageExtEntity getOneMessageExtEntitylWithKeyString(const QString &key);

    [[nodiscard]] QString databasePath() const { return path_; }

private:
    bool createTable();

    QString path_;
};
