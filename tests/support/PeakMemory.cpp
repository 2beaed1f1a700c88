/*
 * Takes the resident size when the object is made and the peak size when asked, both from
 * /proc/self/status, and returns the growth between them. A failed reset or reading leaves -1,
 * which the final answer passes on.
 */
#include "PeakMemory.h"

#include <QByteArray>
#include <QFile>

namespace {

// A field of /proc/self/status in bytes ("VmRSS:   1234 kB"); -1 when missing.
qint64 peakMemoryStatus(const char *field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field)) {
            bool ok = false;
            // For "VmRSS:   1234 kB" the name and padding go, the first word is 1234, and the
            // result is 1263616 bytes.
            const qint64 kilobytes = line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').value(0).toLongLong(&ok);
            return ok ? kilobytes * 1024 : -1;
        }
    }
    return -1;
}

}  // namespace

namespace ui {

PeakMemory::PeakMemory() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    // The peak is set back before the size is read, and unbuffered, so that write() itself reports
    // whether the kernel took it.
    if (clear.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && clear.write("5") == 1) {
        start_ = peakMemoryStatus("VmRSS:");
    }
}

qint64 PeakMemory::grownBytes() const {
    const qint64 peak = peakMemoryStatus("VmHWM:");
    return start_ < 0 || peak < 0 ? -1 : qMax<qint64>(0, peak - start_);
}

}  // namespace ui
