#pragma once

#include "platform/ui/TableView.h"
#include "platform/ui/WeakDelegate.h"
#include "trade/mine/QX_TradeMineStyle.h"
#include "trade/mine/QX_TradeMySellCell.h"
#include "trade/service/QX_TradeMySellEntity.h"

#include <QList>
#include <QWidget>


// What the own sell posts list asks of its screen.
class QX_TradeMySellViewDelegate {
public:
    virtual ~QX_TradeMySellViewDelegate() = default;
    virtual void refreshMySellData() {}
    virtual void refreshMySellDataWithPageNow(qint64 page) { Q_UNUSED(page) }
    virtual void takeOffMySellStatusIndexPathRow(qint64 row) { Q_UNUSED(row) }
    virtual void deleteMySellStatusIndexPathRow(qint64 row) { Q_UNUSED(row) }
    virtual void refreshMySellStatusIndexPath(const IndexPath &path) { Q_UNUSED(path) }
    virtual void updateMySellStatusIndexPathRow(qint64 row) { Q_UNUSED(row) }
};

class QX_TradeMySellViewCellDidSelectDelegate {
public:
    virtual ~QX_TradeMySellViewCellDidSelectDelegate() = default;
    virtual void didSelectMySellViewCellSellID(const QString &sellId) { Q_UNUSED(sellId) }
};

// The list of the user's own sell posts. It holds the one row list the screen works on, the page
// count of the last answer and the page counter; a pull-up asks for the next page while the
// counter differs from the page count, and the counter moves on only once that page has come.
// "删除" asks first, in a sheet over a dimmed window.
class QX_TradeMySellView final : public QWidget, public TableViewDataSource, public TableViewDelegate,
                                 public QX_TradeMySellCellDelegate {
    Q_OBJECT
public:
    explicit QX_TradeMySellView(const QRect &frame, QWidget *parent = nullptr);

    void setDelegate(QX_TradeMySellViewDelegate *delegate) { delegate_ = delegate; }
    void setCellSelectDelegate(QX_TradeMySellViewCellDidSelectDelegate *delegate) { cellSelectDelegate_ = delegate; }

    // One page: the page count is kept; rows replace (page 1) or extend the list when there are any.
    void getValueMySellDataWithDataArr(const QList<QX_TradeMySellEntity> &rows, qint64 pageCount, bool isAddMore);
    void changeMySellWith(const QList<QX_TradeMySellEntity> &rows);
    void refreshMySellCellForIndexPath(const IndexPath &path, const QString &time);

    void loadMySellRefreshData();
    void loadMoreMySellRefreshData();

    [[nodiscard]] const QList<QX_TradeMySellEntity> &mySellArray() const { return mySellArray_; }
    [[nodiscard]] qint64 sellPageNow() const { return sellPageNow_; }
    [[nodiscard]] qint64 sellPageCount() const { return sellPageCount_; }
    [[nodiscard]] qint64 deleteRow() const { return deleteRow_; }
    [[nodiscard]] TableView *mySellTab() const { return mySellTab_; }
    [[nodiscard]] QWidget *blackView() const { return deleteConfirm_.blackView(); }
    [[nodiscard]] AlertController *actionSheet() const { return deleteConfirm_.actionSheet(); }

    // QX_TradeMySellCellDelegate
    void takeOffMySellIndexPathRow(qint64 row) override;
    void deleteMySellIndexPathRow(qint64 row) override;
    void refreshMySellIndexPath(const IndexPath &path) override;
    void updateMySellIndexPathRow(qint64 row) override;

    [[nodiscard]] int numberOfRows(TableView *tableView, int section) override;
    [[nodiscard]] TableViewCell *cellForRow(TableView *tableView, const IndexPath &path) override;
    [[nodiscard]] int heightForRow(TableView *tableView, const IndexPath &path) override;
    void didSelectRow(TableView *tableView, const IndexPath &path) override;

private:
    QRect defaultFrame_;
    TableView *mySellTab_ = nullptr;
    QList<QX_TradeMySellEntity> mySellArray_;
    qint64 sellPageNow_ = 1;
    qint64 sellPageCount_ = 0;
    qint64 deleteRow_ = -1;
    QX_TradeDeleteConfirm deleteConfirm_{QStringLiteral("确定删除？"), QStringLiteral("删除")};
    WeakDelegate<QX_TradeMySellViewDelegate> delegate_;
    WeakDelegate<QX_TradeMySellViewCellDidSelectDelegate> cellSelectDelegate_;
};
