#pragma once

#include "trade/release/QX_TradeMyReleaseBuyView.h"
#include "trade/release/QX_TradeReleaseEntities.h"
#include "trade/release/QX_TradeReleaseViewController.h"

#include <QPointer>
#include <QString>

// Releasing an ask-to-buy post, or changing one (`buyId` set before the screen is shown): title,
// expected price, category, school, school address and description. A successful save posts
// "reloadBuyData" and returns to the screen below.
class QX_TradeMyReleaseBuyViewController final : public QX_TradeReleaseViewController,
                                                 public QX_TradeMyReleaseBuyViewDelegate {
    Q_OBJECT
public:
    explicit QX_TradeMyReleaseBuyViewController(QWidget *parent = nullptr);
    ~QX_TradeMyReleaseBuyViewController() override;

    void setBuyId(const QString &buyId) { buyId_ = buyId; }
    [[nodiscard]] QString buyId() const { return buyId_; }

    void configureNavigation() override;
    void layoutSubviews() override;
    void dataRequest() override;
    void backClick() override;
    void saveButtonAction() override;

    // The form's calls.
    void schoolClickSchoolName(const QString &schoolName) override;
    void schoolAddsClickSchoolName(const QString &schoolName) override;
    void priceInputIsError() override;
    void introduceInputBeyond() override;

    // "realName" of a save: the stored user record's name, "" when the record or the name is
    // missing or blank (an absent field reads back as "(null)").
    [[nodiscard]] static QString getReleaseNameFromUserDic();

    [[nodiscard]] QX_TradeMyReleaseBuyView *releaseBuyView() const { return releaseBuyView_; }

protected:
    [[nodiscard]] QLineEdit *schoolRow() const override;
    [[nodiscard]] QLineEdit *schoolAddsRow() const override;
    [[nodiscard]] bool isEditRoad() const override;
    void saved(bool ok) override;

private:

    QString buyId_;
    QPointer<QX_TradeMyReleaseBuyView> releaseBuyView_;
    QX_TradeReleaseBuyEntity oldBuyEntity_;
};
