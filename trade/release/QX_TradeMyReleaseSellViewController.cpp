/*
 * Runs the screen that posts something for sale or changes such a post, between the form, the
 * photo picker and the server. Picked photos are uploaded, join imgUpArr_ once their batch has
 * answered, and then go to the form with indexes matching their positions. uploadTimes_ counts the
 * photos held plus those in flight and limits further picks. For an existing post, oldSellEntity_
 * keeps the loaded data for the leave check, and deleImgs_ keeps the loaded photo ids, from which
 * saved() works out what to delete.
 */
#include "trade/release/QX_TradeMyReleaseSellViewController.h"

#include "core/AppDelegate.h"
#include "core/net/QX_ReplyEnvelope.h"
#include "trade/release/QX_TradeMyReleaseServer.h"
#include "trade/release/QX_TradeReleaseInputRules.h"
#include "uikit/LTPhotoBrowser.h"
#include "uikit/NSString_Common.h"
#include "uikit/QX_ObjectJudge.h"
#include "uikit/QX_PlaceholderTextView.h"

#include <QLineEdit>
#include <QSet>

// The photos of one pick: all are sent at once and answer in any order; the batch is shown once
// every photo has answered, in the order they were picked.
struct QX_TradeMyReleaseSellViewController::Batch {
    // Set before the first request goes out, so an early answer cannot complete the batch.
    qsizetype size = 0;
    // Counts failures too, so it reaches size even when some photos were not stored.
    qsizetype answered = 0;
    // In order of arrival; each index holds the place in the pick until the batch is sorted and
    // renumbered.
    QList<QX_TradeReleaseImgEntity> stored;
};

QX_TradeMyReleaseSellViewController::QX_TradeMyReleaseSellViewController(QWidget *parent)
    : QX_TradeReleaseViewController(parent) {}

QX_TradeMyReleaseSellViewController::~QX_TradeMyReleaseSellViewController() = default;

// A sell id with text means a change, not a new post. This one test decides whether data is
// loaded, where a save goes and how leaving is checked.
bool QX_TradeMyReleaseSellViewController::isEditRoad() const { return holdsText(sellId_); }

void QX_TradeMyReleaseSellViewController::configureNavigation() {
    uploadTimes_ = 0;
    configureReleaseNavigation(QStringLiteral("出售"));
}

void QX_TradeMyReleaseSellViewController::layoutSubviews() {
    releaseSellView_ = new QX_TradeMyReleaseSellView(contentRect(), this);
    releaseSellView_->setSellDelegate(this);
    releaseSellView_->show();
}

QLineEdit *QX_TradeMyReleaseSellViewController::schoolRow() const {
    return releaseSellView_ ? releaseSellView_->schoolField() : nullptr;
}

QLineEdit *QX_TradeMyReleaseSellViewController::schoolAddsRow() const {
    return releaseSellView_ ? releaseSellView_->schoolAddsField() : nullptr;
}

void QX_TradeMyReleaseSellViewController::dataRequest() {
    if (!isEditRoad()) {
        return;
    }
    const AppDelegate *session = appDelegate();
    // The arg() call with several strings replaces all markers in one pass, so a percent sign
    // inside an id is not taken for another marker.
    const QString url = QStringLiteral("%1%2userId=%3&sellId=%4")
                            .arg(ipTradeAddress, QStringLiteral("queryselldetails.json?"),
                                 session ? session->idUser : QString(), sellId_.trimmed());
    startLoading();
    // The answer may come after the screen is gone; both callbacks check this pointer before
    // touching it.
    QPointer<QX_TradeMyReleaseSellViewController> self(this);
    releaseServer().requestReleaseMySellWithUrl(
        url,
        [self](const QX_TradeReleaseAnswer &answer) {
            if (!self) {
                return;
            }
            self->stopLoading();
            // Sell data is required as well as a success status; without both, the form stays as
            // it is.
            if (!QX_ReplyEnvelope::isSuccessStatus(answer.status.value_or(QString())) || !answer.sellData) {
                self->showNoticeView(QStringLiteral("数据获取失败！"));
                return;
            }
            const QX_TradeReleaseSellEntity loaded = *answer.sellData;
            self->oldSellEntity_ = loaded;
            self->takeLoadedSchool(loaded.place, loaded.school, loaded.latitude, loaded.longitude);
            self->imgUpArr_ = loaded.cimmodityImgList.value_or(QList<QX_TradeReleaseImgEntity>());
            // Noted now, because deleting a photo takes it out of imgUpArr_ and its id would be
            // lost to saved().
            for (const QX_TradeReleaseImgEntity &photo : self->imgUpArr_) {
                self->deleImgs_.append(photo.imgId);
            }
            if (self->releaseSellView_) {
                self->releaseSellView_->getValueMySellData(loaded);
            }
            // Uploads still under way count as well: two loaded photos and one in flight give 3,
            // which leaves one place of four.
            self->uploadTimes_ = float(self->imgUpArr_.size() + self->uploading_);
        },
        [self] {
            if (self) {
                self->stopLoading();
                self->showNoticeView(QStringLiteral("数据获取失败！"));
            }
        });
}

void QX_TradeMyReleaseSellViewController::takePhotoFromPhotoAlbum() { openPicker(QX_PhotoViewController::Album); }

void QX_TradeMyReleaseSellViewController::takePhotoFromcamera() { openPicker(QX_PhotoViewController::Camera); }

// With three of four places taken, free is 1; with four, the picker does not open. The camera is
// asked for one photo, the album for as many as are free.
void QX_TradeMyReleaseSellViewController::openPicker(int type) {
    const int free = kMaxPhotos - int(uploadTimes_);
    if (free < 1) {
        return;
    }
    auto *picker = new QX_PhotoViewController(type, type == QX_PhotoViewController::Camera ? 1 : free, this);
    picker->setDelegate(this);
    picker->presentPhotoViewController();
}

// Works out the room again rather than relying on the limit given to the picker: with two places
// left and three photos, the first two are taken. The qMax matters, since mid() with a negative
// length returns the whole list.
void QX_TradeMyReleaseSellViewController::getImageArray(const QList<QX_PhotoDataModel> &imageArr) {
    const QList<QX_PhotoDataModel> taken = imageArr.mid(0, qMax(0, kMaxPhotos - int(uploadTimes_)));
    if (taken.isEmpty()) {
        return;
    }
    // Shared by the callbacks of this pick, so it lives until the last of them is released.
    auto batch = std::make_shared<Batch>();
    batch->size = taken.size();
    QPointer<QX_TradeMyReleaseSellViewController> self(this);
    for (qsizetype i = 0; i < taken.size(); ++i) {
        const QX_PhotoDataModel &photo = taken.at(i);
        // The place is claimed on sending, so another pick during the upload sees less room.
        // photoAnswered gives it back on failure.
        uploadTimes_ += 1;
        ++uploading_;
        startLoading();
        // The loop index goes along as the photo's place in the pick and comes back with the
        // answer, whose msg is used as the photo's path.
        releaseServer().uploadReleaseSellImgWithUrl(
            ipTradeAddress + QStringLiteral("uploadTradeImg.json"), QX_FormParameters(), photo.imgData,
            QStringLiteral("file"), photo.imgName, QStringLiteral("jpg"), qint32(i),
            [self, batch](const QX_TradeReleaseAnswer &answer, qint32 index) {
                if (self) {
                    QX_TradeReleaseImgEntity stored;
                    stored.index = index;
                    stored.filePath = answer.msg.value_or(QString());
                    self->photoAnswered(batch, stored);
                }
            },
            [self, batch] {
                if (self) {
                    self->photoAnswered(batch, std::nullopt);
                }
            });
    }
}

// Runs for a stored photo and a failed one alike, matching the startLoading() and the uploading_
// step made on sending. No value in `stored` means the upload failed.
void QX_TradeMyReleaseSellViewController::photoAnswered(const std::shared_ptr<Batch> &batch,
                                                        std::optional<QX_TradeReleaseImgEntity> stored) {
    stopLoading();
    --uploading_;
    ++batch->answered;
    if (stored) {
        batch->stored.append(*stored);
    } else {
        // A photo that was not stored no longer counts against the four; the others of its
        // batch are kept.
        uploadTimes_ -= 1;
        showNoticeView(QStringLiteral("上传失败！"));
    }
    if (batch->answered < batch->size || batch->stored.isEmpty()) {
        return;
    }
    // Say one photo is held, three are picked and the second fails: indexes 0 and 2 come back, are
    // sorted and appended, and renumber() makes them 1 and 2. mid(3 - 2) then passes just those
    // two to the form. Renumbering has to come first, as the form builds its tags from index.
    imgUpArr_.append(QX_TradeMyReleaseServer::sortArray(batch->stored));
    renumber();
    if (releaseSellView_) {
        releaseSellView_->getValueMyReleaseSellImgs(imgUpArr_.mid(imgUpArr_.size() - batch->stored.size()));
    }
}

// Keeps index equal to the position in imgUpArr_. Call it after each change to the list, or a tap
// on a tile or badge would reach the wrong photo.
void QX_TradeMyReleaseSellViewController::renumber() {
    for (qsizetype i = 0; i < imgUpArr_.size(); ++i) {
        imgUpArr_[i].index = qint32(i);
    }
}

void QX_TradeMyReleaseSellViewController::browseUpImgs(const QStringList &upImgArr, int curIndex) {
    auto *browser = new LTPhotoBrowser;
    browser->setImages(upImgArr);
    browser->setCurrentImageIndex(curIndex);
    browser->show();
}

// The form has already emptied its strip, so the photos go back to it even when index is out of
// range. Removing index 1 of three leaves two, renumbered 0 and 1. Nothing is deleted on the
// server here, so a loaded photo survives if the user leaves without saving.
void QX_TradeMyReleaseSellViewController::deleteUpImgIndex(int index) {
    if (index >= 0 && index < imgUpArr_.size()) {
        imgUpArr_.removeAt(index);
    }
    renumber();
    // Photos still uploading keep counting, so the strip never takes more than four.
    uploadTimes_ = float(imgUpArr_.size() + uploading_);
    if (releaseSellView_) {
        releaseSellView_->getValueMyReleaseSellImgs(imgUpArr_);
    }
}

void QX_TradeMyReleaseSellViewController::schoolClickSchoolName(const QString &schoolName) {
    pushSchoolChooser(schoolName);
}

void QX_TradeMyReleaseSellViewController::schoolAddsClickSchoolName(const QString &schoolName) {
    pushSchoolAddsChooser(schoolName);
}

void QX_TradeMyReleaseSellViewController::priceInputIsError() { showPriceError(); }

void QX_TradeMyReleaseSellViewController::introduceInputBeyond() { showIntroduceBeyondLater(); }

void QX_TradeMyReleaseSellViewController::saveButtonAction() {
    // A second tap during a save must not send the post again.
    if (isSaving() || !releaseSellView_) {
        return;
    }
    // Closing the keyboard ends price editing first, so a wrong price is refused before the checks.
    releaseSellView_->dismissInputKeyBoard();
    QX_TradeMyReleaseSellView *form = releaseSellView_;
    // All tests are evaluated up front and the loop below reports the first that failed, so the
    // order of entries is the order in which the user is told. The photo test looks at the strip,
    // where a new photo appears only after its whole batch has answered.
    const struct {
        bool passed;
        const char *notice;
    } checks[] = {
        {!form->upImgArr().isEmpty(), "至少上传一张照片！"},
        {holdsText(form->titleField()->text()), "请输入标题！"},
        {holdsText(form->priceField()->text()), "请输入价格！"},
        {holdsText(form->classField()->text()), "请输入类别！"},
        {holdsText(form->qualityField()->text()), "请输入成色！"},
        {holdsText(form->schoolField()->text()), "请输入学校！"},
        {holdsText(form->schoolAddsField()->text()), "请输入学校地址！"},
        {holdsText(form->introduceTv()->text()), "请输入商品描述！"},
    };
    for (const auto &check : checks) {
        if (!check.passed) {
            showNoticeView(QString::fromUtf8(check.notice));
            return;
        }
    }
    sellTitle_ = QX_TradeReleaseInputRules::sentText(form->titleField()).trimmed();
    sellPrice_ = QX_TradeReleaseInputRules::sentText(form->priceField());
    // The row shows the category's name, but the request carries the converted value; condition,
    // school and address go out as shown.
    sellClass_ = NSString_Common::getCatalogueChineseStringTonumString(form->classField()->text());
    sellquality_ = form->qualityField()->text();
    sellSchoolName_ = form->schoolField()->text();
    sellSchoolAdds_ = form->schoolAddsField()->text();
    sellIntr_ = form->introduceTv()->text().trimmed();
    sellImgPath_ = QX_TradeMyReleaseServer::filePathParameter(imgUpArr_);

    const AppDelegate *session = appDelegate();
    QX_FormParameters parameters;
    parameters.append(QStringLiteral("userId"), session ? session->idUser : QString());
    // The save address below is chosen by the same test, so the id and the address agree.
    if (isEditRoad()) {
        parameters.append(QStringLiteral("sellId"), sellId_);
    }
    parameters.append(QStringLiteral("commodityName"), sellTitle_);
    parameters.append(QStringLiteral("price"), sellPrice_);
    parameters.append(QStringLiteral("commodityCategory"), sellClass_);
    parameters.append(QStringLiteral("quality"), sellquality_);
    parameters.append(QStringLiteral("school"), sellSchoolName_);
    parameters.append(QStringLiteral("address"), sellSchoolAdds_);
    parameters.append(QStringLiteral("introduce"), sellIntr_);
    // Place and coordinates have no row in the form; they come from what the screen keeps about
    // the school.
    parameters.append(QStringLiteral("place"), placeParameter());
    parameters.append(QStringLiteral("longitude"), coordinateText(schoolLng_));
    parameters.append(QStringLiteral("latitude"), coordinateText(schoolLat_));
    parameters.append(QStringLiteral("filePath"), sellImgPath_);
    sendRelease(&QX_TradeMyReleaseServer::uploadReleaseSellWithUrl,
                ipTradeAddress + (isEditRoad() ? QStringLiteral("updatesell.json") : QStringLiteral("addsell.json")),
                parameters);
}

void QX_TradeMyReleaseSellViewController::saved(bool ok) {
    if (ok && isEditRoad()) {
        // The post now holds exactly the photos sent; only the loaded ones the user removed are
        // deleted, and only now that the change is stored (a failed change keeps every photo).
        QSet<QString> kept;
        for (const QX_TradeReleaseImgEntity &photo : imgUpArr_) {
            kept.insert(photo.imgId);
        }
        QStringList removed;
        // If A, B and C were loaded, B was removed and D added, B is the one loaded id missing
        // from kept and is deleted. D was never in deleImgs_, so it cannot be picked here.
        for (const QString &imgId : deleImgs_) {
            if (!kept.contains(imgId)) {
                removed << imgId;
            }
        }
        sendDeletions(removed);
    }
    // Reached on success and failure alike, after any deletions have been sent.
    finishSave(ok, QStringLiteral("reloadSellData"));
}

// One request goes out per photo, as each carries a single attachmentId.
void QX_TradeMyReleaseSellViewController::sendDeletions(const QStringList &imgIds) {
    if (imgIds.isEmpty()) {
        return;
    }
    // The screen leaves at once: each deletion goes out on a request of its own that outlives it
    // (the answers are not read).
    const AppDelegate *session = appDelegate();
    for (const QString &imgId : imgIds) {
        QX_FormParameters parameters;
        parameters.append(QStringLiteral("userId"), session ? session->idUser : QString());
        parameters.append(QStringLiteral("attachmentId"), imgId);
        QX_TradeMyReleaseServer::deleteSellImgDetached(ipTradeAddress + QStringLiteral("delattachment.json"),
                                                        parameters);
    }
}

// Without a form there is no input to lose, so the screen leaves without asking.
void QX_TradeMyReleaseSellViewController::backClick() {
    if (!releaseSellView_) {
        QX_BaseViewController::backClick();
        return;
    }
    releaseSellView_->dismissInputKeyBoard();
    QX_TradeReleaseSellEntity form = releaseSellView_->getSellEntity();
    // The form's entity comes without photos; they are added here so that the check below can take
    // them into account.
    form.cimmodityImgList = imgUpArr_;
    // A change is compared with the post as it was loaded, while a new post is judged by the
    // form's content alone.
    remindBeforeLeaving(isEditRoad() ? QX_TradeMyReleaseServer::isModifyMySell(oldSellEntity_, form)
                                     : QX_TradeMyReleaseServer::isSubmitMySell(form));
}
