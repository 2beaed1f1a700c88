#pragma once

// The base screen holds its notice in a QPointer, which needs the complete type.
#include "core/QX_BaseViewController.h"
#include "platform/ui/NoticeView.h"

class QX_RunResourcesUploadView;

// "上传列表": the upload list of the resource manager, ten placeholder rows. No screen opens it.
class QX_RunResourcesListController final : public QX_BaseViewController {
    Q_OBJECT
public:
    explicit QX_RunResourcesListController(QWidget *parent = nullptr);

    [[nodiscard]] QX_RunResourcesUploadView *uploadTab() const { return uploadTab_; }

    void configureNavigation() override;
    void layoutSubviews() override;

private:
    QX_RunResourcesUploadView *uploadTab_ = nullptr;
};
