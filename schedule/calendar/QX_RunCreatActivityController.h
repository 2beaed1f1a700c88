#pragma once

#include "core/QX_BaseViewController.h"
#include "schedule/calendar/QX_RunCreatActEntity.h"
#include "schedule/calendar/QX_RunCreatActivityView.h"
#include "schedule/calendar/QX_RunCreatTimeEntity.h"
#include "schedule/calendar/QX_RunSelectUnitController.h"

#include <QStringList>
#include <memory>
#include <optional>

class QX_RunCreatActivityServer;

// The event editor ("新事件" / "修改事件"). Create mode starts from the tapped slot; modify mode
// loads the event ("queryEventInfoById.json") and fills the form with it. "保存" runs the save
// validation and posts the event as "jsonString" to "insertEventInfo.json"; on success it tells
// the local reminders which stored periods were removed ("RunDeleteActLocalNoti", only when some
// were) and the calendar that events changed ("updateRunningRootData"), then goes back: to the
// calendar when the period the user came from was removed, else one screen. "取消" asks before
// throwing edits away, and only when something was changed.
class QX_RunCreatActivityController final : public QX_BaseViewController,
                                            public QX_RunCreatActivityViewDelegate,
                                            public QX_RunSelectUnitControllerDelegate {
    Q_OBJECT
public:
    explicit QX_RunCreatActivityController(QWidget *parent = nullptr);
    ~QX_RunCreatActivityController() override;

    void configureNavigation() override;
    void layoutSubviews() override;
    // Modify mode: loads the event.
    void dataRequest() override;

    [[nodiscard]] bool isModify() const { return isModify_; }
    void setIsModify(bool modify) { isModify_ = modify; }
    // The tapped slot (create mode); an empty slot while none was given.
    [[nodiscard]] const QX_RunCreatTimeEntity &creatTime() const { return creatTime_; }
    void setCreatTime(const QX_RunCreatTimeEntity &slot) {
        creatTime_ = slot;
        hasCreatTime_ = true;
    }
    [[nodiscard]] QString eventID() const { return eventID_; }
    void setEventID(const QString &eventId) { eventID_ = eventId; }
    [[nodiscard]] QString eventTimeID() const { return eventTimeID_; }
    void setEventTimeID(const QString &eventTimeId) { eventTimeID_ = eventTimeId; }

    [[nodiscard]] QX_RunCreatActivityView *activityView() const { return activityView_; }
    [[nodiscard]] const QStringList &deleTimeIDs() const { return deleTimeIDs_; }
    [[nodiscard]] const std::optional<QX_RunCreatActEntity> &modifyedEntity() const { return modifyedEntity_; }

    // "保存".
    void saveClicked();
    // "取消".
    void backClick() override;

    // The form's calls.
    bool delegatEventTimesPeriodWithPeriodId(const QString &periodId) override;
    void unitClick() override;
    void timePartCountOutMsg() override;
    // The chooser's call.
    void selectUnit(const QString &unit) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    QX_RunCreatActivityServer &creaActServer();
    void loadEvent();
    void saved(const QString &status);
    // Hint: a text at 180 points below the window's centre for 2 seconds.
    void showHint(const QString &text);

    bool isModify_ = false;
    QX_RunCreatTimeEntity creatTime_;
    bool hasCreatTime_ = false;
    QString eventID_;
    QString eventTimeID_;
    QX_RunCreatActivityView *activityView_ = nullptr;
    std::unique_ptr<QX_RunCreatActivityServer> creaActServer_;
    QStringList deleTimeIDs_;
    std::optional<QX_RunCreatActEntity> modifyedEntity_;
    bool saving_ = false;
};
