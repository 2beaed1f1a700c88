#pragma once

#include <memory>

class AppDelegate;
class QX_NetworkHandle;

// Base of the request helpers of the launcher, training and trade areas: each object sends
// through its own HTTP handle, made with the object, and reaches the session record.
class QX_DirectRoot {
public:
    QX_DirectRoot();
    virtual ~QX_DirectRoot();
    QX_DirectRoot(const QX_DirectRoot &) = delete;
    QX_DirectRoot &operator=(const QX_DirectRoot &) = delete;

    [[nodiscard]] QX_NetworkHandle *network() const { return network_.get(); }
    // The running application's session; null while there is none.
    [[nodiscard]] AppDelegate *appDelegate();

protected:
    // Makes the handle unless the object has one already.
    void addNetWork();

private:
    std::unique_ptr<QX_NetworkHandle> network_;
    AppDelegate *appDelegate_ = nullptr;
};
