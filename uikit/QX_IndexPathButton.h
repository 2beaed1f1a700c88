#pragma once

#include "platform/ui/IndexPath.h"
#include "platform/ui/TableViewCell.h"
#include "uikit/QX_KitButton.h"

// A button that carries the index path of the row or item it sits in, so that one action
// handler of a list can tell which row was touched. In a table's cell the path is the row the
// cell shows now (rows inserted or deleted in place move the cell); elsewhere the one given.
class QX_IndexPathButton : public QX_KitButton {
    Q_OBJECT
public:
    explicit QX_IndexPathButton(QWidget *parent = nullptr) : QX_KitButton(parent) {}
    explicit QX_IndexPathButton(const QRect &frame, QWidget *parent = nullptr)
        : QX_KitButton(frame, parent) {}

    [[nodiscard]] IndexPath indexPath() const { return TableViewCell::indexPathOfView(this, indexPath_); }
    void setIndexPath(const IndexPath &indexPath) { indexPath_ = indexPath; }

private:
    IndexPath indexPath_;
};
