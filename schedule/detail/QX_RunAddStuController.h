#pragma once

#include "core/QX_BaseViewController.h"
#include "schedule/detail/QX_RunAddStuView.h"

#include <memory>

class QX_RunMemberCenterServers;

// "成员管理": finds people by member number, student number or name and adds one to the group
// of the teaching-group screen, which then reloads its confirmed members.
class QX_RunAddStuController final : public QX_BaseViewController, public RunAddStuViewDelegate {
    Q_OBJECT
public:
    explicit QX_RunAddStuController(QWidget *parent = nullptr);
    ~QX_RunAddStuController() override;

    void setEventId(const QString &eventId) { eventId_ = eventId; }
    void setGroupId(const QString &groupId) { groupId_ = groupId; }
    [[nodiscard]] QX_RunAddStuView *addStuView() const { return addStuView_; }

    void configureNavigation() override;
    void layoutSubviews() override;

    void searchStuByNumAndNameClick(const QString &keyword, int pageNow) override;
    void addStuToClass(const QX_RunMemberStuEntity &student) override;

private:
    [[nodiscard]] QString me() const;
    [[nodiscard]] QX_RunMemberCenterServers *memberServers();

    QString eventId_;
    QString groupId_;
    std::unique_ptr<QX_RunMemberCenterServers> memberServers_;
    QX_RunAddStuView *addStuView_ = nullptr;
};
