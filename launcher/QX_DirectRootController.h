#pragma once

#include "core/QX_BaseViewController.h"
#include "launcher/QX_DirectRootView.h"

#include <memory>

class QX_DirectRootServer;

// Root screen of the launcher tab "直通": the adverts of the entry module above the five area
// buttons, without a title bar. The adverts are asked for once in the screen's life.
class QX_DirectRootController final : public QX_BaseViewController, public QX_DirectRootViewDelegate {
    Q_OBJECT
public:
    explicit QX_DirectRootController(QWidget *parent = nullptr);
    ~QX_DirectRootController() override;

    void configureNavigation() override;
    void layoutSubviews() override;
    void dataRequest() override;

    void directRootViewScrollDidSelect(const QString &linkUrl) override;
    void directRootViewLeadButtonDidSelect(int tag) override;

    [[nodiscard]] QX_DirectRootView *directRootView() const { return directRootView_; }
    [[nodiscard]] QX_DirectRootServer *directRequest() const { return directRequest_.get(); }

protected:
    void viewWillAppear(bool animated) override;

private:
    void directScorllDataRequest();

    QX_DirectRootView *directRootView_ = nullptr;
    std::unique_ptr<QX_DirectRootServer> directRequest_;
    bool advertsPending_ = false;
};
