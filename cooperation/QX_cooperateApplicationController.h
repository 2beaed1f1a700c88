/*
 * Supplies the record list controller with a title, an endpoint name and a text for the empty
 * list; this list differs from its base only in these overrides.
 */
#pragma once

#include "cooperation/QX_CooperateRecordListController.h"

// "申请记录": the projects the user applied for.
class QX_cooperateApplicationController final : public QX_CooperateRecordListController {
    Q_OBJECT
public:
    explicit QX_cooperateApplicationController(QWidget *parent = nullptr);

    void configureNavigation() override;

protected:
    [[nodiscard]] QString endpoint() const override { return QStringLiteral("queryapply.json"); }
    [[nodiscard]] QString emptyMessage() const override { return QStringLiteral("暂无申请记录"); }
};
