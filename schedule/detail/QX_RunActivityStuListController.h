#pragma once

#include "core/QX_BaseViewController.h"
#include "schedule/detail/QX_RunActivityStuListView.h"
#include "schedule/detail/QX_RunClassEntity.h"

#include <QList>
#include <memory>

class QX_RunMemberCenterServers;
class QX_SelectedView;

// The members of one group as a single list. The activity's owner (role 5) removes and moves
// members and adds friends through the address book; every other role only reads.
class QX_RunActivityStuListController final : public QX_BaseViewController, public RunActivityStuListViewDelegate {
    Q_OBJECT
public:
    explicit QX_RunActivityStuListController(QWidget *parent = nullptr);
    ~QX_RunActivityStuListController() override;

    void setEventId(const QString &eventId) { eventId_ = eventId; }
    void setGroupId(const QString &groupId) { groupId_ = groupId; }
    void setGroupName(const QString &groupName) { groupName_ = groupName; }
    void setActivityType(unsigned activityType) { activityType_ = activityType; }
    [[nodiscard]] unsigned activityType() const { return activityType_; }
    void setClassArray(const QList<QX_RunClassEntity> &groups) { classArray_ = groups; }
    [[nodiscard]] const QList<QX_RunClassEntity> &classArray() const { return classArray_; }
    [[nodiscard]] const QList<QX_RunMemberStuEntity> &currentArray() const { return currentArray_; }
    [[nodiscard]] QX_RunActivityStuListView *stuListView() const { return stuListView_; }
    [[nodiscard]] QX_SelectedView *movePicker() const;

    void configureNavigation() override;
    void layoutSubviews() override;
    void dataRequest() override;

    void requestMembers();
    void deleteStuClick(const QString &accountIds) override;
    void moveStuClick(const QString &accountIds) override;
    void moveStuClicksWithGroupIds(const QString &accountIds, const QString &groupId);
    void addStuClick();
    void errMind(const QString &text) override;

private:
    [[nodiscard]] QString me() const;
    [[nodiscard]] QX_RunMemberCenterServers *memberServers();

    QString eventId_;
    QString groupId_;
    QString groupName_;
    unsigned activityType_ = 0;
    QList<QX_RunClassEntity> classArray_;
    QList<QX_RunMemberStuEntity> currentArray_;
    std::unique_ptr<QX_RunMemberCenterServers> memberServers_;
    QX_RunActivityStuListView *stuListView_ = nullptr;
    QPointer<QX_SelectedView> movePicker_;
};
