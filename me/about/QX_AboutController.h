#pragma once

#include "core/QX_BaseViewController.h"

class QLabel;

// The about screen "关于Brevanto", pushed from the settings screen: the application's name and
// version. The tab bar stays hidden while it is shown.
class QX_AboutController : public QX_BaseViewController {
    Q_OBJECT
public:
    explicit QX_AboutController(QWidget *parent = nullptr);
    ~QX_AboutController() override;

    void configureNavigation() override;
    void layoutSubviews() override;

    // "版本 <short version>" from the bundle's Info.plist; "版本" alone when it has none.
    [[nodiscard]] static QString versionText();

private:
    QLabel *nameLab_ = nullptr;
    QLabel *versionLab_ = nullptr;
};
