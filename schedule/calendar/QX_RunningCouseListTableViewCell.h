#pragma once

#include "platform/ui/TableViewCell.h"

class QLabel;
class QX_IndexPathButton;
struct QX_RunningCouseEntity;

// One public course: its name (wrapped), teacher and organisation, and the apply button at the
// right ("已申请" once applied).
class QX_RunningCouseListTableViewCell final : public TableViewCell {
    Q_OBJECT
public:
    explicit QX_RunningCouseListTableViewCell(const QString &reuseIdentifier);

    // The title's height in the 16-point font at the text width; the row is 60 points higher.
    [[nodiscard]] static double titleHeightWithName(const QString &eventName);
    [[nodiscard]] static double rowHeightWithName(const QString &eventName);

    void clearAction();
    void setMessageWithRunningEntity(const QX_RunningCouseEntity &entity);

    [[nodiscard]] QLabel *couseName() const { return couseName_; }
    [[nodiscard]] QLabel *teacherName() const { return teacherName_; }
    [[nodiscard]] QLabel *commpanyName() const { return commpanyName_; }
    [[nodiscard]] QX_IndexPathButton *applyButton() const { return applyButton_; }

private:
    QLabel *couseName_ = nullptr;
    QLabel *teacherName_ = nullptr;
    QLabel *commpanyName_ = nullptr;
    QX_IndexPathButton *applyButton_ = nullptr;
};
