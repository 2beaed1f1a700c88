#pragma once

#include "jobs/QX_FindJobJACDatailController.h"

// A job opened from the company page of a job detail: the same screen titled "职位详情", without
// the title switch; the job page is the one shown.
class QX_FindJobDetailController final : public QX_FindJobJACDatailController {
    Q_OBJECT
public:
    explicit QX_FindJobDetailController(QWidget *parent = nullptr);

    void configureNavigation() override;
};
