#pragma once

#include "core/QX_BaseViewController.h"
#include "training/QX_FindTrainCoureseEntity.h"

#include <QPointer>
#include <QString>
#include <memory>
#include <optional>

class QLabel;
class QX_FindTrainSearchServer;

// One training course: the course page and the page of the organisation that gives it.
//
// Its openers set the course id `trainId` and the organisation id `companyId`, and say with
// `isApplay` / `isCollect` whether it is opened from the user's booked or collected courses (the
// bottom bar then starts booked or collected until the course's own record arrives). The other
// texts are kept for the openers; the screen does not use them.
class QX_FIndTrainDetailViewCotroller final : public QX_BaseViewController {
    Q_OBJECT
public:
    explicit QX_FIndTrainDetailViewCotroller(QWidget *parent = nullptr);
    ~QX_FIndTrainDetailViewCotroller() override;

    void setTrainId(const QString &id) { trainId_ = id; }
    [[nodiscard]] QString trainId() const { return trainId_; }
    void setCompanyId(const QString &id) { companyId_ = id; }
    [[nodiscard]] QString companyId() const { return companyId_; }
    void setIsApplay(bool booked) { isApplay_ = booked; }
    [[nodiscard]] bool isApplay() const { return isApplay_; }
    void setIsCollect(bool collected) { isCollect_ = collected; }
    [[nodiscard]] bool isCollect() const { return isCollect_; }
    void setCouseName(const QString &name) { couseName_ = name; }
    [[nodiscard]] QString couseName() const { return couseName_; }
    void setTid(const QString &tid) { tid_ = tid; }
    [[nodiscard]] QString tid() const { return tid_; }
    void setIsOverdue(const QString &overdue) { isOverdue_ = overdue; }
    [[nodiscard]] QString isOverdue() const { return isOverdue_; }
    void setIsEnroll(const QString &enroll) { isEnroll_ = enroll; }
    [[nodiscard]] QString isEnroll() const { return isEnroll_; }

    // The course once its record has arrived with "status" 1.
    [[nodiscard]] const std::optional<QX_FindTrainCoureseEntity> &trainCoureseEntity() const {
        return trainCoureseEntity_;
    }

    void configureNavigation() override;
    void layoutSubviews() override;
    void dataRequest() override;

private:
    [[nodiscard]] QX_FindTrainSearchServer *detailServer();

    QString trainId_;
    QString companyId_;
    bool isApplay_ = false;
    bool isCollect_ = false;
    QString couseName_;
    QString tid_;
    QString isOverdue_;
    QString isEnroll_;
    std::optional<QX_FindTrainCoureseEntity> trainCoureseEntity_;
    QPointer<QLabel> courseNameLabel_;
    std::unique_ptr<QX_FindTrainSearchServer> detailServer_;
};
