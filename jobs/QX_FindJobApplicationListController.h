#pragma once

#include "jobs/QX_FindJobRecordListController.h"

// "申请记录": the jobs the user applied for, with their times; loaded once when it opens.
class QX_FindJobApplicationListController final : public QX_FindJobRecordListController {
    Q_OBJECT
public:
    explicit QX_FindJobApplicationListController(QWidget *parent = nullptr);

    void configureNavigation() override;

protected:
    [[nodiscard]] uint listType() const override { return 0; }
    [[nodiscard]] QString endpoint() const override { return QStringLiteral("queryjobapplication.json"); }
    [[nodiscard]] QString emptyNotice() const override { return QStringLiteral("暂无申请记录"); }
};
