#pragma once

#include "cooperation/QX_CooperateApplyMessageView.h"
#include "core/QX_BaseViewController.h"

#include <QPointer>
#include <functional>
#include <memory>

class QX_CooperateServers;

// "申请描述": the user's plan for a project, loaded as saved earlier, saved with "保存", and sent
// with the application ("申请" saves it first and applies only after the save succeeded).
// Leaving asks first when the text differs from the last loaded or saved text.
class QX_CooperateApplyMessageController final : public QX_BaseViewController,
                                                 public QX_CooperateApplyMessageViewDelegate {
    Q_OBJECT
public:
    explicit QX_CooperateApplyMessageController(QWidget *parent = nullptr);
    ~QX_CooperateApplyMessageController() override;

    void setProjectId(const QString &projectId) { projectId_ = projectId; }
    [[nodiscard]] QString projectId() const { return projectId_; }
    // The detail screen's service object, which carries the application.
    void setDataManger(std::shared_ptr<QX_CooperateServers> manager) { dataManger_ = std::move(manager); }
    // Runs once the server has taken the application (the detail then shows it as applied).
    void setApplied(std::function<void()> applied) { applied_ = std::move(applied); }
    [[nodiscard]] QX_CooperateServers *dataSevers();
    [[nodiscard]] QString oldString() const { return oldString_; }
    [[nodiscard]] QX_CooperateApplyMessageView *messageView() const { return messageView_; }

    void configureNavigation() override;
    void layoutSubviews() override;
    void dataRequest() override;
    void backClick() override;
    void buttonAction();

    void editResume() override;
    void applyCooperate() override;
    void appleDescribeError() override;

private:
    void sendDescription(bool applying);
    void sendApplication();
    void refocusLater();

    QString projectId_;
    QString oldString_;
    QPointer<QX_CooperateApplyMessageView> messageView_;
    std::shared_ptr<QX_CooperateServers> dataManger_;
    std::unique_ptr<QX_CooperateServers> dataSevers_;
    std::function<void()> applied_;
};
