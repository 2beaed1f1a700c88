#pragma once

#include "platform/ui/IndexPath.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/WeakDelegate.h"
#include "trade/service/QX_TradeMyBuyEntity.h"

class QLabel;
class QPushButton;

// What a row of the own ask-to-buy posts asks of its list.
class QX_TradeMyBuyCellDelegate {
public:
    virtual ~QX_TradeMyBuyCellDelegate() = default;
    virtual void deleteMyBuyIndexPathRow(qint64 row) { Q_UNUSED(row) }
    virtual void refreshMyBuyIndexPath(const IndexPath &path) { Q_UNUSED(path) }
    virtual void updateMybuyIndexPathRow(qint64 row) { Q_UNUSED(row) }
};

// One of the user's own ask-to-buy posts, 110 points high: title, views and time on a white
// panel, and below it "删除", "刷新" and "修改" (an ask-to-buy post is never taken off).
class QX_TradeMyBuyCell final : public TableViewCell {
    Q_OBJECT
public:
    static constexpr int kHeight = 110;
    explicit QX_TradeMyBuyCell(const QString &reuseIdentifier = QStringLiteral("MyBuyCellID"));

    void getValueMyBuyEntity(const QX_TradeMyBuyEntity &entity);
    void setIndexPath(const IndexPath &path) { indexPath_ = path; }
    void setDelegate(QX_TradeMyBuyCellDelegate *delegate) { delegate_ = delegate; }

    [[nodiscard]] const QX_TradeMyBuyEntity &myBuyEntity() const { return myBuyEntity_; }
    [[nodiscard]] QLabel *titleLabel() const { return titleLabel_; }
    [[nodiscard]] QLabel *browseCntLabel() const { return browseCntLabel_; }
    [[nodiscard]] QLabel *timeLabel() const { return timeLabel_; }
    [[nodiscard]] QPushButton *deleteBtn() const { return deleteBtn_; }
    [[nodiscard]] QPushButton *refreshBtn() const { return refreshBtn_; }
    [[nodiscard]] QPushButton *updateBtn() const { return updateBtn_; }

private:
    QX_TradeMyBuyEntity myBuyEntity_;
    IndexPath indexPath_;
    WeakDelegate<QX_TradeMyBuyCellDelegate> delegate_;
    QLabel *titleLabel_ = nullptr;
    QLabel *browseCntLabel_ = nullptr;
    QLabel *timeLabel_ = nullptr;
    QPushButton *deleteBtn_ = nullptr;
    QPushButton *refreshBtn_ = nullptr;
    QPushButton *updateBtn_ = nullptr;
};
