#pragma once

#include "core/net/QX_FormParameters.h"
#include "trade/release/QX_TradeMyReleaseSellView.h"
#include "trade/release/QX_TradeReleaseEntities.h"
#include "trade/release/QX_TradeReleaseViewController.h"
#include "uikit/QX_PhotoViewController.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>


// Releasing a sell post, or changing one of the user's own (`sellId` set before the screen is
// shown): up to four photos, uploaded as soon as they are picked, title, expected price,
// category, condition, school, school address and description. A successful save posts
// "reloadSellData" and returns to the screen below.
class QX_TradeMyReleaseSellViewController final : public QX_TradeReleaseViewController,
                                                  public QX_TradeMyReleaseSellViewDelegate,
                                                  public QX_PhotoViewControllerDelegate {
    Q_OBJECT
public:
    static constexpr int kMaxPhotos = 4;

    explicit QX_TradeMyReleaseSellViewController(QWidget *parent = nullptr);
    ~QX_TradeMyReleaseSellViewController() override;

    void setSellId(const QString &sellId) { sellId_ = sellId; }
    [[nodiscard]] QString sellId() const { return sellId_; }

    void configureNavigation() override;
    void layoutSubviews() override;
    void dataRequest() override;
    void backClick() override;
    void saveButtonAction() override;

    // The form's calls.
    void takePhotoFromPhotoAlbum() override;
    void takePhotoFromcamera() override;
    void browseUpImgs(const QStringList &upImgArr, int curIndex) override;
    void deleteUpImgIndex(int index) override;
    void schoolClickSchoolName(const QString &schoolName) override;
    void schoolAddsClickSchoolName(const QString &schoolName) override;
    void priceInputIsError() override;
    void introduceInputBeyond() override;

    // The picker's photos: one batch, each photo uploaded at once in its own request.
    void getImageArray(const QList<QX_PhotoDataModel> &imageArr) override;

    [[nodiscard]] QX_TradeMyReleaseSellView *releaseSellView() const { return releaseSellView_; }
    [[nodiscard]] const QList<QX_TradeReleaseImgEntity> &imgUpArr() const { return imgUpArr_; }
    [[nodiscard]] const QStringList &deleImgs() const { return deleImgs_; }
    // Photos held plus photos of batches still uploading.
    [[nodiscard]] float uploadTimes() const { return uploadTimes_; }

protected:
    [[nodiscard]] QLineEdit *schoolRow() const override;
    [[nodiscard]] QLineEdit *schoolAddsRow() const override;
    [[nodiscard]] bool isEditRoad() const override;
    void saved(bool ok) override;

private:
    struct Batch;

    void openPicker(int type);
    void photoAnswered(const std::shared_ptr<Batch> &batch, std::optional<QX_TradeReleaseImgEntity> stored);
    void renumber();
    void sendDeletions(const QStringList &imgIds);

    QString sellId_;
    QPointer<QX_TradeMyReleaseSellView> releaseSellView_;
    QList<QX_TradeReleaseImgEntity> imgUpArr_;
    QStringList deleImgs_;
    QX_TradeReleaseSellEntity oldSellEntity_;
    float uploadTimes_ = 0;
    int uploading_ = 0;  // photos sent and not answered yet
    QString sellTitle_;
    QString sellPrice_;
    QString sellClass_;
    QString sellquality_;
    QString sellSchoolName_;
    QString sellSchoolAdds_;
    QString sellIntr_;
    QString sellImgPath_;
};
