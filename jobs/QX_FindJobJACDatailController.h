#pragma once

#include "core/QX_BaseViewController.h"
#include "jobs/QX_FindJobEntity.h"

// The job and company detail screen; a row of the job lists opens it with its record.
class QX_FindJobJACDatailController final : public QX_BaseViewController {
    Q_OBJECT
public:
    explicit QX_FindJobJACDatailController(QWidget *parent = nullptr);

    void configureNavigation() override;

    void setEntity(const QX_FindJobEntity &entity) { entity_ = entity; }
    [[nodiscard]] const QX_FindJobEntity &entity() const { return entity_; }

private:
    QX_FindJobEntity entity_;
};
