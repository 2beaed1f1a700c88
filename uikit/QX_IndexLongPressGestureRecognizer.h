#pragma once

#include "platform/ui/IndexPath.h"
#include "platform/ui/TableViewCell.h"
#include "uikit/QX_KitLongPressRecognizer.h"

// A long press on a chat bubble: carries the row's index path (on a table's cell, the row the
// cell shows now) and the kind of the message.
class QX_IndexLongPressGestureRecognizer : public QX_KitLongPressRecognizer {
    Q_OBJECT
public:
    explicit QX_IndexLongPressGestureRecognizer(QWidget *view, Action action = {})
        : QX_KitLongPressRecognizer(view, std::move(action)) {}

    [[nodiscard]] IndexPath indexPath() const { return TableViewCell::indexPathOfView(view(), indexPath_); }
    void setIndexPath(const IndexPath &indexPath) { indexPath_ = indexPath; }
    [[nodiscard]] quint64 msgType() const { return msgType_; }
    void setMsgType(quint64 type) { msgType_ = type; }

private:
    IndexPath indexPath_;
    quint64 msgType_ = 0;
};
