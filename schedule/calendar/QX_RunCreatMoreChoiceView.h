#pragma once

#include "platform/ui/WeakDelegate.h"
#include "uikit/QX_KeyboardInputView.h"
#include "uikit/QX_SelectedView.h"

#include <QPointer>
#include <QRectF>
#include <QWidget>

class QLineEdit;
class QX_KitButton;
class QX_RunCreatActView;

class QX_RunCreatMoreChoiceViewDelegate {
public:
    virtual ~QX_RunCreatMoreChoiceViewDelegate() = default;
    // The "添加更多时段" row was tapped.
    virtual void addMoreTimeParts() {}
};

// The optional part of an event in the event form, 150 points high: the reminder lead
// ("提醒时间", chosen on a bottom sheet), the remark ("备注") and the row that adds a further
// period ("添加更多时段"), three white 40-point rows at 0, 50 and 100.
class QX_RunCreatMoreChoiceView : public QWidget, public QX_KeyboardInputViewDelegate {
    Q_OBJECT
public:
    static constexpr int kHeight = 150;

    explicit QX_RunCreatMoreChoiceView(const QRectF &frame, QWidget *parent = nullptr);

    // Its title is the chosen reminder text; no title before the first choice.
    [[nodiscard]] QX_KitButton *remBtn() const { return remBtn_; }
    [[nodiscard]] QLineEdit *comField() const { return comField_; }
    [[nodiscard]] QX_RunCreatActView *remView() const { return remView_; }
    [[nodiscard]] QX_RunCreatActView *comView() const { return comView_; }
    [[nodiscard]] QX_RunCreatActView *addView() const { return addView_; }
    // The reminder sheet while it is open.
    [[nodiscard]] QX_SelectedView *selectedView() const { return selectedView_; }

    void setDelegate(QX_RunCreatMoreChoiceViewDelegate *delegate) { delegate_ = delegate; }

    // Opens the reminder sheet: "无提醒", "5分钟" … "120分钟", the current choice preselected.
    void remindInterval();
    // The remark field's keyboard bar.
    void dismissInputKeyBoard() override;

private:
    // Closes the keyboards of the form the panel sits in.
    void dismissFormKeyboards();

    WeakDelegate<QX_RunCreatMoreChoiceViewDelegate> delegate_;
    QX_RunCreatActView *remView_ = nullptr;
    QX_RunCreatActView *comView_ = nullptr;
    QX_RunCreatActView *addView_ = nullptr;
    QX_KitButton *remBtn_ = nullptr;
    QLineEdit *comField_ = nullptr;
    QX_KeyboardInputView *keyboardBar_ = nullptr;
    QPointer<QX_SelectedView> selectedView_;
};
