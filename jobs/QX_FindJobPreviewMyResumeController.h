#pragma once

#include "core/QX_BaseViewController.h"
#include "jobs/QX_FindJobMyResumeTableView.h"

#include <QPointer>
#include <memory>

class QX_FindJobServers;
class QX_LoadStateView;

// "预览简历": the user's own resume read-only, as an employer would read it, asked for at every
// opening. Until the reply it says it is loading, after a failed one that it failed (a tap asks
// again), never the labels without values as if the resume were empty.
class QX_FindJobPreviewMyResumeController final : public QX_BaseViewController {
    Q_OBJECT
public:
    explicit QX_FindJobPreviewMyResumeController(QWidget *parent = nullptr);
    ~QX_FindJobPreviewMyResumeController() override;

    [[nodiscard]] QX_FindJobServers *dataServers();
    [[nodiscard]] QX_FindJobMyResumeTableView *preMyRTableView() const { return preMyRTableView_; }
    [[nodiscard]] QX_LoadStateView *resumeState() const { return resumeState_; }

    void configureNavigation() override;
    void layoutSubviews() override;
    void dataRequest() override;

private:
    QPointer<QX_FindJobMyResumeTableView> preMyRTableView_;
    QX_LoadStateView *resumeState_ = nullptr;
    std::unique_ptr<QX_FindJobServers> dataServers_;
};
