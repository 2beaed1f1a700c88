#pragma once

#include "uikit/QX_CooperateSegment.h"
#include "core/QX_BaseViewController.h"
#include "training/QX_FindTrainCoureseEntity.h"
#include "training/QX_FindTrainDetailCourseView.h"
#include "training/QX_FindTrainSearchServer.h"
#include "uikit/QX_LoadStateView.h"

#include <QPointer>
#include <functional>
#include <QString>
#include <memory>
#include <optional>

class QUrl;
#include "training/QX_FindTrainDetailOrgView.h"

// One training course: the course page and the page of the organisation that gives it.
//
// Its openers set the course id `trainId` and the organisation id `companyId`, and say with
// `isApplay` / `isCollect` whether it is opened from the user's booked or collected courses (the
// bottom bar then starts booked or collected until the course's own record arrives). The other
// texts are kept for the openers; the screen does not use them.
//
// The title switch turns between the pages; both are asked for at once when the screen opens.
// The course page's bar books (type "3"), collects (type "2", whose answer names the collection)
// or removes the collection, each accepted change turning the page's flag and each accepted
// collection change posting "reloadMyFindTrainData" with the screen; "联系" opens a chat with the
// course's contact person, or dials the organisation when the course names none; the play area
// plays the trial video full screen.
class QX_FIndTrainDetailViewCotroller final : public QX_BaseViewController,
                                              public QX_CooperateSegmentDelegate,
                                              public QX_FindTrainDetailCourseViewDelegate {
    Q_OBJECT
public:
    static constexpr const char *kCollectionChanged = "reloadMyFindTrainData";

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

    // The id of the collection made on this screen (the collection answer's "msg").
    [[nodiscard]] QString collectedID() const { return collectedID_; }
    [[nodiscard]] QX_CooperateSegment *segment() const { return segment_; }
    [[nodiscard]] QX_FindTrainDetailCourseView *courseView() const { return courseView_; }
    [[nodiscard]] QX_FindTrainDetailOrgView *orgView() const { return orgView_; }
    // The load state over each page: the loading sign while its reply is on the way, a failure
    // with a retry.
    [[nodiscard]] QX_LoadStateView *courseState() const { return courseState_; }
    [[nodiscard]] QX_LoadStateView *orgState() const { return orgState_; }

    // The address the player gets for a trial video: "lomira-mobile2" becomes "lomira-video",
    // "upload/" goes, and the rest is escaped as UTF-8.
    [[nodiscard]] static QUrl trialVideoUrl(const QString &videoPath);

    void configureNavigation() override;
    void layoutSubviews() override;
    void dataRequest() override;

    void segmentActionForIndexZeroWithSegments(QX_CooperateSegment *segment) override;
    void segmentActionForIndexOneWithSegments(QX_CooperateSegment *segment) override;
    void applicationBtnActionWithIsApply(bool isApply) override;
    void collectBtnActionWithIsCollect(bool isCollect, const QString &collectID) override;
    void contactBtnActionWithContactID(const QString &contactID) override;
    void videoPlayWithVideoUrl(const QString &videoUrl) override;

private:
    [[nodiscard]] QX_FindTrainSearchServer *detailServer();
    void requestCourse();
    void requestOrganisation();
    void operate(const QString &endpoint, const QX_FormParameters &form,
                 std::function<void(const QX_FindTrainDataDict &answer)> accepted, const QString &failureText);

    QString trainId_;
    QString companyId_;
    bool isApplay_ = false;
    bool isCollect_ = false;
    QString couseName_;
    QString tid_;
    QString isOverdue_;
    QString isEnroll_;
    std::optional<QX_FindTrainCoureseEntity> trainCoureseEntity_;
    QString collectedID_;
    QPointer<QX_CooperateSegment> segment_;
    QPointer<QX_FindTrainDetailCourseView> courseView_;
    QPointer<QX_FindTrainDetailOrgView> orgView_;
    QPointer<QX_LoadStateView> courseState_;
    QPointer<QX_LoadStateView> orgState_;
    std::unique_ptr<QX_FindTrainSearchServer> detailServer_;
};
