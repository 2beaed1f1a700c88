#pragma once

#include "platform/ui/WeakDelegate.h"

#include <QWidget>

class QPushButton;

// Told which of the two buttons of an action block was pressed.
class QX_EMSADButtonViewDelegate {
public:
    virtual ~QX_EMSADButtonViewDelegate() = default;
    virtual void sendFriendMessageAction() = 0;
    virtual void deleteFriendAction() = 0;
};

// The action block at the bottom of the person and circle screens: two wide buttons, one above
// the other, titled by the kind of person or circle shown. The block only reports the press.
//
// Person view types: 0 friend, 1 not a friend, 2 friend seen in a circle or class, 3 non-friend
// seen there, 4 black-listed. Circle view types (setGroupButtonTitleAndFrameWithGroupViewType):
// 0 owner, 1 member, 2 owner of an event circle, 3 member of one, 4 not a member.
class QX_EMSADButtonView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDeleteButtonTag = 1004;

    // Owners give the full screen width and a height of 130.
    QX_EMSADButtonView(const QRect &frame, int personViewType, QWidget *parent = nullptr);

    // Re-labels a block made for person type 0 for a circle screen (frames are kept).
    void setGroupButtonTitleAndFrameWithGroupViewType(int groupViewType);

    [[nodiscard]] QPushButton *dispatchBtn() const { return dispatchBtn_; }
    [[nodiscard]] QPushButton *deleteBtn() const { return deleteBtn_; }

    void setDelegate(QX_EMSADButtonViewDelegate *delegate) { delegate_ = delegate; }
    [[nodiscard]] QX_EMSADButtonViewDelegate *delegate() const { return delegate_.get(); }

private:
    void layoutSubviewWithViewType(int viewType);

    QPushButton *dispatchBtn_ = nullptr;
    QPushButton *deleteBtn_ = nullptr;
    WeakDelegate<QX_EMSADButtonViewDelegate> delegate_;
};
