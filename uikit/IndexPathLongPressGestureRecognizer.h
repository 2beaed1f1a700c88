#pragma once

#include "platform/ui/IndexPath.h"
#include "platform/ui/TableViewCell.h"
#include "uikit/QX_KitLongPressRecognizer.h"

// A long press that carries the index path of its row (on a table's cell, the row the cell
// shows now). No screen's list uses it.
class IndexPathLongPressGestureRecognizer : public QX_KitLongPressRecognizer {
    Q_OBJECT
public:
    explicit IndexPathLongPressGestureRecognizer(QWidget *view, Action action = {})
        : QX_KitLongPressRecognizer(view, std::move(action)) {}

    [[nodiscard]] IndexPath indexPath() const { return TableViewCell::indexPathOfView(view(), indexPath_); }
    void setIndexPath(const IndexPath &indexPath) { indexPath_ = indexPath; }

private:
    IndexPath indexPath_;
};
