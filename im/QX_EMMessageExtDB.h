#pragma once

#include "app/QX_StoreDB.h"
#include "im/QX_EMMessageExtEntity.h"

#include <QString>

// The extensions of received messages, one row per message, for all users of the phone:
// Documents/MessageExtEntity.db, table MessageExtCenter (a QX_StoreDB of the whole phone). It only
// grows; a lookup returns the most recent row of a key.
class QX_EMMessageExtDB final : public QX_StoreDB {
public:
    [[nodiscard]] static QX_EMMessageExtDB *defaultEMMessageExtDB();
    static void resetDefaultEMMessageExtDB();

    QX_EMMessageExtDB();

    void insertNewMessageExtEntityWithEntity(const QX_EMMessageExtEntity &entity);
    void insertMessageExtEntity(const QX_EMMessageExtEntity &entity);
    // The most recent row of the key (fields NULL in it come back absent), or an empty record.
    [[nodiscard]] QX_EMMessageExtEntity getOneMessageExtEntitylWithKeyString(const QString &key);
};
