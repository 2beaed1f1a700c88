#pragma once

#include "core/QX_BaseViewController.h"
#include "schedule/detail/QX_RunClassEntity.h"
#include "schedule/detail/QX_RunMemberClassStuListView.h"

#include <QList>
#include <functional>
#include <memory>

class QX_RunMemberCenterServers;
class QX_SelectedView;

// The members of one group of a management or teaching event, for its owner: confirmed and
// pending members; confirm, remove, move to another group, and add through the people search.
class QX_RunClassStuListController final : public QX_BaseViewController, public RunMemberClassStuListViewDelegate {
    Q_OBJECT
public:
    explicit QX_RunClassStuListController(QWidget *parent = nullptr);
    ~QX_RunClassStuListController() override;

    // Lays the one-list group picker ("移动学生班组") over `area` of `screen`; `chosen` gets the
    // group at the chosen row, so two groups of one name stay apart. Null (after "请创建更多班组")
    // when there is no other group.
    static QX_SelectedView *presentMovePicker(QX_BaseViewController *screen, const QRect &area,
                                              const QList<QX_RunClassEntity> &groups,
                                              std::function<void(const QX_RunClassEntity &group)> chosen);

    void setEventId(const QString &eventId) { eventId_ = eventId; }
    void setGroupId(const QString &groupId) { groupId_ = groupId; }
    [[nodiscard]] QString groupId() const { return groupId_; }
    void setGroupName(const QString &groupName) { groupName_ = groupName; }
    void setActivityType(unsigned activityType) { activityType_ = activityType; }
    [[nodiscard]] unsigned activityType() const { return activityType_; }
    void setClassArray(const QList<QX_RunClassEntity> &groups) { classArray_ = groups; }
    [[nodiscard]] const QList<QX_RunClassEntity> &classArray() const { return classArray_; }
    [[nodiscard]] QX_RunMemberClassStuListView *classStuListView() const { return classStuListView_; }
    [[nodiscard]] QX_SelectedView *movePicker() const;

    void configureNavigation() override;
    void layoutSubviews() override;
    void dataRequest() override;

    void dataRequestClassStuData();
    void dataRequestUnConfirmedStuData();
    void confirmStuClick(const QString &accountIds) override;
    void deleteStuClick(const QString &accountIds) override;
    void moveStuClick(const QString &accountIds) override;
    void moveStuClickWithGroupId(const QString &accountIds, const QString &groupId);
    void addStuClick();
    void errMind(const QString &text) override;

private:
    void afterChange();
    // A member list did not come: `text` shows, and a list without members says it failed, a tap
    // asking again.
    void listFailed(const QString &text);
    [[nodiscard]] QString me() const;
    [[nodiscard]] QX_RunMemberCenterServers *memberServers();

    QString eventId_;
    QString groupId_;
    QString groupName_;
    unsigned activityType_ = 0;
    QList<QX_RunClassEntity> classArray_;
    std::unique_ptr<QX_RunMemberCenterServers> memberServers_;
    QX_RunMemberClassStuListView *classStuListView_ = nullptr;
    QPointer<QX_SelectedView> movePicker_;
};

// The add button of the member screens: "jiahao", 25 x 25 at the right of the bar.
[[nodiscard]] QPushButton *runMemberAddButton(QWidget *navView);
