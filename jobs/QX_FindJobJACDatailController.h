#pragma once

#include "cooperation/QX_CooperateACNButtons.h"
#include "uikit/QX_CooperateSegment.h"
#include "core/QX_BaseViewController.h"
#include "jobs/QX_FindJobCompanyDetailView.h"
#include "jobs/QX_FindJobEntity.h"
#include "jobs/QX_FindJobPositionDetailEntity.h"
#include "jobs/QX_FindJobScrollView.h"

#include <QPointer>
#include <memory>
#include <optional>

class QX_FindJobServers;

// One job and the company that posts it: the title switch turns between the job page and the
// company page (with the company's jobs); the bottom bar applies, collects or uncollects, and
// contacts the recruiter (a chat) or, when the job names none, dials the company.
//
// Opened with a row of a job list (setEntity), or by an app route with "positionId" and
// "companyId" (decimal ids; a route sets nothing else), which take precedence over the row's.
class QX_FindJobJACDatailController : public QX_BaseViewController,
                                      public QX_CooperateSegmentDelegate,
                                      public QX_CooperateACNButtonsDelegate,
                                      public QX_FindJobCompanyDetailViewDelegate {
    Q_OBJECT
    Q_PROPERTY(QString positionId READ positionId WRITE setPositionId)
    Q_PROPERTY(QString companyId READ companyId WRITE setCompanyId)
public:
    explicit QX_FindJobJACDatailController(QWidget *parent = nullptr);
    ~QX_FindJobJACDatailController() override;

    // Makes the screen the target of the route "QX_FindJobJACDatailController".
    static void registerRoute();

    void setEntity(const QX_FindJobEntity &entity) { entity_ = entity; }
    [[nodiscard]] const QX_FindJobEntity &entity() const { return entity_; }
    [[nodiscard]] QString positionId() const { return positionId_; }
    void setPositionId(const QString &id) { positionId_ = id; }
    [[nodiscard]] QString companyId() const { return companyId_; }
    void setCompanyId(const QString &id) { companyId_ = id; }

    // The ids every request of the screen uses.
    [[nodiscard]] QString jobIdInUse() const;
    [[nodiscard]] QString companyIdInUse() const;

    [[nodiscard]] const std::optional<QX_FindJobPositionDetailEntity> &jobEntity() const { return jobEntity_; }
    [[nodiscard]] bool isCellected() const { return isCellected_; }
    [[nodiscard]] bool companyFlage() const { return companyFlage_; }
    [[nodiscard]] QX_CooperateSegment *sgement() const { return sgement_; }
    [[nodiscard]] QX_CooperateACNButtons *acnButtons() const { return acnButtons_; }
    [[nodiscard]] QX_FindJobScrollView *backScrollView() const { return backScrollView_; }
    [[nodiscard]] QX_FindJobServers *dataServer();

    void configureNavigation() override;
    void layoutSubviews() override;
    void dataRequest() override;
    void dataRequestComJobs();
    // The company part (then its jobs), with the company page's loading sign and, after a failure,
    // its retry.
    void requestCompany();

    void segmentActionForIndexZeroWithSegments(QX_CooperateSegment *segment) override;
    void segmentActionForIndexOneWithSegments(QX_CooperateSegment *segment) override;
    void applicationBtnAction(QX_ImageButton *button) override;
    void collectBtnAction(QX_ImageButton *button) override;
    void contactBtnAction(QX_ImageButton *button) override;
    void findJobCompanyDidSelectJob(const QX_FindJobEntity &job) override;

protected:
    void viewWillAppear(bool animated) override;

private:
    // Apply and contact act only on a job detail that has arrived.
    [[nodiscard]] bool jobHasArrived();

    QX_FindJobEntity entity_;
    QString positionId_;
    QString companyId_;
    std::optional<QX_FindJobPositionDetailEntity> jobEntity_;
    bool isCellected_ = false;
    bool companyFlage_ = false;
    QPointer<QX_CooperateSegment> sgement_;
    QPointer<QX_FindJobScrollView> backScrollView_;
    QPointer<QX_CooperateACNButtons> acnButtons_;
    std::unique_ptr<QX_FindJobServers> dataServer_;
};
