#pragma once

#include "core/QX_BaseViewController.h"
#include "messages/QX_SetView.h"

#include <QPointer>
#include <memory>

class QX_ChatMenuServers;

// The messaging privacy settings "设置" of the quick-message tab: the three switches the server
// keeps (shown from "setMessage" and refreshed from the server on load), each change sent at
// once, and the way to the black list.
class QX_SetController final : public QX_BaseViewController, public QX_SetViewDelegate {
    Q_OBJECT
public:
    explicit QX_SetController(QWidget *parent = nullptr);
    ~QX_SetController() override;

    void configureNavigation() override;
    void layoutSubviews() override;
    // The server's switches into "setMessage", then the rows again.
    void dataRequest() override;

    // QX_SetViewDelegate
    void setMessageActionWithURLString(const QString &url, const QX_NetworkHandle::Parameters &parameters,
                                       int row, bool on) override;
    void blackButtonClick() override;

    [[nodiscard]] QX_SetView *setView() const { return setView_; }

private:
    QPointer<QX_SetView> setView_;
    std::unique_ptr<QX_ChatMenuServers> menuServers_;
};
