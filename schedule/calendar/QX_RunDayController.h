#pragma once

#include "core/QX_BaseViewController.h"
#include "schedule/calendar/QX_RunDayTabView.h"
#include "schedule/calendar/QX_RunDayView.h"

#include <QDate>
#include <memory>

class QX_RunningRootServers;

// The occurrences of one day ("2016年8月5日"), one row each. A horizontal swipe moves a day, "今天"
// returns to today, the floating "+" opens the event editor and a row opens the occurrence.
class QX_RunDayController final : public QX_BaseViewController,
                                  public QX_RunDayViewDelegate,
                                  public QX_RunDayTabViewDelegate {
    Q_OBJECT
public:
    explicit QX_RunDayController(QWidget *parent = nullptr);
    ~QX_RunDayController() override;

    // Queries of the shown day sent whose replies have not been handled yet.
    [[nodiscard]] int weekRequestsUnderWay() const;

    void configureNavigation() override;
    void layoutSubviews() override;
    void dataRequest() override;

    [[nodiscard]] QString dateString() const { return dateString_; }
    // The day to show, "yyyy-MM-dd"; set before the screen loads.
    void setDateString(const QString &dateString) { dateString_ = dateString; }
    [[nodiscard]] QX_RunDayView *dayView() const { return dayView_; }

    // Loads the shown day.
    void runningDayDataRequest();
    // "今天".
    void runningDayBackToToday();

    void addEventButtonClickWithEntity(const QX_RunCreatTimeEntity &slot) override;
    void didSelectDayCellWithEvent(const QX_RunningRootEntity &occurrence) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    QX_RunningRootServers &runServers();
    void showTitle();

    QString dateString_;
    QDate date_;
    QX_RunDayView *dayView_ = nullptr;
    std::unique_ptr<QX_RunningRootServers> runServers_;
};
