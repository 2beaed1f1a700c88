#pragma once

#include "jobs/QX_FindJobRecordListController.h"

// "职位收藏": the jobs the user collected. It loads when it opens and again whenever a job
// detail collects or uncollects a job ("refreshFJCAction"), also while that detail covers it.
class QX_FindJobCollectionListController final : public QX_FindJobRecordListController {
    Q_OBJECT
public:
    explicit QX_FindJobCollectionListController(QWidget *parent = nullptr);
    ~QX_FindJobCollectionListController() override;

    void configureNavigation() override;

protected:
    void viewDidLoad() override;
    [[nodiscard]] uint listType() const override { return 1; }
    [[nodiscard]] QString endpoint() const override { return QStringLiteral("querycollection.json"); }
    [[nodiscard]] QString emptyNotice() const override { return QStringLiteral("暂无收藏记录"); }

private:
    void addNotificationAction();
};
