#pragma once

#include "app/QX_BaseViewController.h"
#include "schedule/calendar/QX_RunCreatTimeEntity.h"

// The event editor, opened in create mode with the tapped slot or in modify mode with an event
// and the period the user came from. This screen holds what its openers hand it and shows its
// title ("新事件" or "修改事件"); the form itself is not part of it yet.
class QX_RunCreatActivityController final : public QX_BaseViewController {
    Q_OBJECT
public:
    explicit QX_RunCreatActivityController(QWidget *parent = nullptr);

    void configureNavigation() override;

    [[nodiscard]] bool isModify() const { return isModify_; }
    void setIsModify(bool modify) { isModify_ = modify; }
    [[nodiscard]] const QX_RunCreatTimeEntity &creatTime() const { return creatTime_; }
    void setCreatTime(const QX_RunCreatTimeEntity &slot) { creatTime_ = slot; }
    [[nodiscard]] QString eventID() const { return eventID_; }
    void setEventID(const QString &eventId) { eventID_ = eventId; }
    [[nodiscard]] QString eventTimeID() const { return eventTimeID_; }
    void setEventTimeID(const QString &eventTimeId) { eventTimeID_ = eventTimeId; }

protected:
    void viewWillAppear(bool animated) override;

private:
    bool isModify_ = false;
    QX_RunCreatTimeEntity creatTime_;
    QString eventID_;
    QString eventTimeID_;
};
