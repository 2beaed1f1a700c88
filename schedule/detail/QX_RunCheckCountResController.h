#pragma once

#include "core/QX_BaseViewController.h"
#include "schedule/detail/QX_RunCheckCountResView.h"
#include "schedule/detail/QX_RunClassEntity.h"

#include <QPointer>
#include <memory>

class QX_RunMemberCenterServers;
class RepeatingTimer;

// "点名结果": the answers to the roll call just started, for all groups or one, queried again
// every 5 seconds while the screen is on screen; the owner flips a member's mark by hand. The
// poll stops for good when the screen disappears.
class QX_RunCheckCountResController final : public QX_BaseViewController, public RunCheckCountResViewDelegate {
    Q_OBJECT
public:
    static constexpr int kRefreshIntervalMs = 5000;
    static constexpr int kPageSize = 500;

    explicit QX_RunCheckCountResController(QWidget *parent = nullptr);
    ~QX_RunCheckCountResController() override;

    void setUuid(const QString &uuid) { uuid_ = uuid; }
    [[nodiscard]] const QString &uuid() const { return uuid_; }
    void setClassArr(const QList<QX_RunClassEntity> &groups) { classArr_ = groups; }
    [[nodiscard]] const QList<QX_RunClassEntity> &classArr() const { return classArr_; }
    // Null until the first tick or the first group choice; empty for all groups.
    [[nodiscard]] const std::optional<QString> &currentClassId() const { return currentClassId_; }
    [[nodiscard]] bool isPolling() const;
    [[nodiscard]] QX_RunCheckCountResView *resView() const { return resView_; }

    void configureNavigation() override;
    void layoutSubviews() override;

    using QX_BaseViewController::dataRequest;
    void dataRequest(const QString &groupId);
    void updateChechCountRes();

    // RunCheckCountResViewDelegate
    void allClassResClick() override;
    void classCheckCountResClick(const QString &groupId) override;
    void updateRes(const QString &rowId, const QString &groupId) override;

protected:
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

private:
    [[nodiscard]] QX_RunMemberCenterServers &memberServers();
    [[nodiscard]] QString userId() const;

    QString uuid_;
    QList<QX_RunClassEntity> classArr_;
    std::optional<QString> currentClassId_;
    QVariantMap dataDic_;
    QPointer<RepeatingTimer> refreshDataTimer_;
    std::unique_ptr<QX_RunMemberCenterServers> memberServers_;
    QX_RunCheckCountResView *resView_ = nullptr;
};
