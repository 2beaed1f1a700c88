#pragma once

#include "core/QX_BaseViewController.h"

// "我收藏的课程": the user's courses, ten a page.
class QX_FindTrainMyCollectController final : public QX_BaseViewController {
    Q_OBJECT
public:
    explicit QX_FindTrainMyCollectController(QWidget *parent = nullptr);

    void configureNavigation() override;
};
