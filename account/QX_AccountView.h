#pragma once

#include "platform/ui/WeakDelegate.h"

#include <QWidget>

class QX_FieldButton;

// What the account security view reports. Both methods are optional.
class QX_AccountViewDelegate {
public:
    virtual ~QX_AccountViewDelegate() = default;
    virtual void accountViewModifyNumberButtonClicked(QX_FieldButton *button) { Q_UNUSED(button) }
    virtual void accountViewModifyPasswordButtonClicked(QX_FieldButton *button) { Q_UNUSED(button) }
};

// The two rows of the account security screen: "修改手机号" (tag 100) and "修改密码" (tag 101).
class QX_AccountView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kModifyNumberTag = 100;
    static constexpr int kModifyPasswordTag = 101;

    explicit QX_AccountView(const QRect &frame, QWidget *parent = nullptr);

    void setDelegate(QX_AccountViewDelegate *delegate) { delegate_ = delegate; }

    [[nodiscard]] QX_FieldButton *modifyNumberBtn() const { return modifyNumberBtn_; }
    [[nodiscard]] QX_FieldButton *modifyPasswordBtn() const { return modifyPasswordBtn_; }

    // Dispatches a row tap by the row's tag; other tags do nothing.
    void accountCellBtnClicked(QX_FieldButton *button);

private:
    // A row of the shared settings look at `row`, reporting to accountCellBtnClicked.
    QX_FieldButton *createButtonWithButtonFrame(int row, const QString &title, int tag);

    WeakDelegate<QX_AccountViewDelegate> delegate_;
    QX_FieldButton *modifyNumberBtn_ = nullptr;
    QX_FieldButton *modifyPasswordBtn_ = nullptr;
};
