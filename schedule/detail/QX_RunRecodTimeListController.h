#pragma once

#include "core/QX_BaseViewController.h"
#include "schedule/detail/QX_RunCheckRecodListView.h"

#include <memory>

class QX_RunMemberCenterServers;

// "点名记录": the dates on which an event held roll calls. A tapped date opens nothing yet. No
// screen opens it.
class QX_RunRecodTimeListController final : public QX_BaseViewController, public RunCheckRecodListViewDelegate {
    Q_OBJECT
public:
    explicit QX_RunRecodTimeListController(QWidget *parent = nullptr);
    ~QX_RunRecodTimeListController() override;

    void setEventId(const QString &eventId) { eventId_ = eventId; }
    [[nodiscard]] QX_RunCheckRecodListView *recodeListView() const { return recodeListView_; }

    void configureNavigation() override;
    void layoutSubviews() override;
    void dataRequest() override;
    void didSelect(const QX_RunRecodeTimeEntity &record) override;

private:
    QString eventId_;
    QX_RunCheckRecodListView *recodeListView_ = nullptr;
    std::unique_ptr<QX_RunMemberCenterServers> memberServers_;
};
