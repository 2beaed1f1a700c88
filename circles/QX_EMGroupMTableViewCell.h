#pragma once

#include "im/QX_EMGroupMemberEntity.h"
#include "platform/ui/TableViewCell.h"

class ImageView;
class QLabel;

// One member's row of the member list: avatar, name, member number, the owner's mark and, in an
// event circle, the student number right of the name (and of the mark), which the name leaves room
// for.
class QX_EMGroupMTableViewCell final : public TableViewCell {
    Q_OBJECT
public:
    QX_EMGroupMTableViewCell(const QString &reuseIdentifier, int viewType, QWidget *parent = nullptr);

    void setGroupMemberViewMessageWith(const QX_EMGroupMemberEntity &member);
    // Drops every view of the row; the next fill makes them afresh.
    void clearnAction();

    [[nodiscard]] ImageView *iconImage() const { return iconImage_; }
    [[nodiscard]] QLabel *memberName() const { return memberName_; }
    [[nodiscard]] QLabel *memberNumber() const { return memberNumber_; }
    [[nodiscard]] QLabel *studentId() const { return studentId_; }
    [[nodiscard]] ImageView *setGroupPerson() const { return setGroupPerson_; }

private:
    ImageView *iconImage_ = nullptr;
    QLabel *memberName_ = nullptr;
    QLabel *memberNumber_ = nullptr;
    QLabel *studentId_ = nullptr;
    ImageView *setGroupPerson_ = nullptr;
};
