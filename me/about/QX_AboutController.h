#pragma once

#include "core/QX_BaseViewController.h"
#include "me/about/QX_AboutView.h"

// The about screen "关于Brevanto", pushed from the settings screen: the logo, the version and four
// rows: "分享给好友" opens the share panel with the app's invitation, "邀请好友" the invitation
// scan, "意见反馈" the feedback screen and "关于我们" the app's about-us page. The tab bar
// stays hidden while it is shown.
class QX_AboutController final : public QX_BaseViewController, public QX_AboutViewDelegate {
    Q_OBJECT
public:
    // The shared invitation.
    static const QString kShareTitle;  // "把校园装进口袋"
    static const QString kShareText;
    // Paths on the app's web host.
    static const QString kShareImagePath;  // "lomira-entry-mobile/upload/brevantohomepage/brevantologo.png"
    static const QString kShareLinkPath;   // "lomira-schedule-web/appdownload.html"

    explicit QX_AboutController(QWidget *parent = nullptr);
    ~QX_AboutController() override;

    void configureNavigation() override;
    void layoutSubviews() override;

    [[nodiscard]] QX_AboutView *aboutView() const { return aboutView_; }

    void aboutViewShareButtonClicked(QX_FieldButton *button) override;
    void aboutViewInviteButtonClicked(QX_FieldButton *button) override;
    void aboutViewSuggestButtonClicked(QX_FieldButton *button) override;
    void aboutViewAboutButtonClicked(QX_FieldButton *button) override;

private:
    QX_AboutView *aboutView_ = nullptr;
};
