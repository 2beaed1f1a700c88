#pragma once

#include "platform/ui/WeakDelegate.h"
#include "uikit/QX_IndexPathSwitch.h"

#include <QAbstractButton>
#include <QString>

class ImageView;
class QLabel;
class QX_EMBSwitchView;

// The on/off switch of a settings row; owners tell their switches apart by the tag.
class QX_EMBSwitch final : public QX_IndexPathSwitch {
    Q_OBJECT
public:
    using QX_IndexPathSwitch::QX_IndexPathSwitch;
    [[nodiscard]] int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

private:
    int tag_ = 0;
};

// Receives a row's switch changes and taps. Both are optional: the defaults do nothing.
class QX_EMBSwitchViewDelegate {
public:
    virtual ~QX_EMBSwitchViewDelegate() = default;
    virtual void _switchsAction(QX_EMBSwitch *switchs) { Q_UNUSED(switchs) }
    virtual void _buttonTapAction(QX_EMBSwitchView *row) { Q_UNUSED(row) }
};

// A labelled settings row: screen-wide, 50 points high, white, with the title on the left and,
// as its owner chooses, a switch, a text or a disclosure arrow on the right.
//
// The row starts disabled: it ignores taps until its owner enables it (setRowEnabled), while its
// switch always takes touches. A tap on the row reaches the delegate only while the switch is
// hidden; a change of the switch reaches it as _switchsAction.
class QX_EMBSwitchView final : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 50;

    // Only the frame's origin counts: the row is as wide as the screen and 50 points high.
    QX_EMBSwitchView(const QRect &frame, const QString &title, QWidget *parent = nullptr);

    [[nodiscard]] QLabel *titleLabels() const { return titleLabels_; }
    [[nodiscard]] QLabel *rightLabel() const { return rightLabel_; }
    [[nodiscard]] ImageView *rightView() const { return rightView_; }
    [[nodiscard]] QX_EMBSwitch *switchs() const { return switchs_; }

    void setDelegate(QX_EMBSwitchViewDelegate *delegate) { delegate_ = delegate; }
    [[nodiscard]] QX_EMBSwitchViewDelegate *delegate() const { return delegate_.get(); }

    [[nodiscard]] int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    [[nodiscard]] bool isRowEnabled() const { return rowEnabled_; }
    void setRowEnabled(bool enabled) { rowEnabled_ = enabled; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void rowTapped();

    QLabel *titleLabels_ = nullptr;
    QLabel *rightLabel_ = nullptr;
    ImageView *rightView_ = nullptr;
    QX_EMBSwitch *switchs_ = nullptr;
    WeakDelegate<QX_EMBSwitchViewDelegate> delegate_;
    int tag_ = 0;
    bool rowEnabled_ = false;
};
