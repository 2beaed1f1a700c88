#pragma once

#include "me/honours/QX_AwardDetailView.h"
#include "me/honours/QX_AwardEntity.h"
#include "me/profile/QX_ProfileScreen.h"
#include "uikit/QX_PhotoViewController.h"

#include <QList>
#include <QString>
#include <memory>
#include <optional>

class QX_AwardServers;

// The honour editor "收获详情": a new honour, or an existing one loaded by its id, editable
// ("取消" and "保存") or read-only (back only). Each picked picture is uploaded at once; a stored
// picture's badge deletes it on the server at once, a new one's only drops it. A save sends the
// paths of this editor's own uploads as "attachment", then tells the list, the resume editor and
// the me tab, and closes.
class QX_AwardDetailController final : public QX_ProfileScreen,
                                       public QX_AwardDetailViewDelegate,
                                       public QX_PhotoViewControllerDelegate {
    Q_OBJECT
public:
    // The strip has four slots on one line; more pictures would lie outside it.
    static constexpr int kMaxPictures = 4;

    explicit QX_AwardDetailController(bool editFlage, QWidget *parent = nullptr);
    ~QX_AwardDetailController() override;

    void setGrantId(const QString &grantId) { grantId_ = grantId; }
    [[nodiscard]] QString grantId() const { return grantId_; }
    [[nodiscard]] bool editFlage() const { return editFlage_; }

    void configureNavigation() override;
    void layoutSubviews() override;
    void dataRequest() override;
    void backClick() override;

    [[nodiscard]] QX_AwardServers *awardServers();
    [[nodiscard]] QX_AwardDetailView *awardView() const { return awardView_; }
    [[nodiscard]] const QList<QX_AwardImageEntity> &uploadImgArr() const { return uploadImgArr_; }
    [[nodiscard]] int runningUploads() const { return runningUploads_; }

    void awardDetailTimeButtonClicked() override;
    void awardDetailViewActionSheet(int buttonIndex) override;
    void awardDetailViewDeleteButtonClicked(int tag) override;
    void awardDetailViewImageButtonClicked(int tag) override;
    void getImageArray(const QList<QX_PhotoDataModel> &imageArr) override;

    // The paths after "upload/" of the pictures uploaded since the editor opened, joined by ",".
    [[nodiscard]] static QString attachmentOf(const QList<QX_AwardImageEntity> &pictures);

private:
    void awardSaveBtnClicked();
    void sendSave();
    void redrawStrip();
    void uploadAnswered();
    [[nodiscard]] int freeSlots() const;

    bool editFlage_ = false;
    QString grantId_;
    QX_AwardDetailView *awardView_ = nullptr;
    QList<QX_AwardImageEntity> uploadImgArr_;
    std::optional<QString> oldStr_;
    int runningUploads_ = 0;
    bool saveAfterUploads_ = false;
    std::unique_ptr<QX_AwardServers> awardServers_;
};
