#pragma once

#include "platform/ui/WeakDelegate.h"

#include <QWidget>

class QLabel;
class QX_FieldButton;

// What the about view reports, one operation per row; every one is optional.
class QX_AboutViewDelegate {
public:
    virtual ~QX_AboutViewDelegate() = default;
    virtual void aboutViewShareButtonClicked(QX_FieldButton *button) { Q_UNUSED(button) }
    virtual void aboutViewInviteButtonClicked(QX_FieldButton *button) { Q_UNUSED(button) }
    virtual void aboutViewSuggestButtonClicked(QX_FieldButton *button) { Q_UNUSED(button) }
    virtual void aboutViewAboutButtonClicked(QX_FieldButton *button) { Q_UNUSED(button) }
};

// The about screen's content: the logo "loginlogo", the version label "Brevanto：<short version>"
// and the rows "分享给好友" (tag 100), "邀请好友" (101), "意见反馈" (102) and "关于我们" (103) in
// the settings rows' look, 50 high and 1 apart.
class QX_AboutView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kShareTag = 100;
    static constexpr int kInviteTag = 101;
    static constexpr int kSuggestTag = 102;
    static constexpr int kAboutTag = 103;

    explicit QX_AboutView(const QRect &frame, QWidget *parent = nullptr);

    void setDelegate(QX_AboutViewDelegate *delegate) { delegate_ = delegate; }

    [[nodiscard]] QLabel *logoView() const { return logo_; }
    [[nodiscard]] QLabel *versionLab() const { return versionLab_; }
    [[nodiscard]] QX_FieldButton *shareBtn() const { return shareBtn_; }
    [[nodiscard]] QX_FieldButton *inviteBtn() const { return inviteBtn_; }
    [[nodiscard]] QX_FieldButton *suggestBtn() const { return suggestBtn_; }
    [[nodiscard]] QX_FieldButton *aboutBtn() const { return aboutBtn_; }

    // Forwards a row tap to the delegate by the row's tag; other tags do nothing.
    void aboutCellBtnClicked(QX_FieldButton *button);

    // "Brevanto：" and the bundle's "CFBundleShortVersionString" (Info.plist); empty after the
    // colon when the bundle has none.
    [[nodiscard]] static QString versionText();

private:
    // One row below the version label, the first at `top`, reporting to aboutCellBtnClicked.
    QX_FieldButton *createButtonWithButtonFrame(int top, int row, const QString &title, int tag);

    WeakDelegate<QX_AboutViewDelegate> delegate_;
    QLabel *logo_ = nullptr;
    QLabel *versionLab_ = nullptr;
    QX_FieldButton *shareBtn_ = nullptr;
    QX_FieldButton *inviteBtn_ = nullptr;
    QX_FieldButton *suggestBtn_ = nullptr;
    QX_FieldButton *aboutBtn_ = nullptr;
};
