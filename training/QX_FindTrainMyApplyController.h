#pragma once

#include "core/QX_BaseViewController.h"

// "我预约的课程": the user's courses, ten a page.
class QX_FindTrainMyApplyController final : public QX_BaseViewController {
    Q_OBJECT
public:
    explicit QX_FindTrainMyApplyController(QWidget *parent = nullptr);

    void configureNavigation() override;
};
