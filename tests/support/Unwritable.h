#pragma once

#include <QString>

// A folder or file the app may not write while the object lives, whoever runs the tests: its
// permission bits lose every write right, which stops any user but root, and it is made immutable
// (the file system's "i" attribute, set as chattr +i sets it), which stops root too. Both are put
// back when the object ends, so the test's container can be removed.
//
// Whether it took is what holds() says, probed as the app would meet it: a folder takes no new
// file, a file does not open for writing. A file system without the attribute, run by root, does
// not hold: a test that needs the path unwritable asserts holds().
class Unwritable final {
public:
    explicit Unwritable(QString path);
    ~Unwritable();
    Unwritable(const Unwritable &) = delete;
    Unwritable &operator=(const Unwritable &) = delete;

    [[nodiscard]] bool holds() const;
    // Makes the path writable again before the object ends.
    void release();

private:
    QString path_;
    bool released_ = false;
    bool immutable_ = false;
    unsigned int previousMode_ = 0;
};
