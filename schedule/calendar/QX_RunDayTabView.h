#pragma once

#include "platform/ui/TableView.h"
#include "platform/ui/WeakDelegate.h"
#include "schedule/calendar/QX_RunningRootEntity.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QLabel;

class QX_RunDayTabViewDelegate {
public:
    virtual ~QX_RunDayTabViewDelegate() = default;
    virtual void didSelectDayCellWithEvent(const QX_RunningRootEntity &occurrence) { Q_UNUSED(occurrence) }
};

// One page of the day view: the day's occurrences, one 70-point row each, or the empty-day
// picture.
class QX_RunDayTabView final : public QWidget, public TableViewDataSource, public TableViewDelegate {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 70;

    explicit QX_RunDayTabView(const QRect &frame, QWidget *parent = nullptr);

    // Shows the list; the empty-day picture appears when the list is empty and `showNullData`.
    void setEventValueArrs(const QList<QX_RunningRootEntity> &events, bool showNullData);

    void setDelegates(QX_RunDayTabViewDelegate *delegate) { delegates_ = delegate; }
    [[nodiscard]] TableView *dayTab() const { return dayTab_; }
    [[nodiscard]] const QList<QX_RunningRootEntity> &eventArr() const { return eventArr_; }
    [[nodiscard]] QLabel *nullDataImgView() const { return nullDataImgView_; }

    [[nodiscard]] int numberOfRows(TableView *tableView, int section) override;
    [[nodiscard]] TableViewCell *cellForRow(TableView *tableView, const IndexPath &path) override;
    [[nodiscard]] int heightForRow(TableView *tableView, const IndexPath &path) override;
    void didSelectRow(TableView *tableView, const IndexPath &path) override;

private:
    TableView *dayTab_ = nullptr;
    QList<QX_RunningRootEntity> eventArr_;
    QPointer<QLabel> nullDataImgView_;
    WeakDelegate<QX_RunDayTabViewDelegate> delegates_;
};
