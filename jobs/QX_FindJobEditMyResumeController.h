#pragma once

#include "core/QX_BaseViewController.h"

#include <functional>

// The resume section editor. Opened from a job detail in mode 3 (a job application) with the
// job's id and the callback that marks the job applied after a successful application.
// For now it only holds what its opener hands over; the editing itself comes with the resume.
class QX_FindJobEditMyResumeController final : public QX_BaseViewController {
    Q_OBJECT
public:
    static constexpr qint64 kJobApplication = 3;

    explicit QX_FindJobEditMyResumeController(QWidget *parent = nullptr);

    void configureNavigation() override;

    qint64 editType = 0;
    QString jobId;
    // Called with 1 after a successful application.
    std::function<void(int status)> applyStatusBlock;
};
