#pragma once

#include "platform/ui/IndexPath.h"
#include "uikit/QX_KitButton.h"

// A button that carries the index path of the row or item it sits in, so that one action
// handler of a list can tell which row was touched.
class QX_IndexPathButton : public QX_KitButton {
    Q_OBJECT
public:
    explicit QX_IndexPathButton(QWidget *parent = nullptr) : QX_KitButton(parent) {}
    explicit QX_IndexPathButton(const QRect &frame, QWidget *parent = nullptr)
        : QX_KitButton(frame, parent) {}

    [[nodiscard]] IndexPath indexPath() const { return indexPath_; }
    void setIndexPath(const IndexPath &indexPath) { indexPath_ = indexPath; }

private:
    IndexPath indexPath_;
};
