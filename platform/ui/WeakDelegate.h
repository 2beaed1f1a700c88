#pragma once

#include <QObject>
#include <QPointer>

// A delegate pointer that is never owned. When the delegate is also a QObject its death is
// noticed and the pointer reads as null afterwards; a plain object must outlive its use.
template <typename T>
class WeakDelegate final {
public:
    WeakDelegate() = default;
    WeakDelegate &operator=(T *delegate) {
        ptr_ = delegate;
        guard_ = dynamic_cast<QObject *>(delegate);
        guarded_ = guard_ != nullptr;
        return *this;
    }
    [[nodiscard]] T *get() const { return (guarded_ && guard_.isNull()) ? nullptr : ptr_; }
    T *operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    T *ptr_ = nullptr;
    QPointer<QObject> guard_;
    bool guarded_ = false;
};
