#pragma once

#include "core/QX_BaseViewController.h"

class QX_AboutUsView;

// "关于我们": the app's about-us page in a web view below the bar. The tab bar stays hidden
// while it is shown.
class QX_AboutUsController final : public QX_BaseViewController {
    Q_OBJECT
public:
    explicit QX_AboutUsController(QWidget *parent = nullptr);
    ~QX_AboutUsController() override;

    void configureNavigation() override;
    void layoutSubviews() override;

    [[nodiscard]] QX_AboutUsView *aboutUsView() const { return aboutUsView_; }

private:
    QX_AboutUsView *aboutUsView_ = nullptr;
};
