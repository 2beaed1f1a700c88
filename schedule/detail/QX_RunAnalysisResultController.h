#pragma once

#include "core/QX_BaseViewController.h"
#include "schedule/calendar/QX_RunEventTimeEntity.h"

#include <memory>

class QX_RunAnalysisRusultView;
class QX_RunMemberCenterServers;

// "成绩分析" of one group (or, with an empty group id, of the viewer's event).
class QX_RunAnalysisResultController final : public QX_BaseViewController {
    Q_OBJECT
public:
    explicit QX_RunAnalysisResultController(QWidget *parent = nullptr);
    ~QX_RunAnalysisResultController() override;

    // What the event detail's score button opens: the group chooser for the owner of a teaching
    // event (role 2), this screen for the whole event for every other role.
    [[nodiscard]] static QX_BaseViewController *scoreScreenForDetailType(unsigned detailType,
                                                                         const QX_RunEventTimeEntity &period,
                                                                         bool isSystemCourse);

    void setActivityEntity(const QX_RunEventTimeEntity &entity) { activityEntity_ = entity; }
    void setClassId(const QString &classId) { classId_ = classId; }
    [[nodiscard]] QString classId() const { return classId_; }
    void setIsSystem(bool isSystem) { isSystem_ = isSystem; }
    [[nodiscard]] bool isSystem() const { return isSystem_; }
    [[nodiscard]] QX_RunAnalysisRusultView *resultView() const { return resultView_; }

    void configureNavigation() override;
    void layoutSubviews() override;
    void dataRequest() override;

private:
    QX_RunEventTimeEntity activityEntity_;
    QString classId_;
    bool isSystem_ = false;
    QX_RunAnalysisRusultView *resultView_ = nullptr;
    std::unique_ptr<QX_RunMemberCenterServers> memberServers_;
};
