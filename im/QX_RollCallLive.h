#pragma once

#include <QtGlobal>

// How long a shake roll call is live: the owner's results screen asks for the answers at once and
// then every 5 seconds, and a phone that is on answers within a second or two of the command. A
// command that waited at the messaging server longer than this (the phone was off, or away from
// the network) came after the roll call: the phone does not answer it, and the app's server
// refuses an answer that comes later than this after the roll call began. Its age is the server's
// stamp on a command that waited there (offline storage, the archive), measured against the
// server's time (ServerClock), not the phone's clock; one taken in live is new.
inline constexpr qint64 kRollCallLiveMs = 30 * 1000;
