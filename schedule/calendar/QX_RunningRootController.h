#pragma once

#include "core/QX_BaseViewController.h"
#include "schedule/calendar/QX_RunningRootView.h"

#include <memory>

class QX_RunActNotificationManager;
class QX_RunningRootServers;
struct Notification;

// Root screen of the schedule tab ("奔跑"): the week view under an 84-point bar (title
// "yyyy-MM", the course search at the left, "今天" at the right, the weekday row "日" … "六").
// It loads the occurrences of the shown week, hands them to the week view, re-arms the local
// reminders after every load, keeps the unread badge of the quick-message tab current and opens
// the day view, the course search, the event editor and the occurrence detail.
class QX_RunningRootController final : public QX_BaseViewController, public QX_RunningRootViewDelegate {
    Q_OBJECT
public:
    explicit QX_RunningRootController(QWidget *parent = nullptr);
    ~QX_RunningRootController() override;

    // Queries of the shown week sent whose replies have not been handled yet.
    [[nodiscard]] int weekRequestsUnderWay() const;

    void configureNavigation() override;
    void layoutSubviews() override;
    void dataRequest() override;

    // Loads the week shown by the week view.
    void runningRootDataRequest();
    // The search button: opens the public course search.
    void backClick() override;
    // "今天".
    void runningRootAddEventBtnClicked();
    void setUnreadMessageNumber(const QString &number);
    void addEventRemindWithEventArr(const QList<QX_RunningRootEntity> &events);
    // "RunDeleteActLocalNoti": cancels the reminders of the deleted periods.
    void deleteActNoti(const Notification &notification);

    [[nodiscard]] QX_RunningRootView *runRootView() const { return runRootView_; }

    // Requests of the week view.
    void runningRootViewTopDateButtonClicked(QX_TwoTitleButton *circle) override;
    void runningRootViewAddEventButtonClickedWithEntity(const QX_RunCreatTimeEntity &slot) override;
    void runningRootViewAllDaysAddButtonClickedWithEntity(const QX_RunCreatTimeEntity &slot) override;
    void runningRootViewItemAddButtonClickedWithEntity(const QX_RunCreatTimeEntity &slot) override;
    void runningRootViewEventButtonClickedWithEntity(const QX_RunningRootEntity &occurrence) override;
    void runningRootViewUpdateData() override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    QX_RunningRootServers &runServers();
    QX_RunActNotificationManager &runActNiti();
    void pushCreateScreen(const QX_RunCreatTimeEntity &slot);
    void weekLoaded(const QString &startDate, const QList<QX_RunningRootEntity> &events);
    void weekFailed(const QString &startDate, const QString &text);

    QX_RunningRootView *runRootView_ = nullptr;
    std::unique_ptr<QX_RunningRootServers> runServers_;
    std::unique_ptr<QX_RunActNotificationManager> runActNiti_;
};
