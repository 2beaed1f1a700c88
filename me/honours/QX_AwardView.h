#pragma once

#include "me/honours/QX_AwardEntity.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include <QList>
#include <QWidget>

class QLabel;

// What the honours table asks of its screen; the table calls only what is overridden.
class QX_AwardViewDelegate {
public:
    virtual ~QX_AwardViewDelegate() = default;
    virtual void awardViewTableView(TableView *tableView, const IndexPath &path) {
        Q_UNUSED(tableView) Q_UNUSED(path)
    }
    virtual void deleteAwardWithTableView(TableView *tableView, const IndexPath &path) {
        Q_UNUSED(tableView) Q_UNUSED(path)
    }
};

// One honour row, 60 high: the cup, the name over the granting unit, the arrow.
class QX_AwardCell final : public TableViewCell {
    Q_OBJECT
public:
    explicit QX_AwardCell(QWidget *parent = nullptr);

    // A blank name or unit leaves its label empty, also in a reused cell.
    void setEntity(const QX_AwardEntity &entity);
    [[nodiscard]] const QX_AwardEntity &entity() const { return entity_; }
    [[nodiscard]] QLabel *awardName() const { return awardName_; }
    [[nodiscard]] QLabel *awardUnit() const { return awardUnit_; }

protected:
    void layoutSubviews() override;

private:
    QX_AwardEntity entity_;
    QLabel *image_ = nullptr;
    QLabel *awardName_ = nullptr;
    QLabel *awardUnit_ = nullptr;
    QLabel *arrow_ = nullptr;
};

// The honours table: one row per honour in the server's order, a tap opens it, a swipe offers
// "删除".
class QX_AwardView final : public QWidget, public TableViewDataSource, public TableViewDelegate {
    Q_OBJECT
public:
    explicit QX_AwardView(const QRect &frame, QWidget *parent = nullptr);

    void setDelegate(QX_AwardViewDelegate *delegate) { delegate_ = delegate; }
    [[nodiscard]] QList<QX_AwardEntity> &awardArr() { return awardArr_; }
    void setAwardArr(const QList<QX_AwardEntity> &list);
    [[nodiscard]] TableView *awardTab() const { return awardTab_; }

    int numberOfRows(TableView *tableView, int section) override;
    TableViewCell *cellForRow(TableView *tableView, const IndexPath &path) override;
    bool canEditRow(TableView *tableView, const IndexPath &path) override;
    int heightForRow(TableView *tableView, const IndexPath &path) override;
    void didSelectRow(TableView *tableView, const IndexPath &path) override;
    QList<TableSwipeAction> trailingSwipeActions(TableView *tableView, const IndexPath &path) override;

private:
    QList<QX_AwardEntity> awardArr_;
    TableView *awardTab_ = nullptr;
    QX_AwardViewDelegate *delegate_ = nullptr;
};
