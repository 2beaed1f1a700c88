#pragma once

#include "platform/ui/WeakDelegate.h"

#include <QStringList>
#include <QWidget>

class QX_FieldButton;
class QX_IndexPathSwitch;

// Told about taps on the rows of a QX_FindJobAllKindView, each method for the row of its tag.
class QX_FindJobAllKindViewDelegate {
public:
    virtual ~QX_FindJobAllKindViewDelegate() = default;
    virtual void findJobAddressButton(QX_FieldButton *button) { Q_UNUSED(button) }      // 187
    virtual void findJobKindTypeButton(QX_FieldButton *button) { Q_UNUSED(button) }     // 188
    virtual void findJobProfessionButton(QX_FieldButton *button) { Q_UNUSED(button) }   // 189
    virtual void findJobPushDateButton(QX_FieldButton *button) { Q_UNUSED(button) }     // 190
    virtual void findJobBeansButton(QX_FieldButton *button) { Q_UNUSED(button) }        // 191
    // The switch of the row 189 changed (the resume hub's public switch).
    virtual void findJobMyResumeIfPublicShowsActionWith(QX_IndexPathSwitch *sender) { Q_UNUSED(sender) }
};

// The titled value rows of the jobs area (search home, job intention form, resume hub, resume
// editor): rows of 44 points, one per title, tagged 187, 188, … in order; each shows its value at
// the right and tells the delegate when tapped. The row 189 can carry a switch instead of its arrow.
class QX_FindJobAllKindView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kAddressTag = 187;
    static constexpr int kKindTypeTag = 188;
    static constexpr int kProfessionTag = 189;
    static constexpr int kPushDateTag = 190;
    static constexpr int kChooseJobTag = 191;
    static constexpr int kSwitchTag = 3697;
    static constexpr int kRowHeight = 44;

    // One row per title, showing the value of the same index.
    QX_FindJobAllKindView(const QRect &frame, const QStringList &titles, const QStringList &values,
                          QWidget *parent = nullptr);

    void setDelegate(QX_FindJobAllKindViewDelegate *delegate) { delegate_ = delegate; }

    // The row of `tag`, null when there is none.
    [[nodiscard]] QX_FieldButton *rowWithTag(int tag) const;

    // Value of each row; a read gives the empty text when no row has the tag.
    void exchangeFindJobAddressNameActionWithNameString(const QString &name) { setValue(kAddressTag, name); }
    [[nodiscard]] QString showFindJobAddressNowNameAction() const { return value(kAddressTag); }
    void exchangeFindJobKindTypeNameActionWithNameString(const QString &name) { setValue(kKindTypeTag, name); }
    [[nodiscard]] QString showFindJobKindTypeNowNameAction() const { return value(kKindTypeTag); }
    void exchangeFindJobProfessionNameActionWithNameString(const QString &name) { setValue(kProfessionTag, name); }
    [[nodiscard]] QString showFindJobProfessionNowNameAction() const { return value(kProfessionTag); }
    void exchangeFindJobPushDateNameActionWithNameString(const QString &name) { setValue(kPushDateTag, name); }
    [[nodiscard]] QString showFindJobPushDateNowNameAction() const { return value(kPushDateTag); }
    void exchangeFindJobChooseJobActionWithNameString(const QString &name) { setValue(kChooseJobTag, name); }
    [[nodiscard]] QString showFindJobPushJobNameAction() const { return value(kChooseJobTag); }

    // Puts an on switch in place of the row 189's arrow; its changes go to the delegate.
    void findJobRemueSwitchAction();
    void findJobRemueSwitchIfOnActionWithFlage(bool on);
    [[nodiscard]] QX_IndexPathSwitch *resumeSwitch() const;

private:
    void setMessageWithTitleArray(const QStringList &titles, const QStringList &values);
    void fieldViewTapAction(QX_FieldButton *row);
    void setValue(int tag, const QString &text);
    [[nodiscard]] QString value(int tag) const;

    WeakDelegate<QX_FindJobAllKindViewDelegate> delegate_;
};
