#pragma once

#include "messages/QX_MessageCellModel.h"

#include <QColor>
#include <optional>

// What a row of the conversation list is given: its model and its background (a colour for a
// pinned conversation, none otherwise). The list's cell implements it.
class QX_MessageCellTarget {
public:
    virtual ~QX_MessageCellTarget() = default;
    virtual void setMessageModel(const QX_MessageCellModel &model) = 0;
    virtual void setRowBackgroundColor(const std::optional<QColor> &color) = 0;
};
