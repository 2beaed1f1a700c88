#pragma once

#include "me/status/QX_StatesEntity.h"
#include "me/status/QX_StatesListCell.h"
#include "platform/ui/TableView.h"

#include <QList>
#include <QWidget>

class QLabel;
class QX_KitButton;

// What the timeline asks of its screen.
class QX_StatesViewDelegate {
public:
    virtual ~QX_StatesViewDelegate() = default;
    // The add sheet's choice: 0 "学历教育", 1 "培训进修", 2 "全职工作", 3 "兼职工作", 4 "取消".
    virtual void statesViewAddWithActionSheet(int buttonIndex) { Q_UNUSED(buttonIndex) }
    virtual void statesViewTableView(TableView *tableView, const IndexPath &path) {
        Q_UNUSED(tableView) Q_UNUSED(path)
    }
    virtual void statesViewDeleteButtonClicked(QX_StatesListCell *cell) { Q_UNUSED(cell) }
    virtual void statesViewIsSwitchButtonClicked(QX_StatesListCell *cell) { Q_UNUSED(cell) }
};

// The timeline: the hint, the add button and the table of cards over the stretched background.
// In edit mode rows open nothing, switches and the add button are off, and deletable rows show
// their delete button.
class QX_StatesView final : public QWidget,
                            public TableViewDataSource,
                            public TableViewDelegate,
                            public QX_StatesListCellDelegate {
    Q_OBJECT
public:
    explicit QX_StatesView(const QRect &frame, QWidget *parent = nullptr);

    void setDelegate(QX_StatesViewDelegate *delegate) { delegate_ = delegate; }
    [[nodiscard]] bool isEdit() const { return isEdit_; }
    void setIsEdit(bool isEdit);
    [[nodiscard]] QList<QX_StatesEntity> &stateArray() { return stateArray_; }
    void setStateArray(const QList<QX_StatesEntity> &list);
    [[nodiscard]] TableView *stateTab() const { return stateTab_; }
    [[nodiscard]] QX_KitButton *stateAddBtn() const { return stateAddBtn_; }
    [[nodiscard]] QLabel *hintLabel() const { return hintLabel_; }

    int numberOfRows(TableView *tableView, int section) override;
    TableViewCell *cellForRow(TableView *tableView, const IndexPath &path) override;
    int heightForRow(TableView *tableView, const IndexPath &path) override;
    void didSelectRow(TableView *tableView, const IndexPath &path) override;

    void statesCellDeleteButtonClicked(QX_StatesListCell *cell) override;
    void statesCellIsSwitchButtonClicked(QX_StatesListCell *cell) override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void stateAddBtnClicked();

    bool isEdit_ = false;
    QList<QX_StatesEntity> stateArray_;
    QLabel *hintLabel_ = nullptr;
    QX_KitButton *stateAddBtn_ = nullptr;
    TableView *stateTab_ = nullptr;
    QX_StatesViewDelegate *delegate_ = nullptr;
};
