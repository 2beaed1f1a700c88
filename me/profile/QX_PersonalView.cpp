#include "me/profile/QX_PersonalView.h"

#include "me/profile/QX_ProfileRow.h"
#include "platform/media/Camera.h"
#include "platform/media/PhotoAlbum.h"
#include "platform/ui/NoticeView.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/ImageView.h"
#include "uikit/NSDate_Common.h"
#include "uikit/QX_FieldButton.h"
#include "uikit/QX_KitScreen.h"
#include "uikit/QX_ObjectJudge.h"
#include "uikit/QX_PhotoViewController.h"
#include "uikit/UIImage_Common.h"
#include "uikit/UIView_Common.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>

const QString QX_PersonalView::kSignaturePlaceholder = QStringLiteral("这家伙很懒，还没有个性签名");
const QString QX_PersonalView::kNoCameraMessage =
    QStringLiteral("Test on real device, camera is not available in simulator");

QX_PersonalView::QX_PersonalView(const QRect &frame, const std::optional<QX_MineEntity> &entity, QWidget *parent)
    : QWidget(parent) {
    setGeometry(frame);
    const int w = frame.width();

    headRow_ = QX_ProfileRow::create(this, QRect(0, 0, w, 80), QStringLiteral("头像"), 100);
    headImg_ = new ImageView(headRow_);
    headImg_->setObjectName(QStringLiteral("headImg"));
    headImg_->setGeometry(w - 80, 15, 50, 50);
    headImg_->setContentMode(ImageView::ContentMode::ScaleAspectFill);
    headImg_->setAttribute(Qt::WA_TransparentForMouseEvents, true);

    perSignatureBtn_ = QX_ProfileRow::create(this, QRect(0, 81, w, 50), QStringLiteral("个性签名"), 101);
    perNameBtn_ = QX_ProfileRow::create(this, QRect(0, 132, w, 50), QStringLiteral("姓名"), 102);
    QX_ProfileRow::makeTyped(perNameBtn_);
    perSexBtn_ = QX_ProfileRow::create(this, QRect(0, 183, w, 50), QStringLiteral("性别"), 103);
    perBasicInfoBtn_ = QX_ProfileRow::create(this, QRect(0, 244, w, 50), QStringLiteral("基本资料"), 104);
    showEntity(entity.value_or(QX_MineEntity{}));

    for (QX_FieldButton *row : {headRow_, perSignatureBtn_, perNameBtn_, perSexBtn_, perBasicInfoBtn_}) {
        connect(row, &QPushButton::clicked, this, [this, row] { rowClicked(row); });
    }
}

void QX_PersonalView::showEntity(const QX_MineEntity &entity) {
    if (QX_ObjectJudge::isExistWithString(entity.headPortrait)) {
        setPortraitUrl(entity.headPortrait);
    } else {
        headImg_->setImage(QX_KitScreen::imageNamed(QStringLiteral("personIcon")));
    }
    perSignatureBtn_->rightTf()->setText(QX_ObjectJudge::isExistWithString(entity.signature) ? entity.signature
                                                                                         : kSignaturePlaceholder);
    perNameBtn_->rightTf()->setText(entity.fullName);
    perSexBtn_->rightTf()->setText(entity.sex);
}

void QX_PersonalView::setSignatureText(const QString &text) {
    perSignatureBtn_->rightTf()->setText(text);
}

void QX_PersonalView::setPortraitUrl(const QString &url) {
    headImg_->setImageWithURL(url, QX_KitScreen::imageNamed(QStringLiteral("personIcon")));
}

void QX_PersonalView::endEditing() {
    perNameBtn_->rightTf()->clearFocus();
}

void QX_PersonalView::mousePressEvent(QMouseEvent *event) {
    endEditing();
    QWidget::mousePressEvent(event);
}

void QX_PersonalView::rowClicked(QX_FieldButton *row) {
    endEditing();
    QX_PersonalViewDelegate *target = delegate_.get();
    switch (UIView_Common::tag(row)) {
    case 100:
        showPortraitSheet();
        break;
    case 101:
        if (target) {
            target->personalViewSignatureBtnClicked(row);
        }
        break;
    case 103:
        showSexSheet();
        break;
    case 104:
        if (target) {
            target->personalViewBasicInfoBtnClicked(row);
        }
        break;
    default:
        break;
    }
}

void QX_PersonalView::showPortraitSheet() {
    auto *sheet = AlertController::alertControllerWithTitle(QString(), QString(), AlertController::Style::ActionSheet);
    QPointer<QX_PersonalView> self(this);
    sheet->addAction(QStringLiteral("拍照"), AlertController::ActionStyle::Default, [self] {
        if (self) {
            self->takePhoto();
        }
    });
    sheet->addAction(QStringLiteral("从相册选择"), AlertController::ActionStyle::Default, [self] {
        if (self) {
            self->pickFromAlbum();
        }
    });
    sheet->addAction(QStringLiteral("取消"), AlertController::ActionStyle::Cancel);
    sheet->presentFrom(this);
}

void QX_PersonalView::showSexSheet() {
    auto *sheet = AlertController::alertControllerWithTitle(QString(), QString(), AlertController::Style::ActionSheet);
    QPointer<QLineEdit> field(perSexBtn_->rightTf());
    for (const QString &sex : {QStringLiteral("男"), QStringLiteral("女")}) {
        sheet->addAction(sex, AlertController::ActionStyle::Default, [field, sex] {
            if (field) {
                field->setText(sex);
            }
        });
    }
    sheet->addAction(QStringLiteral("取消"), AlertController::ActionStyle::Cancel);
    sheet->presentFrom(this);
}

void QX_PersonalView::takePhoto() {
    if (!Camera::isSourceAvailable()) {
        auto *alert = AlertController::alertControllerWithTitle(QString(), kNoCameraMessage, AlertController::Style::Alert);
        alert->addAction(QStringLiteral("OK"), AlertController::ActionStyle::Default);
        alert->presentFrom(this);
        return;
    }
    QPointer<QX_PersonalView> self(this);
    Camera::takePicture(
        window(),
        [self](const MediaImage &shot) {
            // A camera picture is kept in the album too; a failed write is not reported. The
            // upload happens once, here, not again when the album write completes.
            PhotoAlbum::saveImage(UIImage_Common::fixOrientation(shot), {});
            if (self) {
                self->handPicture(shot);
            }
        },
        {});
}

void QX_PersonalView::pickFromAlbum() {
    QPointer<QX_PersonalView> self(this);
    PhotoAlbum::pickImages(
        window(), 1,
        [self](const QList<MediaImage> &images) {
            if (self && !images.isEmpty()) {
                self->handPicture(images.first());
            }
        },
        {},
        [self](PhotoAlbum::Refusal refusal) {
            if (self) {
                NoticeView::showText(self->window(), PhotoAlbum::messageFor(refusal), 2.0);
            }
        });
}

QByteArray QX_PersonalView::portraitData(const MediaImage &picture) {
    return QX_PhotoViewController::jpegDataForImage(UIImage_Common::fixOrientation(picture));
}

void QX_PersonalView::handPicture(const MediaImage &picture) {
    const QByteArray data = portraitData(picture);
    const QString name = NSDate_Common::nowTime(QStringLiteral("yyyyMMddHHmmss")) + QStringLiteral(".jpg");
    if (QX_PersonalViewDelegate *target = delegate_.get()) {
        target->personalViewGetImageData(data, name);
    }
}
