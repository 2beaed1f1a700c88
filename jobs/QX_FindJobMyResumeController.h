#pragma once

#include "core/QX_BaseViewController.h"
#include "jobs/QX_FindJobAllKindView.h"

#include <memory>

class QX_FindJobServers;

// The resume hub "我的简历": the editor of the own resume, its preview, and the switch that
// shows the resume to employers. The switch's state lives on the server: the switch shows only
// once the server has said it.
class QX_FindJobMyResumeController final : public QX_BaseViewController, public QX_FindJobAllKindViewDelegate {
    Q_OBJECT
public:
    explicit QX_FindJobMyResumeController(QWidget *parent = nullptr);
    ~QX_FindJobMyResumeController() override;

    void configureNavigation() override;
    void layoutSubviews() override;
    void dataRequest() override;

    [[nodiscard]] QX_FindJobAllKindView *allKindViews() const { return allKindViews_; }

    void findJobAddressButton(QX_FieldButton *button) override;
    void findJobKindTypeButton(QX_FieldButton *button) override;
    void findJobProfessionButton(QX_FieldButton *button) override;
    void findJobMyResumeIfPublicShowsActionWith(QX_IndexPathSwitch *sender) override;

private:
    // What the hub knows of the switch: nothing yet (no switch shown), the server's state (the
    // switch), or that the read failed (a retry text in its place; a tap on the row reads again).
    enum class SwitchState { Unknown, Known, Failed };
    void showSwitchState(SwitchState state);
    [[nodiscard]] QX_FindJobServers *dataServers();

    QX_FindJobAllKindView *allKindViews_ = nullptr;
    std::unique_ptr<QX_FindJobServers> dataServers_;
    // The position the server last confirmed; a refused write goes back to it.
    bool serverOpen_ = true;
    SwitchState switchState_ = SwitchState::Unknown;
};
