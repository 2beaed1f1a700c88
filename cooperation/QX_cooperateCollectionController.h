#pragma once

#include "cooperation/QX_CooperateRecordListController.h"

// "我的收藏": the projects the user collected. It loads page 1 again whenever a project detail
// collects or uncollects ("cooperateCollectionRefA"), also while that detail covers it.
class QX_cooperateCollectionController final : public QX_CooperateRecordListController {
    Q_OBJECT
public:
    explicit QX_cooperateCollectionController(QWidget *parent = nullptr);
    ~QX_cooperateCollectionController() override;

    void configureNavigation() override;
    void addNoticeAction();
    void refreshingActions();

protected:
    void viewDidLoad() override;
    [[nodiscard]] QString endpoint() const override { return QStringLiteral("querycollect.json"); }
    [[nodiscard]] QString emptyMessage() const override { return QStringLiteral("暂无收藏记录"); }
};
