#pragma once

#include "platform/ui/WeakDelegate.h"
#include "trade/mine/QX_TradeMyBuyCell.h"
#include "trade/mine/QX_TradeOwnPostsView.h"
#include "trade/service/QX_TradeMyBuyEntity.h"

#include <QList>

// What the own ask-to-buy posts list asks of its screen.
class QX_TradeMyBuyViewDelegate {
public:
    virtual ~QX_TradeMyBuyViewDelegate() = default;
    virtual void refreshMyBuyData() {}
    // The page `ask` of the list's paging, after the rows shown.
    virtual void refreshMyBuyDataWithPageNow(const QX_ListPaging::Ask &ask) { Q_UNUSED(ask) }
    virtual void deleteMyBuyStatusIndexPathRow(qint64 row) { Q_UNUSED(row) }
    virtual void refreshMyBuyStatusIndexPath(const IndexPath &path) { Q_UNUSED(path) }
    virtual void updateMyBuyStatusIndexPathRow(qint64 row) { Q_UNUSED(row) }
};

class QX_TradeMyBuyViewCellDidSelectDelegate {
public:
    virtual ~QX_TradeMyBuyViewCellDidSelectDelegate() = default;
    virtual void didSelectMyBuyViewCellBuyID(const QString &buyId) { Q_UNUSED(buyId) }
};

// The list of the user's own ask-to-buy posts: the one row list the screen works on. A page
// without rows counts like any page. "删除" asks "确定删除" first.
class QX_TradeMyBuyView final : public QX_TradeOwnPostsView, public QX_TradeMyBuyCellDelegate {
    Q_OBJECT
public:
    explicit QX_TradeMyBuyView(const QRect &frame, QWidget *parent = nullptr);

    void setDelegate(QX_TradeMyBuyViewDelegate *delegate) { delegate_ = delegate; }
    void setCellSelectDelegate(QX_TradeMyBuyViewCellDidSelectDelegate *delegate) { cellSelectDelegate_ = delegate; }

    // The rows of `ask` came, with the server's count of pages: they replace the rows (page 1) or
    // follow them. False for an answer of a list asked again since (the rows are dropped).
    bool getValueMyBuyDataWithDataArr(const QList<QX_TradeMyBuyEntity> &rows, qint64 pageCount,
                                      const QX_ListPaging::Ask &ask);
    void changeMyBuyWith(const QList<QX_TradeMyBuyEntity> &rows);
    // Puts `time` into the time label of the row of the post with this id, when it is on screen
    // (the list may have been loaded again since the post's row was tapped).
    void refreshMyBuyCellForBuyId(const QString &id, const QString &time);

    [[nodiscard]] const QList<QX_TradeMyBuyEntity> &myBuyArray() const { return myBuyArray_; }
    [[nodiscard]] qint64 buyPageNow() const { return pageNow(); }
    [[nodiscard]] qint64 buyPageCount() const { return pageCount(); }
    [[nodiscard]] TableView *myBuyTab() const { return table(); }

    // QX_TradeMyBuyCellDelegate
    void deleteMyBuyIndexPathRow(qint64 row) override;
    void refreshMyBuyIndexPath(const IndexPath &path) override;
    void updateMybuyIndexPathRow(qint64 row) override;

protected:
    [[nodiscard]] QString rowId(int row) const override;
    [[nodiscard]] int rowCount() const override { return int(myBuyArray_.size()); }
    void fillCell(TableViewCell *cell, const IndexPath &path) override;
    void rowSelected(int row) override;
    void refreshAsked() override;
    void pageAsked(const QX_ListPaging::Ask &ask) override;
    void deleteConfirmed(qint64 row) override;

private:
    QList<QX_TradeMyBuyEntity> myBuyArray_;
    WeakDelegate<QX_TradeMyBuyViewDelegate> delegate_;
    WeakDelegate<QX_TradeMyBuyViewCellDidSelectDelegate> cellSelectDelegate_;
};
