#pragma once

#include <QString>

// Small rules shared by the messaging subsystem's records and services.
namespace QX_IMStoreSupport {

// The user the work acts for (QX_StoreDB::currentUserId): while a reply is handled the user who
// asked for it, else the signed-in user (empty when nobody is signed in).
[[nodiscard]] QString currentUserId();

// Non-empty after trimming spaces at both ends.
[[nodiscard]] bool hasText(const QString &text);

}  // namespace QX_IMStoreSupport
