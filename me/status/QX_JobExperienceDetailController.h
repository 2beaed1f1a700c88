#pragma once

#include "me/status/QX_JobExperienceDetailView.h"
#include "me/status/QX_StatusEditorScreen.h"

#include <optional>

// One work experience: new (from "新增", with the work status id: a save adds it), existing (from a
// row: a save updates it by its id and never sends the work id) or read-only. A missing time or
// text is named by a one-second title alert. After a save "queryWorkExperienceList" is posted,
// also when the screen was closed before the reply.
class QX_JobExperienceDetailController final : public QX_StatusEditorScreen,
                                               public QX_JobExperienceDetailViewDelegate {
    Q_OBJECT
public:
    explicit QX_JobExperienceDetailController(QWidget *parent = nullptr);
    ~QX_JobExperienceDetailController() override;

    void setWorkId(const QString &workId) { workId_ = workId; }
    void setEntity(const QX_StatesDetailEntity &entity) { entity_ = entity; }
    void setIsRead(bool isRead) { editFlage_ = !isRead; }
    [[nodiscard]] bool isRead() const { return !editFlage_; }
    [[nodiscard]] QString workId() const { return workId_; }
    [[nodiscard]] std::optional<QX_StatesDetailEntity> entity() const { return entity_; }

    void configureNavigation() override;
    void layoutSubviews() override;
    void backClick() override;

    [[nodiscard]] QX_JobExperienceDetailView *jobExpDetailView() const { return jobExpDetailView_; }

    void jobExpDeatailViewTimeButtonClicked(QX_FieldButton *button) override;

private:
    void jobExpDetailSaveBtnClicked();

    QString workId_;
    std::optional<QX_StatesDetailEntity> entity_;
    QX_JobExperienceDetailView *jobExpDetailView_ = nullptr;
};
