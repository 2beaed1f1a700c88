#pragma once

#include "core/QX_BaseViewController.h"
#include "schedule/calendar/QX_RunEventTimeEntity.h"
#include "schedule/detail/QX_CreateClassView.h"

#include <memory>

class QX_RunMemberCenterServers;

// Creates a group of an event ("创建%@") or, given a group id, renames one ("修改%@"); "完成"
// saves and returns to the groups, which reload when shown again.
class QX_CreateClassController final : public QX_BaseViewController, public QX_CreateClassViewDelegate {
    Q_OBJECT
public:
    explicit QX_CreateClassController(QWidget *parent = nullptr);
    ~QX_CreateClassController() override;

    void setActivityType(unsigned activityType) { activityType_ = activityType; }
    void setTimeEntity(const QX_RunEventTimeEntity &timeEntity) { timeEntity_ = timeEntity; }
    void setGroupId(const QString &groupId) { groupId_ = groupId; }
    [[nodiscard]] QString groupId() const { return groupId_; }
    void setClassName(const QString &className) { className_ = className; }
    [[nodiscard]] QString className() const { return className_; }
    [[nodiscard]] QString titleStr() const { return titleStr_; }
    [[nodiscard]] QX_CreateClassView *createClassView() const { return createClassView_; }

    void configureNavigation() override;
    void layoutSubviews() override;

    // While the keyboard types Chinese ("zh-Hans") and nothing is being composed, the schools
    // whose name holds the text are suggested; an empty text hides the suggestions.
    void createClassViewTextViewDidChange(QLineEdit *textField) override;

private:
    void saveClick();
    [[nodiscard]] QX_RunMemberCenterServers *memberServers();

    unsigned activityType_ = 0;
    QX_RunEventTimeEntity timeEntity_;
    QString groupId_;
    QString className_;
    QString titleStr_;
    QX_CreateClassView *createClassView_ = nullptr;
    std::unique_ptr<QX_RunMemberCenterServers> memberServers_;
};
