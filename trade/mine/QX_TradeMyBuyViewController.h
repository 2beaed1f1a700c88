#pragma once

#include "core/QX_BaseViewController.h"
#include "trade/mine/QX_TradeMyBuyView.h"
#include "trade/service/QX_TradeMyBuyEntity.h"

#include <QList>
#include <QString>
#include <memory>

class QX_TradeMyCenterServer;

// "我的求购": the signed-in user's own ask-to-buy posts, ten a page; the user refreshes a post's
// publish time, deletes it after asking, edits it on the ask-to-buy release screen or opens its
// detail. Every successful action says "reloadBuyData", which this screen also hears: it ends
// with page 1 loaded again.
class QX_TradeMyBuyViewController final : public QX_BaseViewController,
                                          public QX_TradeMyBuyViewDelegate,
                                          public QX_TradeMyBuyViewCellDidSelectDelegate {
    Q_OBJECT
public:
    explicit QX_TradeMyBuyViewController(QWidget *parent = nullptr);
    ~QX_TradeMyBuyViewController() override;

    void configureNavigation() override;
    void layoutSubviews() override;
    void dataRequest() override;

    // The page `ask` of the list's paging: page 1 replacing the rows when it comes, a further page
    // after them.
    void requestMyBuyDateIsAddMore(const QX_ListPaging::Ask &ask);

    // QX_TradeMyBuyViewDelegate
    void refreshMyBuyData() override;
    void refreshMyBuyDataWithPageNow(const QX_ListPaging::Ask &ask) override;
    void deleteMyBuyStatusIndexPathRow(qint64 row) override;
    void refreshMyBuyStatusIndexPath(const IndexPath &path) override;
    void updateMyBuyStatusIndexPathRow(qint64 row) override;
    // QX_TradeMyBuyViewCellDidSelectDelegate
    void didSelectMyBuyViewCellBuyID(const QString &buyId) override;

    [[nodiscard]] qint64 buyPageNow() const { return buyPageNow_; }
    [[nodiscard]] QX_TradeMyBuyView *myBuyView() const { return myBuyView_; }
    // The rows as the screen knows them: the list view's, so the two can never disagree.
    [[nodiscard]] const QList<QX_TradeMyBuyEntity> &myBuyArray() const { return myBuyView_->myBuyArray(); }
    [[nodiscard]] const QX_TradeMyBuyEntity &myBuyEntity() const { return myBuyEntity_; }

protected:
    void viewDidLoad() override;

private:
    [[nodiscard]] QString userId() const;
    [[nodiscard]] bool takeRow(qint64 row);

    qint64 buyPageNow_ = 1;
    bool isShowLoad_ = true;
    QX_TradeMyBuyView *myBuyView_ = nullptr;
    std::unique_ptr<QX_TradeMyCenterServer> myBuyServer_;
    QX_TradeMyBuyEntity myBuyEntity_;
};
