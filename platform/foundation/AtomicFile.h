#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <memory>

class QFile;

// How every file the app keeps is written. The bytes go into a new file beside it, which takes
// the file's place (rename(2), in one step) only once every write took all its bytes and the
// flush, the sync to the disk and the close succeeded. Anything less (a full disk, a file size
// limit, an I/O error, a folder where the file goes) removes the new file, leaves what was at the
// path as it was, and says why: a failed save never empties or cuts the file it was to replace.
//
// QSaveFile is not enough for this: on a full disk its commit() reports success after the flush of
// the last bytes failed, and puts the short (often empty) file in place of the good one.
//
// Written as any device (an image writer, a WAV writer that goes back to its header) and then
// committed, or in one call with save(). The new file is "<path>.saving-<random>"; one left by a
// process that ended in the middle is never read, and the app's next start removes it where the
// app keeps its files (removeLeftovers, removeLeftoversOf). A link at the path stays: the file it
// points to is the one replaced.
class AtomicFile final : public QIODevice {
public:
    explicit AtomicFile(QString path);
    ~AtomicFile() override;  // what was not committed is dropped
    AtomicFile(const AtomicFile &) = delete;
    AtomicFile &operator=(const AtomicFile &) = delete;

    // Opens the new file, making the path's folder when it is missing. Write only.
    bool open(OpenMode mode = WriteOnly) override;
    // Puts the new file in place of the old; false (errorString() says why, the old file
    // untouched) when any write, the flush, the sync, the close or the rename failed.
    [[nodiscard]] bool commit();
    // Drops what was written; the old file stays.
    void cancel();
    // Same as cancel(): only commit() puts a file in place.
    void close() override;

    [[nodiscard]] QString path() const { return path_; }
    [[nodiscard]] bool isSequential() const override { return false; }
    [[nodiscard]] qint64 size() const override;
    bool seek(qint64 pos) override;

    // Writes `bytes` as the whole file at `path`, as above. `error` (when given) gets why it failed.
    static bool save(const QString &path, const QByteArray &bytes, QString *error = nullptr);
    // Remove the new files that saves left when their process ended in the middle (killed, a power
    // cut): regular files named as this class names them, "<name>.saving-" and six hexadecimal
    // digits. A name of that shape proves nothing by itself (a file a peer sent, or the user made,
    // may have it), so only the places given are looked at, never the folders under them, and no
    // link is followed. To be called before anything of the process saves there. How many each
    // removed.
    // Every such file directly in `folder`: for a folder whose every file the app names itself.
    static int removeLeftovers(const QString &folder);
    // Only the ones the saves of `file` left beside it ("<file>.saving-…"): for a file the app
    // keeps among files it did not name.
    static int removeLeftoversOf(const QString &file);

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 size) override;

private:
    void fail(const QString &reason);
    void drop();

    QString path_;
    QString target_;  // the file written: the path, or what a link there points to
    std::unique_ptr<QFile> file_;
    bool failed_ = false;
};
