#pragma once

#include "platform/ui/TableViewCell.h"
#include "schedule/detail/QX_RunMemberStuEntity.h"

class QLabel;

// A member row of a group: the name at the left, the student number (when there is one) at the
// right.
class QX_RunClassStuListCell final : public TableViewCell {
    Q_OBJECT
public:
    static const QString kReuseIdentifier;

    explicit QX_RunClassStuListCell(QWidget *parent = nullptr);
    void setStudent(const QX_RunMemberStuEntity &student);

    [[nodiscard]] QLabel *nameLabel() const { return name_; }
    [[nodiscard]] QLabel *numberLabel() const { return number_; }

protected:
    void layoutSubviews() override;

private:
    QLabel *name_ = nullptr;
    QLabel *number_ = nullptr;
};
