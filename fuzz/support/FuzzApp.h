#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

class AppDelegate;

// What every fuzz target shares: one offscreen application for the life of the process, a
// container of its own (removed at exit), and a clean state for each input, so an input that
// fails does so again when it is run alone.
namespace FuzzApp {

// Starts the application once (later calls do nothing): offscreen Qt, the time zone of the
// tests, a fresh container, the bundle's deployment settings.
void start();

// Before each input: an empty container (no settings, no files, the shared stores' tables
// empty), no queued main-thread work, the system clock, and the session of user "12"
// ("林晓") as the delegate of the application.
void beginInput();

// A database of the app that the target keeps open from input to input through a connection of
// its own (the messaging client's store, which the client closes at its sign-out after each input
// and opens at its sign-in for the next): beginInput() leaves the file and its side files and
// deletes its rows through that connection. While any connection holds the file, SQLite keeps its
// write-ahead log's index mapped: opened and closed alone at every input, the index was mapped and
// unmapped each time (every unmapping stops the process's other threads for a moment), and the
// emptying opened the file once more. Empty: none.
void setKeptOpenFile(const QString &path);

// A file that the target's set-up writes before every input, always with the same bytes, and that
// nothing reads before it is written (a picture the input's messages name): beginInput() leaves
// it as long as it holds the bytes it held when named here, so that it is neither removed nor
// written again for each input. A file that an input changed or removed is an input's file like
// any other.
void keepSetUpFile(const QString &path);

// The session installed by beginInput().
[[nodiscard]] AppDelegate &session();

// Runs the event loop until nothing is left to do: no reply of the in-process network waiting,
// no picture being decoded, no posted event, no zero-time timer. Gives up after `rounds` rounds (a reply that never ends
// is the fuzz target's own bug, not the input's).
void settle(int rounds = 200);

// Where the container and the targets' other scratch files go: a folder in memory where the
// machine has one (stores are written for nearly every input).
[[nodiscard]] QString temporaryRoot();

// A file under the container's tmp folder holding `bytes`; its path.
[[nodiscard]] QString writeFile(const QString &name, const QByteArray &bytes);

// writeFile() for a file of the target's set-up, written before every input with the same
// bytes (see keepSetUpFile): written only when it does not hold them already, and kept.
[[nodiscard]] QString writeSetUpFile(const QString &name, const QByteArray &bytes);

}  // namespace FuzzApp
