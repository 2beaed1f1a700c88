/*
 * Draws one of the user's own sell posts and turns taps on its action bar into delegate calls. The
 * constructor builds the fixed upper panel, while the bar is built anew for each entity, because
 * its buttons depend on the post's status. A tap goes through fire(), which reports the index path
 * last given to the cell, so the list must set that path whenever it fills the cell.
 */
#include "trade/mine/QX_TradeMySellCell.h"

#include "core/QX_BaseViewController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "trade/home/QX_TradeCellStyle.h"
#include "trade/home/QX_TradeSellCell.h"
#include "trade/mine/QX_TradeMineStyle.h"
#include "uikit/NSDate_Common.h"

#include <QLabel>
#include <QPushButton>

// An alias, not a using-directive: the unity build compiles other files after this one.
namespace tradeStyle = QX_TradeCellStyle;
using QX_TradeMineStyle::whitePanel;


QList<QX_TradeMySellCell::Button> QX_TradeMySellCell::buttonsForStatus(const QString &commodityStatus) {
    if (commodityStatus == QLatin1String("0")) {
        // Both "上架" and "下架" fire TakeOff. The delegate is given only the row, so the direction
        // has to come from the post's status.
        return {{QStringLiteral("上架"), Action::TakeOff},
                {QStringLiteral("删除"), Action::Delete},
                {QStringLiteral("修改"), Action::Update}};
    }
    return {{QStringLiteral("下架"), Action::TakeOff},
            {QStringLiteral("删除"), Action::Delete},
            {QStringLiteral("刷新"), Action::Refresh},
            {QStringLiteral("修改"), Action::Update}};
}

QX_TradeMySellCell::QX_TradeMySellCell(const QString &reuseIdentifier) : TableViewCell(reuseIdentifier) {
    const int width = QX_BaseViewController::screenSize().width();
    // The panel takes 80 points, the bar starts at 81 and is 30 high, which leaves 9 of kHeight's
    // 120 below it.
    QWidget *panel = whitePanel(contentView(), QRect(0, 0, width, 80));
    imgView_ = new ImageView(panel);
    imgView_->setGeometry(10, 5, 70, 70);
    imgView_->setContentMode(ImageView::ContentMode::ScaleAspectFill);
    imgView_->show();
    titleLabel_ = tradeStyle::label(panel, QRect(90, 5, width - 100, 20), 14, tradeStyle::kDarkGrey);
    priceLabel_ = tradeStyle::label(panel, QRect(90, 30, width / 2, 20), 14, tradeStyle::kPriceColour);
    browseCntLabel_ = tradeStyle::label(panel, QRect(90, 55, width / 2, 20), 13, QX_TradeMineStyle::kLightGrey);
    timeLabel_ = tradeStyle::label(panel, QRect(width - 100, 55, 80, 20), 13, QX_TradeMineStyle::kLightGrey,
                                   Qt::AlignRight | Qt::AlignVCenter);
}

void QX_TradeMySellCell::getValueMySellEntity(const QX_TradeMySellEntity &entity) {
    // Stored first, because rebuildBar reads the status from mySellEntity_.
    mySellEntity_ = entity;
    imgView_->setImageWithURL(entity.picPath, Images::named(QStringLiteral("default_imageview.jpg")));
    titleLabel_->setText(entity.commodityName);
    priceLabel_->setText(QX_TradeSellCell::priceText(entity.price));
    browseCntLabel_->setText(QStringLiteral("浏览%1次").arg(entity.browseCnt));
    NSDate_Common::dateFomateForItIsToday(entity.publishTime, timeLabel_);
    rebuildBar();
}

void QX_TradeMySellCell::rebuildBar() {
    const int width = QX_BaseViewController::screenSize().width();
    // Deleting the old bar also deletes the child buttons, so barButtons_ is cleared to keep no
    // dangling pointers. On the first fill the pointer is null and the delete does nothing.
    delete whiteBgView2_;
    barButtons_.clear();
    whiteBgView2_ = whitePanel(contentView(), QRect(0, 81, width, 30));
    // Buttons run leftwards in steps of 45: on a screen 375 wide they get x 325, 280, 235 and, for
    // a post with four actions, 190.
    int x = width - 50;
    for (const Button &button : buttonsForStatus(mySellEntity_.commodityStatus)) {
        QPushButton *view = QX_TradeMineStyle::barButton(whiteBgView2_, button.title, x);
        // Copied for the lambda, since button refers into a temporary list that is gone after the
        // loop.
        const Action action = button.action;
        connect(view, &QPushButton::clicked, this, [this, action] { fire(action); });
        barButtons_.append(view);
        x -= 45;
    }
}

void QX_TradeMySellCell::fire(Action action) {
    QX_TradeMySellCellDelegate *delegate = delegate_.get();
    if (!delegate) {
        return;
    }
    switch (action) {
    case Action::TakeOff: delegate->takeOffMySellIndexPathRow(indexPath_.row); break;
    case Action::Delete: delegate->deleteMySellIndexPathRow(indexPath_.row); break;
    case Action::Refresh: delegate->refreshMySellIndexPath(indexPath_); break;
    case Action::Update: delegate->updateMySellIndexPathRow(indexPath_.row); break;
    }
}
