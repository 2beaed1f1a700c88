#pragma once

#include "me/status/QX_StatesEntity.h"
#include "platform/ui/TableViewCell.h"

class QLabel;
class QPushButton;
class QX_IndexPathSwitch;
class QX_StatesListCell;

// What a timeline row reports to its table.
class QX_StatesListCellDelegate {
public:
    virtual ~QX_StatesListCellDelegate() = default;
    // "确认" was chosen on the delete confirmation.
    virtual void statesCellDeleteButtonClicked(QX_StatesListCell *cell) { Q_UNUSED(cell) }
    // The switch was moved; the row's entry already holds the new `displayConfig`.
    virtual void statesCellIsSwitchButtonClicked(QX_StatesListCell *cell) { Q_UNUSED(cell) }
};

// One card of the status timeline, 140 high: the time line with its point, the date badge (day,
// month, and the year outside the current year), the white card with title, content, the delete
// button of edit mode and the switch "是否公开显示". The 20-point gap above each card holds the
// point, so the line runs on unbroken from card to card.
class QX_StatesListCell final : public TableViewCell {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 140;
    // Where the card starts in the row: the gap for the time point above it.
    static constexpr int kCardTop = 20;

    explicit QX_StatesListCell(QWidget *parent = nullptr);

    // The entry shown. Moving the switch flips the row's `displayConfig` and tells the table,
    // which changes its list's entry of the same id.
    void setStatesEntity(const QX_StatesEntity &entity);
    [[nodiscard]] const QX_StatesEntity &statesEntity() const { return statesEntity_; }
    void setIsEdit(bool isEdit);
    [[nodiscard]] bool isEdit() const { return isEdit_; }
    void setDelegate(QX_StatesListCellDelegate *delegate) { delegate_ = delegate; }

    [[nodiscard]] QLabel *dayLabel() const { return dayLabel_; }
    [[nodiscard]] QLabel *monthLabel() const { return monthLabel_; }
    [[nodiscard]] QLabel *yearLabel() const { return yearLabel_; }
    [[nodiscard]] QLabel *titleLabel() const { return titleLabel_; }
    [[nodiscard]] QLabel *contentLabel() const { return contentLabel_; }
    [[nodiscard]] QPushButton *delBtn() const { return delBtn_; }
    [[nodiscard]] QX_IndexPathSwitch *switchBtn() const { return switchBtn_; }

protected:
    void layoutSubviews() override;

private:
    void stateDeleteBtnClicked();
    void stateIsDisplay();

    QX_StatesEntity statesEntity_;
    bool isEdit_ = false;
    // A date shorter than "yyyy-MM-dd": shown whole across the badge.
    bool shortTime_ = false;
    QX_StatesListCellDelegate *delegate_ = nullptr;
    QWidget *timeLine_ = nullptr;
    QLabel *timePoint_ = nullptr;
    QWidget *badge_ = nullptr;
    QLabel *dayLabel_ = nullptr;
    QLabel *monthLabel_ = nullptr;
    QLabel *yearLabel_ = nullptr;
    QWidget *card_ = nullptr;
    QLabel *titleLabel_ = nullptr;
    QLabel *contentLabel_ = nullptr;
    QWidget *separator_ = nullptr;
    QLabel *caption_ = nullptr;
    QPushButton *delBtn_ = nullptr;
    QX_IndexPathSwitch *switchBtn_ = nullptr;
};
