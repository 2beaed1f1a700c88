#pragma once

#include "im/QX_EMGroupEntity.h"
#include "messages/QX_UserBookTableViewCell.h"

// A circle's row of the circle list: the address-book row's avatar and name, showing the
// circle's icon ("groupIcon" until it arrives) and name.
class QX_EMTableViewCell final : public QX_UserBookTableViewCell {
    Q_OBJECT
public:
    explicit QX_EMTableViewCell(const QString &reuseIdentifier, QWidget *parent = nullptr);

    void relayoutEMGroupListWithModel(const QX_EMGroupEntity &model);
};
