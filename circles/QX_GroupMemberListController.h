#pragma once

#include "circles/QX_EMGroupMemberListView.h"
#include "core/QX_BaseViewController.h"
#include "im/QX_EMGroupMemberEntity.h"

#include <QList>
#include <QString>
#include <memory>

class QX_EMSettingServers;

// The members of a circle, loaded from the server when the screen opens. Two openings:
//   - the circle screen's "转让圈主" (editing allowed): a tap on another member asks whether to
//     hand the circle over to that member and, once confirmed, sends the transfer;
//   - the class list of an event (read only): a tap opens the person screen.
// Nobody may delete rows from either.
class QX_GroupMemberListController final : public QX_BaseViewController, public QX_EMGroupMemberListViewDelegate {
    Q_OBJECT
public:
    // initWithGroupMemberListView:WithShouldEditing:WithGroupShouldDelete: (view type 1 for an
    // event circle, else 0).
    QX_GroupMemberListController(int viewType, bool shouldEditing, bool shouldDelete, QWidget *parent = nullptr);
    ~QX_GroupMemberListController() override;

    [[nodiscard]] int viewType() const { return viewType_; }
    [[nodiscard]] bool shouldEditing() const { return shouldEditing_; }
    [[nodiscard]] bool shouldDelete() const { return shouldDelete_; }
    void setGroupId(const QString &groupId) { groupId_ = groupId; }
    [[nodiscard]] QString groupId() const { return groupId_; }
    void setTitleName(const QString &titleName) { titleName_ = titleName; }
    [[nodiscard]] QString titleName() const { return titleName_; }
    // "1": the circle belongs to an event, whose management goes along with it.
    void setIsEventType(const QString &isEventType) { isEventType_ = isEventType; }
    [[nodiscard]] QString isEventType() const { return isEventType_; }
    // After a transfer, go back to the root screen instead of one screen.
    void setPopRootFlage(bool popRootFlage) { popRootFlage_ = popRootFlage; }
    [[nodiscard]] bool popRootFlage() const { return popRootFlage_; }

    [[nodiscard]] QX_EMGroupMemberListView *listView() const { return listView_; }
    [[nodiscard]] const QList<QX_EMGroupMemberEntity> &listArray() const { return listArray_; }
    // The question asked before handing the circle to `memberName`.
    [[nodiscard]] QString transferQuestion(const QString &memberName) const;

    void configureNavigation() override;
    void layoutSubviews() override;
    // The member request.
    void dataRequest() override;

    void tableViewSelectRowAtIndexPath(const IndexPath &path, const QX_EMGroupMemberEntity &member) override;

private:
    [[nodiscard]] QX_EMSettingServers *dataServers();
    [[nodiscard]] QString me() const;
    void transferTo(const QX_EMGroupMemberEntity &member);
    void openPerson(const QX_EMGroupMemberEntity &member);

    int viewType_ = 0;
    bool shouldEditing_ = false;
    bool shouldDelete_ = false;
    QString groupId_;
    QString titleName_;
    QString isEventType_;
    bool popRootFlage_ = false;
    QList<QX_EMGroupMemberEntity> listArray_;
    QX_EMGroupMemberListView *listView_ = nullptr;
    std::unique_ptr<QX_EMSettingServers> dataServers_;
};
