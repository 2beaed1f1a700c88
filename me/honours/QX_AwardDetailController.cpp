#include "me/honours/QX_AwardDetailController.h"

#include "me/honours/QX_AwardServers.h"
#include "platform/foundation/NotificationCenter.h"
#include "uikit/QX_FieldButton.h"
#include "uikit/QX_FormScrollView.h"
#include "uikit/QX_ObjectJudge.h"
#include "uikit/QX_PopRemind.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

QX_AwardDetailController::QX_AwardDetailController(bool editFlage, QWidget *parent)
    : QX_ProfileScreen(parent), editFlage_(editFlage) {}

QX_AwardDetailController::~QX_AwardDetailController() = default;

QX_AwardServers *QX_AwardDetailController::awardServers() {
    if (!awardServers_) {
        awardServers_ = std::make_unique<QX_AwardServers>();
    }
    return awardServers_.get();
}

void QX_AwardDetailController::configureNavigation() {
    titleLab->setText(QStringLiteral("收获详情"));
    if (editFlage_) {
        backBgBtn->hide();
        cancelBtn->show();
        buttonDone->setText(QStringLiteral("保存"));
        buttonDone->show();
        connect(buttonDone, &QPushButton::clicked, this, &QX_AwardDetailController::awardSaveBtnClicked);
    } else {
        backBgBtn->show();
        cancelBtn->hide();
        buttonDone->hide();
    }
}

void QX_AwardDetailController::layoutSubviews() {
    awardView_ = new QX_AwardDetailView(contentRect(), editFlage_, this);
    awardView_->setDelegate(this);
    awardView_->show();
    QX_FormScrollView::wrap(awardView_);
}

void QX_AwardDetailController::dataRequest() {
    if (!QX_ObjectJudge::isExistWithString(grantId_)) {
        return;
    }
    uploadImgArr_.clear();
    startLoading();
    QPointer<QX_AwardDetailController> self(this);
    awardServers()->requestAwardDetailDataWithUrlString(
        ipMineAddress + QStringLiteral("querygrantbyid.json?userId=") + sessionUserId() + QStringLiteral("&grantId=") +
            grantId_,
        [self](const QX_AwardEntity &entity) {
            if (!self) {
                return;
            }
            self->stopLoading();
            self->oldStr_ = QX_AwardServers::appendStringWithEntity(entity);
            self->awardView_->awardDetailViewGetValueWithEntity(entity);
            for (const QJsonValue &element : entity.grantPicList) {
                self->uploadImgArr_.append(QX_AwardImageEntity::fromReply(element.toObject()));
            }
            self->redrawStrip();
        },
        failedWithNotice());
}

int QX_AwardDetailController::freeSlots() const {
    return qMax(0, kMaxPictures - int(uploadImgArr_.size()) - runningUploads_);
}

void QX_AwardDetailController::redrawStrip() {
    awardView_->setAddImageAllowed(freeSlots() > 0);
    awardView_->drawAwardPictureWithPictureArray(uploadImgArr_);
}

void QX_AwardDetailController::awardDetailTimeButtonClicked() {
    awardView_->awardDetailViewChooseDateWithTitleText(QStringLiteral("选择时间"));
}

void QX_AwardDetailController::awardDetailViewActionSheet(int buttonIndex) {
    if ((buttonIndex != 0 && buttonIndex != 1) || freeSlots() == 0) {
        return;
    }
    const bool camera = buttonIndex == 0;
    // The album offers only as many photos as the strip has free slots.
    auto *picker = new QX_PhotoViewController(camera ? QX_PhotoViewController::Camera : QX_PhotoViewController::Album,
                                              camera ? 1 : freeSlots(), this);
    picker->setDelegate(this);
    picker->presentPhotoViewController();
}

void QX_AwardDetailController::getImageArray(const QList<QX_PhotoDataModel> &imageArr) {
    const QList<QX_PhotoDataModel> taken = imageArr.mid(0, freeSlots());
    if (taken.isEmpty()) {
        return;
    }
    QPointer<QX_AwardDetailController> self(this);
    for (const QX_PhotoDataModel &photo : taken) {
        ++runningUploads_;
        startLoading();
        awardServers()->uploadAwardImageWithUrl(
            ipMineAddress + QStringLiteral("uploadhonor.json"), {}, photo,
            [self](const QX_AwardImageEntity &image) {
                if (!self) {
                    return;
                }
                self->uploadImgArr_.append(image);
                self->uploadAnswered();
            },
            [self](const QString &text) {
                if (!self) {
                    return;
                }
                self->showNoticeView(text);
                self->uploadAnswered();
            });
    }
    redrawStrip();
}

void QX_AwardDetailController::uploadAnswered() {
    --runningUploads_;
    redrawStrip();
    if (!saveAfterUploads_) {
        // Every answer takes the loading view down, so the form is usable once the first
        // picture of a pick has arrived.
        stopLoading();
        return;
    }
    // A save asked for while pictures were still uploading goes out once the last one answered,
    // with all of them; the loading view stays up meanwhile.
    if (runningUploads_ == 0) {
        saveAfterUploads_ = false;
        sendSave();
    }
}

void QX_AwardDetailController::awardDetailViewDeleteButtonClicked(int tag) {
    const int index = tag - 100;
    if (index < 0 || index >= uploadImgArr_.size()) {
        return;
    }
    const QX_AwardImageEntity picture = uploadImgArr_.at(index);
    if (!QX_ObjectJudge::isExistWithString(picture.imgId)) {
        uploadImgArr_.removeAt(index);
        redrawStrip();
        return;
    }
    startLoading();
    QPointer<QX_AwardDetailController> self(this);
    awardServers()->deleteAwardImageWithUrl(
        ipMineAddress + QStringLiteral("delhonorpic.json"),
        {{QStringLiteral("userId"), sessionUserId()}, {QStringLiteral("picId"), picture.imgId}},
        [self, picture](const QString &) {
            if (!self) {
                return;
            }
            self->stopLoading();
            // Found again by value: an upload may have joined the strip meanwhile.
            self->uploadImgArr_.removeOne(picture);
            self->redrawStrip();
        },
        failedWithNotice());
}

void QX_AwardDetailController::awardDetailViewImageButtonClicked(int tag) {
    QX_AwardServers::awardImageButtonClicked(tag, uploadImgArr_);
}

QString QX_AwardDetailController::attachmentOf(const QList<QX_AwardImageEntity> &pictures) {
    QStringList parts;
    for (const QX_AwardImageEntity &picture : pictures) {
        if (QX_ObjectJudge::isExistWithString(picture.imgId)) {
            continue;
        }
        const qsizetype at = picture.imgUrlStr.indexOf(QX_AwardServers::kUploadMarker);
        // The service hands on only addresses holding the marker; anything else is no upload of ours.
        if (at < 0) {
            continue;
        }
        parts << picture.imgUrlStr.mid(at + QX_AwardServers::kUploadMarker.size());
    }
    return parts.join(QLatin1Char(','));
}

void QX_AwardDetailController::awardSaveBtnClicked() {
    awardView_->resignAwardViewFirstResponder();
    if (saveAfterUploads_) {
        return;
    }
    const QString name = QX_ObjectJudge::decreaseSpaceString(awardView_->text(QX_AwardDetailView::Name));
    const QString unit = QX_ObjectJudge::decreaseSpaceString(awardView_->text(QX_AwardDetailView::Unit));
    if (name.isEmpty()) {
        showNoticeView(QStringLiteral("请输入收获荣誉名称"));
        return;
    }
    if (unit.isEmpty()) {
        showNoticeView(QStringLiteral("请输入授予单位"));
        return;
    }
    if (!QX_ObjectJudge::isExistWithString(awardView_->text(QX_AwardDetailView::Time))) {
        showNoticeView(QStringLiteral("请选择授予时间"));
        return;
    }
    if (runningUploads_ > 0) {
        saveAfterUploads_ = true;
        startLoading();
        return;
    }
    sendSave();
}

void QX_AwardDetailController::sendSave() {
    const auto trimmed = [this](int tag) { return QX_ObjectJudge::decreaseSpaceString(awardView_->text(tag)); };
    QX_NetworkHandle::Parameters values{{QStringLiteral("userId"), sessionUserId()}};
    const bool update = QX_ObjectJudge::isExistWithString(grantId_);
    if (update) {
        values.append(QStringLiteral("grantId"), grantId_);
    }
    values.append(QStringLiteral("attachment"), attachmentOf(uploadImgArr_));
    values.append(QStringLiteral("grantTime"), awardView_->text(QX_AwardDetailView::Time));
    values.append(QStringLiteral("grantUnits"), trimmed(QX_AwardDetailView::Unit));
    values.append(QStringLiteral("grantName"), trimmed(QX_AwardDetailView::Name));
    values.append(QStringLiteral("grantLevel"), trimmed(QX_AwardDetailView::Level));
    values.append(QStringLiteral("ranking"), trimmed(QX_AwardDetailView::Rank));
    startLoading();
    auto saved = savedThenClose([] {
        NotificationCenter &centre = NotificationCenter::defaultCenter();
        centre.post(QStringLiteral("queryAwardList"));
        centre.post(QStringLiteral("editRefresh"));
        centre.post(QStringLiteral("queryPersonalInfo"));
    });
    if (update) {
        awardServers()->updateAwardWithUrl(ipMineAddress + QStringLiteral("updategrant.json"), values, std::move(saved),
                                           failedWithNotice());
    } else {
        awardServers()->addAwardWithUrl(ipMineAddress + QStringLiteral("addhonor.json"), values, std::move(saved),
                                        failedWithNotice());
    }
}

void QX_AwardDetailController::backClick() {
    QX_AwardEntity current;
    current.grantName = awardView_->text(QX_AwardDetailView::Name);
    current.grantUnits = awardView_->text(QX_AwardDetailView::Unit);
    current.grantTime = awardView_->text(QX_AwardDetailView::Time);
    current.grantLevel = awardView_->text(QX_AwardDetailView::Level);
    current.ranking = awardView_->text(QX_AwardDetailView::Rank);
    const QString newStr = QX_AwardServers::appendStringWithEntity(current);
    QX_PopRemind::popRemindWithIsEditing(editFlage_ && (!oldStr_ || *oldStr_ != newStr), this);
}
