#pragma once

#include "app/QX_BaseViewController.h"

#include <QString>

// The member list of a circle. The circle screen opens it to hand the circle to another member
// ("转让圈主"). This screen holds its opening values and shows its title; the list and the
// transfer are not part of it yet.
class QX_GroupMemberListController final : public QX_BaseViewController {
    Q_OBJECT
public:
    // initWithGroupMemberListView:WithShouldEditing:WithGroupShouldDelete: (view type 1 for an
    // event circle, else 0).
    QX_GroupMemberListController(int viewType, bool shouldEditing, bool shouldDelete, QWidget *parent = nullptr);

    [[nodiscard]] int viewType() const { return viewType_; }
    [[nodiscard]] bool shouldEditing() const { return shouldEditing_; }
    [[nodiscard]] bool shouldDelete() const { return shouldDelete_; }
    void setGroupId(const QString &groupId) { groupId_ = groupId; }
    [[nodiscard]] QString groupId() const { return groupId_; }
    void setTitleName(const QString &titleName) { titleName_ = titleName; }
    [[nodiscard]] QString titleName() const { return titleName_; }
    void setIsEventType(const QString &isEventType) { isEventType_ = isEventType; }
    [[nodiscard]] QString isEventType() const { return isEventType_; }
    void setPopRootFlage(bool popRootFlage) { popRootFlage_ = popRootFlage; }
    [[nodiscard]] bool popRootFlage() const { return popRootFlage_; }

    void configureNavigation() override;

private:
    int viewType_ = 0;
    bool shouldEditing_ = false;
    bool shouldDelete_ = false;
    QString groupId_;
    QString titleName_;
    QString isEventType_;
    bool popRootFlage_ = false;
};
