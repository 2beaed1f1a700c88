#pragma once

#include "platform/ui/WeakDelegate.h"
#include "trade/mine/QX_TradeMySellCell.h"
#include "trade/mine/QX_TradeOwnPostsView.h"
#include "trade/service/QX_TradeMySellEntity.h"

#include <QList>

// What the own sell posts list asks of its screen.
class QX_TradeMySellViewDelegate {
public:
    virtual ~QX_TradeMySellViewDelegate() = default;
    virtual void refreshMySellData() {}
    // The page `ask` of the list's paging, after the rows shown.
    virtual void refreshMySellDataWithPageNow(const QX_ListPaging::Ask &ask) { Q_UNUSED(ask) }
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

// The list of the user's own sell posts: the one row list the screen works on. A page without
// rows leaves the shown rows as they are. "删除" asks "确定删除？" first.
class QX_TradeMySellView final : public QX_TradeOwnPostsView, public QX_TradeMySellCellDelegate {
    Q_OBJECT
public:
    explicit QX_TradeMySellView(const QRect &frame, QWidget *parent = nullptr);

    void setDelegate(QX_TradeMySellViewDelegate *delegate) { delegate_ = delegate; }
    void setCellSelectDelegate(QX_TradeMySellViewCellDidSelectDelegate *delegate) { cellSelectDelegate_ = delegate; }

    // The rows of `ask` came, with the server's count of pages: they replace the rows (page 1) or
    // follow them. False for an answer of a list asked again since (the rows are dropped).
    bool getValueMySellDataWithDataArr(const QList<QX_TradeMySellEntity> &rows, qint64 pageCount,
                                      const QX_ListPaging::Ask &ask);
    void changeMySellWith(const QList<QX_TradeMySellEntity> &rows);
    // Puts `time` into the time label of the row of the post with this id, when it is on screen
    // (the list may have been loaded again since the post's row was tapped).
    void refreshMySellCellForSellId(const QString &id, const QString &time);

    [[nodiscard]] const QList<QX_TradeMySellEntity> &mySellArray() const { return mySellArray_; }
    [[nodiscard]] qint64 sellPageNow() const { return pageNow(); }
    [[nodiscard]] qint64 sellPageCount() const { return pageCount(); }
    [[nodiscard]] TableView *mySellTab() const { return table(); }

    // QX_TradeMySellCellDelegate
    void takeOffMySellIndexPathRow(qint64 row) override;
    void deleteMySellIndexPathRow(qint64 row) override;
    void refreshMySellIndexPath(const IndexPath &path) override;
    void updateMySellIndexPathRow(qint64 row) override;

protected:
    [[nodiscard]] QString rowId(int row) const override;
    [[nodiscard]] int rowCount() const override { return int(mySellArray_.size()); }
    void fillCell(TableViewCell *cell, const IndexPath &path) override;
    void rowSelected(int row) override;
    void refreshAsked() override;
    void pageAsked(const QX_ListPaging::Ask &ask) override;
    void deleteConfirmed(qint64 row) override;

private:
    QList<QX_TradeMySellEntity> mySellArray_;
    WeakDelegate<QX_TradeMySellViewDelegate> delegate_;
    WeakDelegate<QX_TradeMySellViewCellDidSelectDelegate> cellSelectDelegate_;
};
