#pragma once

#include "core/QX_StoreDB.h"
#include "im/QX_EMMessageExtEntity.h"

#include <QString>

// The extensions of received messages, one row per message: Documents/MessageExtEntity.db,
// table MessageExtCenter (one file for the whole phone). It only grows; a lookup returns the most
// recent row of a key.
//
// Every row carries the signed-in user who wrote it (column "ownerId"), and lookups see only the
// signed-in user's rows, so one user's contacts never name another user's chats. A table without
// the column gets it on first use; the rows it held belong to nobody.
//
// No sender is named from these rows: what a message claims of people is not kept (QX_MessageSender,
// QX_PersonNames), so neither the incoming road nor the calls write here any more, and the rows
// older versions wrote name nobody.
class QX_EMMessageExtDB final : public QX_StoreDB {
public:
    [[nodiscard]] static QX_EMMessageExtDB *defaultEMMessageExtDB();

    QX_EMMessageExtDB();

    // Nothing is written while nobody is signed in.
    void insertNewMessageExtEntityWithEntity(const QX_EMMessageExtEntity &entity);
    void insertMessageExtEntity(const QX_EMMessageExtEntity &entity);
    // The signed-in user's most recent row of the key (fields NULL in it come back absent), or an
    // empty record.
    [[nodiscard]] QX_EMMessageExtEntity getOneMessageExtEntitylWithKeyString(const QString &key);
    // The signed-in user's most recent row that names the sender `fromId` (one with a fromName),
    // whichever chat it came through, or an empty record.
    [[nodiscard]] QX_EMMessageExtEntity getLatestNamedMessageExtEntityWithFromId(const QString &fromId);

private:
    void ensureOwnerColumn();

    QString ownerColumnPath_;  // the file the owner column was last checked in
};
