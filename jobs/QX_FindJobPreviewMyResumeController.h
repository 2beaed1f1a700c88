#pragma once

#include "core/QX_BaseViewController.h"
#include "jobs/QX_FindJobMyResumeTableView.h"

#include <QPointer>
#include <memory>

class QX_FindJobServers;

// "预览简历": the user's own resume read-only, as an employer would read it, asked for at every
// opening. Until the reply (and after a failed one) it shows the labels without values.
class QX_FindJobPreviewMyResumeController final : public QX_BaseViewController {
    Q_OBJECT
public:
    explicit QX_FindJobPreviewMyResumeController(QWidget *parent = nullptr);
    ~QX_FindJobPreviewMyResumeController() override;

    [[nodiscard]] QX_FindJobServers *dataServers();
    [[nodiscard]] QX_FindJobMyResumeTableView *preMyRTableView() const { return preMyRTableView_; }

    void configureNavigation() override;
    void layoutSubviews() override;
    void dataRequest() override;

private:
    QPointer<QX_FindJobMyResumeTableView> preMyRTableView_;
    std::unique_ptr<QX_FindJobServers> dataServers_;
};
