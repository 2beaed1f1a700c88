#pragma once

#include "core/QX_ModuleTable.h"

#include <QString>
#include <QStringList>
#include <QStringView>

// What a signed-in session needs to work, judged alike when a sign-in reply is about to be stored
// and when a stored session is about to be resumed: a session that fails it is never entered, so
// the app never shows tabs whose every request is bound to fail.
namespace QX_SessionCheck {

// The modules every start asks at once: the week (schedule), messaging (chat) and the me tab
// (personal). The areas of the launcher tab say so for themselves when their module is missing.
[[nodiscard]] const QStringList &neededModules();

// A user id as every request and the messaging account need it: a positive decimal number of at
// most 18 ASCII digits (the messaging account adds 100000 to it within 64 bits).
[[nodiscard]] bool isUserId(QStringView text);
// A module's base URL a request can go to: an http or https URL with a host.
[[nodiscard]] bool isModuleAddress(const QString &url);

// The user id is one, the certificate is a text that is not blank, and the table holds every
// needed module at an address a request can go to. Other modules do not count: a table built from
// a reply has left out those without a usable address, and a screen of a module the table lacks
// says so for itself.
[[nodiscard]] bool isUsable(const QString &userId, const QString &cert, const QX_ModuleTable::Table &modules);

}  // namespace QX_SessionCheck
