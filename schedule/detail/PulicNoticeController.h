#pragma once

#include "core/QX_BaseViewController.h"
#include "schedule/detail/QX_RunPulicNoticeView.h"

#include <memory>

class QX_RunMemberCenterServers;

// "公告": the notice board of an event. Owners publish and delete notices; members read.
class PulicNoticeController final : public QX_BaseViewController, public RunPulicNoticeViewDelegate {
    Q_OBJECT
public:
    explicit PulicNoticeController(QWidget *parent = nullptr);
    ~PulicNoticeController() override;

    void setEventId(const QString &eventId) { eventId_ = eventId; }
    void setDetailType(unsigned detailType) { detailType_ = detailType; }
    [[nodiscard]] QX_RunPulicNoticeView *pulicNoticeView() const { return pulicNoticeView_; }

    void configureNavigation() override;
    void layoutSubviews() override;
    void dataRequest() override;

    void creatNotice(const QString &text) override;
    void deleteNoticeWithEventNoticeId(const QString &eventNoticeId, const IndexPath &indexPath) override;
    void remindErr() override;

private:
    void requestNotices();
    void deleteNotice(const QString &eventNoticeId);
    [[nodiscard]] QString me() const;
    [[nodiscard]] QX_RunMemberCenterServers *memberServers();

    QString eventId_;
    unsigned detailType_ = 0;
    QX_RunPulicNoticeView *pulicNoticeView_ = nullptr;
    std::unique_ptr<QX_RunMemberCenterServers> memberServers_;
};
