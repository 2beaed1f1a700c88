#pragma once

#include "cooperation/QX_CooperateACNButtons.h"
#include "cooperation/QX_CooperateEntity.h"
#include "cooperation/QX_CooperateScrollView.h"
#include "uikit/QX_CooperateSegment.h"
#include "core/QX_BaseViewController.h"

#include <QPointer>
#include <memory>
#include <optional>

class QX_CooperateServers;

// One cooperation project: the title switch turns between the project page and the company
// page; the bottom bar applies (the application description), collects or uncollects, and
// contacts the project's contact person (a chat opened with a card that leads back here) or,
// when the project names none, dials the company.
//
// Opened with "projectId" and "companyId" set, by a list row or by an app route (decimal ids; a
// route sets nothing else).
class QX_CooperateDetailController final : public QX_BaseViewController,
                                           public QX_CooperateSegmentDelegate,
                                           public QX_CooperateACNButtonsDelegate {
    Q_OBJECT
    Q_PROPERTY(QString projectId READ projectId WRITE setProjectId)
    Q_PROPERTY(QString companyId READ companyId WRITE setCompanyId)
public:
    // The fixed picture of the card, below the configured web host.
    static constexpr const char *kCardImagePath = "lomira-mobile2/upload/brevantohomepage/iconcooperation.png";
    static constexpr const char *kCollectionChanged = "cooperateCollectionRefA";

    explicit QX_CooperateDetailController(QWidget *parent = nullptr);
    ~QX_CooperateDetailController() override;

    // Makes the screen the target of the route "QX_CooperateDetailController".
    static void registerRoute();
    // The app route of a project, as its card carries it.
    [[nodiscard]] static QString appRoute(const QString &projectId, const QString &companyId);

    [[nodiscard]] QString projectId() const { return projectId_; }
    void setProjectId(const QString &id) { projectId_ = id; }
    [[nodiscard]] QString companyId() const { return companyId_; }
    void setCompanyId(const QString &id) { companyId_ = id; }

    [[nodiscard]] const std::optional<QX_CooperateEntity> &entity() const { return entity_; }
    [[nodiscard]] bool ifCollected() const { return ifCollected_; }
    [[nodiscard]] QX_CooperateSegment *segment() const { return segment_; }
    [[nodiscard]] QX_CooperateACNButtons *acnButtons() const { return acnButtons_; }
    [[nodiscard]] QX_CooperateScrollView *scrollView() const { return scrollView_; }
    [[nodiscard]] QX_CooperateServers *dataManger();

    void configureNavigation() override;
    void layoutSubviews() override;
    void dataRequest() override;
    void requestCompany();

    void segmentActionForIndexZeroWithSegments(QX_CooperateSegment *segment) override;
    void segmentActionForIndexOneWithSegments(QX_CooperateSegment *segment) override;
    void applicationBtnAction(QX_ImageButton *button) override;
    void collectBtnAction(QX_ImageButton *button) override;
    void contactBtnAction(QX_ImageButton *button) override;

protected:
    void viewWillAppear(bool animated) override;

private:
    QString projectId_;
    QString companyId_;
    std::optional<QX_CooperateEntity> entity_;
    bool ifCollected_ = false;
    QPointer<QX_CooperateSegment> segment_;
    QPointer<QX_CooperateScrollView> scrollView_;
    QPointer<QX_CooperateACNButtons> acnButtons_;
    // Shared with the application description screen, which applies through it.
    std::shared_ptr<QX_CooperateServers> dataManger_;
};
