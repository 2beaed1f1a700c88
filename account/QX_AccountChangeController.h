#pragma once

#include "account/QX_SetupServers.h"
#include "core/QX_BaseViewController.h"

#include <functional>
#include <memory>

// What the change of the bound number and the change of password share: the bar with "保存",
// the settings service the screen keeps, and the change's request: the loading view while it
// runs, the reply's text as a notice, and the logout 2 seconds after the server has accepted the
// change, also when the screen is gone by then.
class QX_AccountChangeController : public QX_BaseViewController {
    Q_OBJECT
public:
    static constexpr int kLogoutDelayMs = 2000;

    ~QX_AccountChangeController() override;

    // Created on first use; lives as long as the screen.
    [[nodiscard]] QX_SetupServers &setupServers();

protected:
    explicit QX_AccountChangeController(QWidget *parent = nullptr);

    // Title, back button, no cancel button, and "保存" running `save`.
    void configureSaveNavigation(const QString &title, std::function<void()> save);
    // Sends the change: `send` hands the two handlers to the service operation for it.
    using ChangeRequest = std::function<void(QX_SetupServers &servers, QX_SetupServers::MessageSuccess success,
                                             QX_SetupServers::Failed failed)>;
    void sendChange(const ChangeRequest &send);

private:
    std::unique_ptr<QX_SetupServers> setupServers_;
};
