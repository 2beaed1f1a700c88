#pragma once

// A disk that takes no more bytes while the object lives: every write that would make a file
// longer fails, in this process and in the processes it starts meanwhile, as on a full disk (the
// kernel's limit on the size of the files a process writes is set to 0 and SIGXFSZ ignored, so the
// write fails with EFBIG where a full disk says ENOSPC). A file can still be made, emptied, renamed
// and removed, and bytes within its old length written again: all of that works on a full disk
// too. No mount, no root: it works wherever the tests run.
//
// Nothing the test itself writes to a file (a screenshot, a log into a file) works meanwhile:
// keep it to the steps that should meet the full disk.
class FullDisk final {
public:
    FullDisk() : FullDisk(0) {}
    // A disk with a little room left: a file may grow up to `largestFile` bytes, no further (a
    // write that fits goes through, a larger one fails part-way, as on a disk that has that much
    // room for the file).
    explicit FullDisk(unsigned long long largestFile);
    ~FullDisk();
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;

    // Whether the limit took (a test that needs the full disk asserts it).
    [[nodiscard]] bool isFull() const { return active_; }
    // Frees the disk before the object ends.
    void release();

private:
    bool active_ = false;
    unsigned long long previousLimit_ = 0;
    void (*previousHandler_)(int) = nullptr;
};
