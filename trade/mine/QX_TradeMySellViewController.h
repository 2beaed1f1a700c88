#pragma once

#include "core/QX_BaseViewController.h"
#include "trade/mine/QX_TradeMySellView.h"
#include "trade/service/QX_TradeMySellEntity.h"

#include <QList>
#include <QString>
#include <memory>

class QX_TradeMyCenterServer;

// "我的出售": the signed-in user's own sell posts, ten a page, and what the user does with them:
// take a post off sale or put it back, refresh its publish time, delete it after asking, edit
// it on the sell release screen, open its detail. Every successful action says "reloadSellData",
// which this screen also hears: it ends with page 1 loaded again.
class QX_TradeMySellViewController final : public QX_BaseViewController,
                                           public QX_TradeMySellViewDelegate,
                                           public QX_TradeMySellViewCellDidSelectDelegate {
    Q_OBJECT
public:
    explicit QX_TradeMySellViewController(QWidget *parent = nullptr);
    ~QX_TradeMySellViewController() override;

    void configureNavigation() override;
    void layoutSubviews() override;
    void dataRequest() override;

    // The page `ask` of the list's paging: page 1 replacing the rows when it comes, a further page
    // after them.
    void requestMySellDateIsAddMore(const QX_ListPaging::Ask &ask);

    // QX_TradeMySellViewDelegate
    void refreshMySellData() override;
    void refreshMySellDataWithPageNow(const QX_ListPaging::Ask &ask) override;
    void takeOffMySellStatusIndexPathRow(qint64 row) override;
    void deleteMySellStatusIndexPathRow(qint64 row) override;
    void refreshMySellStatusIndexPath(const IndexPath &path) override;
    void updateMySellStatusIndexPathRow(qint64 row) override;
    // QX_TradeMySellViewCellDidSelectDelegate
    void didSelectMySellViewCellSellID(const QString &sellId) override;

    [[nodiscard]] qint64 sellPageNow() const { return sellPageNow_; }
    [[nodiscard]] QX_TradeMySellView *mySellView() const { return mySellView_; }
    // The rows as the screen knows them: the list view's, so the two can never disagree.
    [[nodiscard]] const QList<QX_TradeMySellEntity> &mySellArray() const { return mySellView_->mySellArray(); }
    [[nodiscard]] const QX_TradeMySellEntity &mySellEntity() const { return mySellEntity_; }

protected:
    void viewDidLoad() override;

private:
    [[nodiscard]] QString userId() const;
    [[nodiscard]] bool takeRow(qint64 row);

    qint64 sellPageNow_ = 1;
    bool isShowLoad_ = true;
    QX_TradeMySellView *mySellView_ = nullptr;
    std::unique_ptr<QX_TradeMyCenterServer> mySellServer_;
    QX_TradeMySellEntity mySellEntity_;
};
