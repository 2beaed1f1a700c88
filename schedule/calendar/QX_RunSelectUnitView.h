#pragma once

#include "platform/ui/TableView.h"
#include "platform/ui/WeakDelegate.h"

#include <QStringList>
#include <QWidget>

class QX_RunSelectUnitViewDelegate {
public:
    virtual ~QX_RunSelectUnitViewDelegate() = default;
    // The footer row "添加组织(单位)" was tapped.
    virtual void toMine() {}
    // A row was tapped; `unit` is its organisation name.
    virtual void didSelectUnitCell(const QString &unit) { Q_UNUSED(unit) }
};

// The organisation chooser's list: one 40-point row per organisation name, in reply order, and
// a footer row that leads to the status timeline, where the user adds the missing one.
class QX_RunSelectUnitView final : public QWidget, public TableViewDataSource, public TableViewDelegate {
    Q_OBJECT
public:
    explicit QX_RunSelectUnitView(const QRect &frame, QWidget *parent = nullptr);

    [[nodiscard]] TableView *unitTab() const { return unitTab_; }
    [[nodiscard]] QStringList &dataArr() { return dataArr_; }
    void setDelegate(QX_RunSelectUnitViewDelegate *delegate) { delegate_ = delegate; }

    [[nodiscard]] int numberOfRows(TableView *tableView, int section) override;
    [[nodiscard]] TableViewCell *cellForRow(TableView *tableView, const IndexPath &path) override;
    [[nodiscard]] int heightForRow(TableView *tableView, const IndexPath &path) override;
    [[nodiscard]] double heightForHeader(TableView *tableView, int section) override;
    [[nodiscard]] double heightForFooter(TableView *tableView, int section) override;
    [[nodiscard]] QWidget *viewForFooter(TableView *tableView, int section) override;
    void didSelectRow(TableView *tableView, const IndexPath &path) override;

private:
    TableView *unitTab_ = nullptr;
    QStringList dataArr_;
    WeakDelegate<QX_RunSelectUnitViewDelegate> delegate_;
};
