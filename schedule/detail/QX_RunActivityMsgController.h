#pragma once

#include "app/QX_BaseViewController.h"
#include "schedule/calendar/QX_RunningRootEntity.h"

// The screen of one occurrence ("事件详情"), opened from the week grid and the day view with the
// tapped occurrence. This screen holds the occurrence and shows its title; the period load,
// the roles and the lists are not part of it yet.
class QX_RunActivityMsgController final : public QX_BaseViewController {
    Q_OBJECT
public:
    explicit QX_RunActivityMsgController(QWidget *parent = nullptr);

    void configureNavigation() override;

    [[nodiscard]] const QX_RunningRootEntity &rootEntity() const { return rootEntity_; }
    void setRootEntity(const QX_RunningRootEntity &occurrence) { rootEntity_ = occurrence; }

protected:
    void viewWillAppear(bool animated) override;

private:
    QX_RunningRootEntity rootEntity_;
};
