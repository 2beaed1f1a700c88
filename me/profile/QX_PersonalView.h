#pragma once

#include "me/profile/QX_MineEntity.h"
#include "platform/media/MediaImage.h"
#include "platform/ui/WeakDelegate.h"

#include <QByteArray>
#include <QWidget>
#include <optional>

class ImageView;
class QX_FieldButton;

// What the personal page's view reports to its screen.
class QX_PersonalViewDelegate {
public:
    virtual ~QX_PersonalViewDelegate() = default;
    virtual void personalViewSignatureBtnClicked(QX_FieldButton *row) { Q_UNUSED(row) }
    virtual void personalViewBasicInfoBtnClicked(QX_FieldButton *row) { Q_UNUSED(row) }
    // A picked portrait as JPEG bytes with its file name.
    virtual void personalViewGetImageData(const QByteArray &data, const QString &fileName) {
        Q_UNUSED(data)
        Q_UNUSED(fileName)
    }
};

// The personal page's rows: portrait, signature, name (typed in place), sex and the way to the
// basic information. The portrait comes from the camera or the album.
class QX_PersonalView final : public QWidget {
    Q_OBJECT
public:
    static const QString kSignaturePlaceholder;  // "这家伙很懒，还没有个性签名"
    static const QString kNoCameraMessage;       // "Test on real device, camera is not available in simulator"

    QX_PersonalView(const QRect &frame, const std::optional<QX_MineEntity> &entity, QWidget *parent = nullptr);

    void setDelegate(QX_PersonalViewDelegate *delegate) { delegate_ = delegate; }

    [[nodiscard]] QX_FieldButton *perSignatureBtn() const { return perSignatureBtn_; }
    [[nodiscard]] QX_FieldButton *perNameBtn() const { return perNameBtn_; }
    [[nodiscard]] QX_FieldButton *perSexBtn() const { return perSexBtn_; }
    [[nodiscard]] QX_FieldButton *perBasicInfoBtn() const { return perBasicInfoBtn_; }
    [[nodiscard]] QX_FieldButton *headBtn() const { return headRow_; }
    [[nodiscard]] ImageView *headImg() const { return headImg_; }

    // Shows a record in the four rows it fills, replacing whatever an earlier one showed: the
    // portrait or its placeholder, the signature or its placeholder text, the name and the sex.
    void showEntity(const QX_MineEntity &entity);
    void setSignatureText(const QString &text);
    // Shows the picture at `url`, the placeholder until it has come.
    void setPortraitUrl(const QString &url);
    void endEditing();

    // The picture as it is uploaded: upright, JPEG, named by the time of the pick.
    [[nodiscard]] static QByteArray portraitData(const MediaImage &picture);

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    void rowClicked(QX_FieldButton *row);
    void showPortraitSheet();
    void showSexSheet();
    void takePhoto();
    void pickFromAlbum();
    void handPicture(const MediaImage &picture);

    QX_FieldButton *headRow_ = nullptr;
    ImageView *headImg_ = nullptr;
    QX_FieldButton *perSignatureBtn_ = nullptr;
    QX_FieldButton *perNameBtn_ = nullptr;
    QX_FieldButton *perSexBtn_ = nullptr;
    QX_FieldButton *perBasicInfoBtn_ = nullptr;
    WeakDelegate<QX_PersonalViewDelegate> delegate_;
};
