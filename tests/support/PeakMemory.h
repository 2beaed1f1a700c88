#pragma once

#include <QtGlobal>

namespace ui {

// The most memory this process held while the object lived, beyond what it held as it began:
// the kernel's peak resident size (VmHWM) is set back to the current one at the start
// (/proc/self/clear_refs), and read at the end. A measure of the whole process, every thread.
class PeakMemory final {
public:
    PeakMemory();
    // The peak since the start less the resident size then, in bytes; -1 where the kernel lets
    // neither be read (the caller skips its check).
    [[nodiscard]] qint64 grownBytes() const;

private:
    qint64 start_ = -1;
};

}  // namespace ui
