#pragma once

// The base screen holds its notice in a QPointer, which needs the complete type.
#include "core/QX_BaseViewController.h"
#include "platform/ui/NoticeView.h"

class QX_RunResourcesMangerView;

// "资源管理": the resource manager with the tabs "我的资源", "共享资源" and "本地文件". It sends
// no request; no screen opens it yet.
class QX_RunResourcesController final : public QX_BaseViewController {
    Q_OBJECT
public:
    explicit QX_RunResourcesController(QWidget *parent = nullptr);

    [[nodiscard]] QX_RunResourcesMangerView *resourcesView() const { return resourcesView_; }

    void configureNavigation() override;
    void layoutSubviews() override;

private:
    QX_RunResourcesMangerView *resourcesView_ = nullptr;
};
