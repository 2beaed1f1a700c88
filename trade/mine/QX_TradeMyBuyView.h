#pragma once

#include "platform/ui/TableView.h"
#include "platform/ui/WeakDelegate.h"
#include "trade/mine/QX_TradeMineStyle.h"
#include "trade/mine/QX_TradeMyBuyCell.h"
#include "trade/service/QX_TradeMyBuyEntity.h"

#include <QList>
#include <QWidget>


// What the own ask-to-buy posts list asks of its screen.
class QX_TradeMyBuyViewDelegate {
public:
    virtual ~QX_TradeMyBuyViewDelegate() = default;
    virtual void refreshMyBuyData() {}
    virtual void refreshMyBuyDataWithPageNow(qint64 page) { Q_UNUSED(page) }
    virtual void deleteMyBuyStatusIndexPathRow(qint64 row) { Q_UNUSED(row) }
    virtual void refreshMyBuyStatusIndexPath(const IndexPath &path) { Q_UNUSED(path) }
    virtual void updateMyBuyStatusIndexPathRow(qint64 row) { Q_UNUSED(row) }
};

class QX_TradeMyBuyViewCellDidSelectDelegate {
public:
    virtual ~QX_TradeMyBuyViewCellDidSelectDelegate() = default;
    virtual void didSelectMyBuyViewCellBuyID(const QString &buyId) { Q_UNUSED(buyId) }
};

// The list of the user's own ask-to-buy posts. It holds the one row list the screen works on,
// the page count of the last answer and the page counter; a pull-up asks for the next page while
// the counter differs from the page count, and the counter moves on only once that page has
// come. A page without rows counts like any page. "删除" asks first, in a sheet over a dimmed
// window.
class QX_TradeMyBuyView final : public QWidget, public TableViewDataSource, public TableViewDelegate,
                                 public QX_TradeMyBuyCellDelegate {
    Q_OBJECT
public:
    explicit QX_TradeMyBuyView(const QRect &frame, QWidget *parent = nullptr);

    void setDelegate(QX_TradeMyBuyViewDelegate *delegate) { delegate_ = delegate; }
    void setCellSelectDelegate(QX_TradeMyBuyViewCellDidSelectDelegate *delegate) { cellSelectDelegate_ = delegate; }

    // One page: the page count is kept; its rows, even none, replace (page 1) or extend the list.
    void getValueMyBuyDataWithDataArr(const QList<QX_TradeMyBuyEntity> &rows, qint64 pageCount, bool isAddMore);
    void changeMyBuyWith(const QList<QX_TradeMyBuyEntity> &rows);
    void refreshMyBuyCellForIndexPath(const IndexPath &path, const QString &time);

    void loadMyBuyRefreshData();
    void loadMoreMyBuyRefreshData();

    [[nodiscard]] const QList<QX_TradeMyBuyEntity> &myBuyArray() const { return myBuyArray_; }
    [[nodiscard]] qint64 buyPageNow() const { return buyPageNow_; }
    [[nodiscard]] qint64 buyPageCount() const { return buyPageCount_; }
    [[nodiscard]] qint64 deleteRow() const { return deleteRow_; }
    [[nodiscard]] TableView *myBuyTab() const { return myBuyTab_; }
    [[nodiscard]] QWidget *blackView() const { return deleteConfirm_.blackView(); }
    [[nodiscard]] AlertController *actionSheet() const { return deleteConfirm_.actionSheet(); }

    // QX_TradeMyBuyCellDelegate
    void deleteMyBuyIndexPathRow(qint64 row) override;
    void refreshMyBuyIndexPath(const IndexPath &path) override;
    void updateMybuyIndexPathRow(qint64 row) override;

    [[nodiscard]] int numberOfRows(TableView *tableView, int section) override;
    [[nodiscard]] TableViewCell *cellForRow(TableView *tableView, const IndexPath &path) override;
    [[nodiscard]] int heightForRow(TableView *tableView, const IndexPath &path) override;
    void didSelectRow(TableView *tableView, const IndexPath &path) override;

private:
    QRect defaultFrame_;
    TableView *myBuyTab_ = nullptr;
    QList<QX_TradeMyBuyEntity> myBuyArray_;
    qint64 buyPageNow_ = 1;
    qint64 buyPageCount_ = 0;
    qint64 deleteRow_ = -1;
    QX_TradeDeleteConfirm deleteConfirm_{QStringLiteral("确定删除"), QStringLiteral("确定")};
    WeakDelegate<QX_TradeMyBuyViewDelegate> delegate_;
    WeakDelegate<QX_TradeMyBuyViewCellDidSelectDelegate> cellSelectDelegate_;
};
