#pragma once

#include "platform/ui/WeakDelegate.h"

#include <QWidget>

class QLabel;
class QX_KitButton;

class QX_RunActCheckCountViewDelegate {
public:
    virtual ~QX_RunActCheckCountViewDelegate() = default;
    // The owner confirmed the hint: the roll call starts.
    virtual void checkCount() {}
};

// The hint before an owner's roll call ("请提醒成员主动签到") over a dimmed frame. "查签到" starts
// the roll call (remembering "下次不再显示" in the settings key "check" when ticked); "取消" or a
// tap on the dimmed area closes it without anything else. While it is up it holds the keyboard
// (Overlay): Enter is "查签到", Escape "取消".
class QX_RunActCheckCountView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBoxWidth = 260;
    static constexpr int kBoxHeight = 150;
    static const QString kSettingsKey;  // "check"

    explicit QX_RunActCheckCountView(const QRect &frame, QWidget *parent = nullptr);

    void setCheckDelegate(QX_RunActCheckCountViewDelegate *delegate) { checkDelegate_ = delegate; }
    [[nodiscard]] bool isHidden() const { return isHidden_; }

    [[nodiscard]] QX_KitButton *backView() const { return backView_; }
    [[nodiscard]] QLabel *promptLabel() const { return promptLabel_; }
    [[nodiscard]] QX_KitButton *nextPrompBtn() const { return nextPrompBtn_; }
    [[nodiscard]] QLabel *nextPrompLabel() const { return nextPrompLabel_; }
    [[nodiscard]] QX_KitButton *cancelBtn() const { return cancelBtn_; }
    [[nodiscard]] QX_KitButton *checkBtn() const { return checkBtn_; }

    void checkClick();
    void dismiss();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void layoutCheckSubViews();
    void toggleNextPrompt();

    bool isHidden_ = false;
    bool dismissed_ = false;
    WeakDelegate<QX_RunActCheckCountViewDelegate> checkDelegate_;
    QX_KitButton *backView_ = nullptr;
    QLabel *promptLabel_ = nullptr;
    QX_KitButton *nextPrompBtn_ = nullptr;
    QLabel *nextPrompLabel_ = nullptr;
    QX_KitButton *cancelBtn_ = nullptr;
    QX_KitButton *checkBtn_ = nullptr;
};
