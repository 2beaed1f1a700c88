#pragma once

#include <QByteArray>
#include <QString>

class EMClient;
class XmppSession;

// A messaging client of user 12 (account 100012) on the XMPP transport with no server behind it:
// the session takes the account at once, keeps what it sends and lets the input answer its
// requests (XmppLoopbackStream). Signed in, it has asked for the server's time and its roster,
// and, when asked to catch up, sent its presence and a ping that the harness answers, so the
// archive query went out too. Request ids are random: an input names the latest request's id as
// "LASTIQ" and the latest archive query's as "QUERYID".
namespace FuzzXmpp {

inline const QString kMe = QStringLiteral("100012");
inline const QString kDomain = QStringLiteral("im.brevanto.local");
inline const QString kRooms = QStringLiteral("circles.im.brevanto.local");
inline const QString kUpload = QStringLiteral("upload.im.brevanto.local");

// The input's stanzas are separated by this byte.
inline constexpr char kSeparator = '\x1e';

// The client signed out when it is signed in (the session of the input before ends as at a
// sign-out), a fresh container (FuzzApp::beginInput), the client signed in again and started;
// null when that failed.
[[nodiscard]] XmppSession *signIn(bool catchUp);
[[nodiscard]] EMClient &client();

// What a target does once the client is signed in, before each input (sends its message,
// starts its call): the same for every input.
using SetUp = void (*)(XmppSession &session);

// Inputs fed to one session at most before it is signed out and in again.
inline constexpr int kInputsPerSession = 64;

// One input of a target: the session readied (signIn(catchUp), then `setUp`) unless the input
// before left it ready, then the input fed to it. The session goes on to the next input, with
// whatever the input left in it (a roster item, a presence, a call), until an input signs it out
// or it has taken kInputsPerSession inputs; it is readied again at the end of that input, so what
// the session held is dropped while an input still runs (a fault in dropping it is found then)
// and that input frees what the ones before it kept. The sign-out and sign-in (the store opened
// and closed, the session's state written and read, the set-up's messages stored) cost as much as
// a few dozen inputs. An input that leaves blocks behind is run a second time by libFuzzer to look
// for a leak; in a kept session the second run mostly finds what the first one made and adds
// nothing, so the leak check itself seldom runs, and what a session holds is still reachable, so
// only a real leak is reported. The first input, and an input run alone, are readied first.
// Nothing is fed when the sign-in failed.
void runInput(bool catchUp, SetUp setUp, const QByteArray &input);

// Runs the event loop until it has nothing left to do: no reply of the in-process network
// waiting and two rounds in a row that dispatched nothing (a round that dispatched nothing left
// no queued call or due timer behind), where FuzzApp::settle always runs three rounds.
void settle();

// Hands each stanza of `input` to the session as if it had arrived, in order, with the event
// loop run after each. In a stanza, "QUERYID" stands for the id of the latest archive query sent
// and "LASTIQ" for the id of the latest request sent.
void feed(XmppSession &session, const QByteArray &input);

}  // namespace FuzzXmpp
