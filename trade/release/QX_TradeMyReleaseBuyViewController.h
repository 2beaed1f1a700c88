#pragma once

#include "core/QX_BaseViewController.h"
#include "trade/release/QX_TradeMyReleaseBuyView.h"
#include "trade/release/QX_TradeReleaseEntities.h"
#include "trade/release/QX_TradeSchoolAddsViewController.h"
#include "trade/release/QX_TradeSchoolViewController.h"

#include <QPointer>
#include <QString>
#include <memory>
#include <optional>

class QX_TradeMyReleaseServer;
struct QX_SchoolEntity;

// Releasing an ask-to-buy post, or changing one (`buyId` set before the screen is shown): title,
// expected price, category, school, school address and description. A successful save posts
// "reloadBuyData" and returns to the screen below.
class QX_TradeMyReleaseBuyViewController final : public QX_BaseViewController,
                                                 public QX_TradeMyReleaseBuyViewDelegate,
                                                 public QX_TradeSchoolViewControllerDelegate,
                                                 public QX_TradeSchoolAddsViewControllerDelegate {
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
    void saveButtonAction();

    // The choosers' answers; nothing happens without a choice.
    void schoolNameSellrcted(const std::optional<QX_SchoolEntity> &school) override;
    void didSelectGetSchoolAdds(const std::optional<QX_TradeSchoolAddsEntity> &place) override;

    // The form's calls.
    void schoolClickSchoolName(const QString &schoolName) override;
    void schoolAddsClickSchoolName(const QString &schoolName) override;
    void priceInputIsError() override;
    void introduceInputBeyond() override;

    // "realName" of a save: the stored user record's name, "" when the record or the name is
    // missing or blank (an absent field reads back as "(null)").
    [[nodiscard]] static QString getReleaseNameFromUserDic();

    [[nodiscard]] QX_TradeMyReleaseBuyView *releaseBuyView() const { return releaseBuyView_; }
    [[nodiscard]] QString schoolAreaName() const { return schoolAreaName_; }
    [[nodiscard]] float schoolLat() const { return schoolLat_; }
    [[nodiscard]] float schoolLng() const { return schoolLng_; }

private:
    [[nodiscard]] bool isEditRoad() const;
    QX_TradeMyReleaseServer &buyServer();
    void saved(bool ok);
    void startLoading();
    void stopLoading();

    QString buyId_;
    QPointer<QX_TradeMyReleaseBuyView> releaseBuyView_;
    std::unique_ptr<QX_TradeMyReleaseServer> buyServer_;
    QString schoolName_;
    QString schoolAreaName_;
    float schoolLat_ = 0;
    float schoolLng_ = 0;
    QX_TradeReleaseBuyEntity oldBuyEntity_;
    bool saving_ = false;
};
