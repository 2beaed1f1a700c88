#pragma once

#include "core/QX_BaseViewController.h"
#include "schedule/calendar/QX_RunEventTimeEntity.h"
#include "schedule/detail/QX_RunMemberClassListView.h"

#include <QList>
#include <memory>

class QX_EMSettingServers;
class QX_RunMemberCenterServers;

// The groups of an event ("班组" of a teaching event, "成员组" otherwise) with their member
// counts, opened from the event detail. Owners (roles 0, 2, 5) create, rename and delete groups;
// every role opens a group's members, the event circle's chat and its member list.
class QX_RunClassListController final : public QX_BaseViewController, public RunMemberClassListViewDelegate {
    Q_OBJECT
public:
    explicit QX_RunClassListController(QWidget *parent = nullptr);
    ~QX_RunClassListController() override;

    // The word for a group in the viewer's role: "班组" (2, 3), "成员组" (0, 1, 5, 6), else none.
    [[nodiscard]] static QString groupWordForRole(unsigned activityType);
    [[nodiscard]] static bool isOwnerRole(unsigned activityType);

    void setActivityType(unsigned activityType) { activityType_ = activityType; }
    [[nodiscard]] unsigned activityType() const { return activityType_; }
    void setTimeEntity(const QX_RunEventTimeEntity &timeEntity) { timeEntity_ = timeEntity; }
    [[nodiscard]] const QX_RunEventTimeEntity &timeEntity() const { return timeEntity_; }
    void setIfSystmeCouse(bool ifSystmeCouse) { ifSystmeCouse_ = ifSystmeCouse; }
    [[nodiscard]] const QList<QX_RunClassEntity> &classArray() const { return classArray_; }
    [[nodiscard]] QX_RunMemberClassListView *classListView() const { return classListView_; }
    [[nodiscard]] QPushButton *addButton() const { return addButton_; }

    void configureNavigation() override;
    void layoutSubviews() override;

    void didSelect(const QX_RunClassEntity &group) override;
    void stuClick(QPushButton *avatar) override;
    void circleChatClick() override;
    void circleMemberClick() override;
    void deleteClassWithTableView(TableView *tableView, const IndexPath &path,
                                  const QList<QX_RunClassEntity> &classArray) override;
    void editClassWithGroupId(const QString &groupId, const QString &className) override;

protected:
    void viewWillAppear(bool animated) override;

private:
    void addClassClick();
    void requestClassList();
    void requestChatMembers();
    // A groups request answered (`eventGone`: with the event found gone): a failure of the
    // circle's members held for it is told now, unless the event is gone.
    void groupsAnswered(bool eventGone);
    // Whether the event has a circle (a system course has none): its chat and its members.
    [[nodiscard]] bool hasCircle() const;
    [[nodiscard]] QString me() const;
    [[nodiscard]] QX_RunMemberCenterServers *memberServers();
    [[nodiscard]] QX_EMSettingServers *dataServers();

    unsigned activityType_ = 0;
    QX_RunEventTimeEntity timeEntity_;
    bool ifSystmeCouse_ = false;
    QList<QX_RunClassEntity> classArray_;
    std::unique_ptr<QX_RunMemberCenterServers> memberServers_;
    std::unique_ptr<QX_EMSettingServers> dataServers_;
    QX_RunMemberClassListView *classListView_ = nullptr;
    QPushButton *addButton_ = nullptr;
    int groupsUnderWay_ = 0;
    bool chatFailureHeld_ = false;
};
