#pragma once

#include "me/status/QX_JobResponsController.h"
#include "me/status/QX_JobStatesView.h"
#include "me/status/QX_StatusEditorScreen.h"


// The work status editor "全职工作" (kind 0) or "兼职工作" (kind 1): a new work status, an existing
// one loaded by its id, or (from the resume) a read-only one whose responsibilities and
// experiences still open, read-only. The industry comes from the job search's industry chooser;
// the responsibilities from their own screen. The save goes out on a handle of its own, so its
// four notifications are posted even when the editor was closed before the reply.
class QX_JobController final : public QX_StatusEditorScreen,
                               public QX_JobStatesViewDelegate,
                               public QX_JobResponsControllerDelegate {
    Q_OBJECT
public:
    QX_JobController(int jobType, bool edit, QWidget *parent = nullptr);
    ~QX_JobController() override;

    void setIsRead(bool isRead) { isRead_ = isRead; }
    [[nodiscard]] bool isRead() const { return isRead_; }
    [[nodiscard]] int jobType() const { return jobType_; }
    [[nodiscard]] QString jobResStr() const { return jobResStr_; }

    void configureNavigation() override;
    void layoutSubviews() override;
    void dataRequest() override;
    void backClick() override;

    [[nodiscard]] QX_JobStatesView *jobView() const { return jobView_; }

    void jobViewTimeButtonClicked(QX_FieldButton *button) override;
    void jobViewIndustryButtonClicked(QX_FieldButton *button) override;
    void jobViewResponsButtonClicked(QX_FieldButton *button) override;
    void jobViewAddExperience(QX_FieldButton *button) override;
    void getJobResponsString(const QString &text) override;

private:
    void fullTimeSaveBtnClicked();
    void fullTimeSaveBtnClickeding();
    [[nodiscard]] QString idKey() const;
    void refreshIndustryAction(const QString &names);

    int jobType_ = 0;
    bool isRead_ = false;
    QString jobResStr_;
    QX_JobStatesView *jobView_ = nullptr;
};
