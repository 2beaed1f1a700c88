#pragma once

#include "platform/ui/WeakDelegate.h"

#include <QWidget>

class QPushButton;
class QX_FieldButton;

// What the settings view reports. Every method is optional.
class QX_SetupViewDelegate {
public:
    virtual ~QX_SetupViewDelegate() = default;
    virtual void setupViewAccountSecurityButtonClicked(QX_FieldButton *button) { Q_UNUSED(button) }
    virtual void setupViewClearCacheButtonClicked(QX_FieldButton *button) { Q_UNUSED(button) }
    virtual void setupViewAboutBrevantoButtonClicked(QX_FieldButton *button) { Q_UNUSED(button) }
    virtual void setupViewExitButtonClicked() {}
};

// The settings page: the rows "账号安全" (tag 100), "清除缓存" (tag 101) and "关于" (tag 102),
// 50 high and 1 apart, and below them the blue "退出登录" button, which asks again in an action
// sheet before it reports.
class QX_SetupView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kAccountSecurityTag = 100;
    static constexpr int kClearCacheTag = 101;
    static constexpr int kAboutTag = 102;

    explicit QX_SetupView(const QRect &frame, QWidget *parent = nullptr);

    void setDelegate(QX_SetupViewDelegate *delegate) { delegate_ = delegate; }

    [[nodiscard]] QX_FieldButton *accountSecurityBtn() const { return accountSecurityBtn_; }
    [[nodiscard]] QX_FieldButton *clearCacheBtn() const { return clearCacheBtn_; }
    [[nodiscard]] QX_FieldButton *aboutBrevantoBtn() const { return aboutBrevantoBtn_; }
    [[nodiscard]] QPushButton *exitBtn() const { return exitBtn_; }

    // Dispatches a row tap by the row's tag; other tags do nothing.
    void setupCellBtnClicked(QX_FieldButton *button);
    // Shows the logout action sheet ("退出登录", cancel "取消").
    void exitBtnClicked();

private:
    // A row of the shared settings look at `row`, reporting to setupCellBtnClicked.
    QX_FieldButton *createButtonWithButtonFrame(int row, const QString &title, int tag);

    WeakDelegate<QX_SetupViewDelegate> delegate_;
    QX_FieldButton *accountSecurityBtn_ = nullptr;
    QX_FieldButton *clearCacheBtn_ = nullptr;
    QX_FieldButton *aboutBrevantoBtn_ = nullptr;
    QPushButton *exitBtn_ = nullptr;
};
