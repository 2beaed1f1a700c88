#pragma once

#include "platform/ui/WeakDelegate.h"

#include <QPointer>
#include <QWidget>

#include <QPushButton>
#include "uikit/QX_PlaceholderTextView.h"

// What the application description view asks of its screen.
class QX_CooperateApplyMessageViewDelegate {
public:
    virtual ~QX_CooperateApplyMessageViewDelegate() = default;
    virtual void editResume() {}
    virtual void applyCooperate() {}
    virtual void appleDescribeError() {}
};

// The application description: the text view and the buttons "完善简历" and "申请". "申请" with a
// blank text reports the error; otherwise it asks "您的简历将会发给该公司,是否确认申请?" first.
class QX_CooperateApplyMessageView final : public QWidget {
    Q_OBJECT
public:
    explicit QX_CooperateApplyMessageView(const QRect &frame, QWidget *parent = nullptr);

    [[nodiscard]] QX_PlaceholderTextView *textView() const { return textView_; }
    [[nodiscard]] QPushButton *editResumeBtn() const { return editResumeBtn_; }
    [[nodiscard]] QPushButton *applyBtn() const { return applyBtn_; }
    void setDelegate(QX_CooperateApplyMessageViewDelegate *delegate) { delegate_ = delegate; }

    // Whether the text holds anything but blanks.
    [[nodiscard]] bool hasText() const;

private:
    void applyClicked();

    QPointer<QX_PlaceholderTextView> textView_;
    QPointer<QPushButton> editResumeBtn_;
    QPointer<QPushButton> applyBtn_;
    WeakDelegate<QX_CooperateApplyMessageViewDelegate> delegate_;
};
