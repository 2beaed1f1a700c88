#pragma once

#include <QString>

// Small rules shared by the messaging subsystem's records and services.
namespace QX_IMStoreSupport {

// The session's signed-in user id (empty when nobody is signed in).
[[nodiscard]] QString currentUserId();

// Non-empty after trimming spaces at both ends.
[[nodiscard]] bool hasText(const QString &text);

}  // namespace QX_IMStoreSupport
