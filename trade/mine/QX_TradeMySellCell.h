#pragma once

#include "platform/ui/IndexPath.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/WeakDelegate.h"
#include "trade/service/QX_TradeMySellEntity.h"

#include <QList>

class ImageView;
class QLabel;
class QPushButton;

// What a row of the own sell posts asks of its list.
class QX_TradeMySellCellDelegate {
public:
    virtual ~QX_TradeMySellCellDelegate() = default;
    virtual void takeOffMySellIndexPathRow(qint64 row) { Q_UNUSED(row) }
    virtual void deleteMySellIndexPathRow(qint64 row) { Q_UNUSED(row) }
    virtual void refreshMySellIndexPath(const IndexPath &path) { Q_UNUSED(path) }
    virtual void updateMySellIndexPathRow(qint64 row) { Q_UNUSED(row) }
};

// One of the user's own sell posts, 120 points high: picture, title, price, views and time on a
// white panel, and below it the bar of the actions the post's status allows.
class QX_TradeMySellCell final : public TableViewCell {
    Q_OBJECT
public:
    static constexpr int kHeight = 120;
    enum class Action { TakeOff, Delete, Refresh, Update };
    struct Button {
        QString title;
        Action action;
    };
    // The bar's buttons from right to left. Title and action come from one status test, so a
    // button always does what it says: "0" is taken off, anything else on sale.
    [[nodiscard]] static QList<Button> buttonsForStatus(const QString &commodityStatus);

    explicit QX_TradeMySellCell(const QString &reuseIdentifier = QStringLiteral("MyCellID"));

    void getValueMySellEntity(const QX_TradeMySellEntity &entity);
    void setIndexPath(const IndexPath &path) { indexPath_ = path; }
    void setDelegate(QX_TradeMySellCellDelegate *delegate) { delegate_ = delegate; }

    [[nodiscard]] const QX_TradeMySellEntity &mySellEntity() const { return mySellEntity_; }
    [[nodiscard]] const IndexPath &indexPath() const { return indexPath_; }
    [[nodiscard]] ImageView *imgView() const { return imgView_; }
    [[nodiscard]] QLabel *titleLabel() const { return titleLabel_; }
    [[nodiscard]] QLabel *priceLabel() const { return priceLabel_; }
    [[nodiscard]] QLabel *browseCntLabel() const { return browseCntLabel_; }
    [[nodiscard]] QLabel *timeLabel() const { return timeLabel_; }
    [[nodiscard]] QWidget *whiteBgView2() const { return whiteBgView2_; }
    // The bar's buttons from right to left.
    [[nodiscard]] QList<QPushButton *> barButtons() const { return barButtons_; }

private:
    void rebuildBar();
    void fire(Action action);

    QX_TradeMySellEntity mySellEntity_;
    IndexPath indexPath_;
    WeakDelegate<QX_TradeMySellCellDelegate> delegate_;
    ImageView *imgView_ = nullptr;
    QLabel *titleLabel_ = nullptr;
    QLabel *priceLabel_ = nullptr;
    QLabel *browseCntLabel_ = nullptr;
    QLabel *timeLabel_ = nullptr;
    QWidget *whiteBgView2_ = nullptr;
    QList<QPushButton *> barButtons_;
};
