#pragma once

#include "platform/ui/WeakDelegate.h"

#include <QStringList>
#include <QWidget>

class QX_ImageButton;

// Told about taps on the icons of the job search home.
class QX_FindJobAllImageLViewDelegate {
public:
    virtual ~QX_FindJobAllImageLViewDelegate() = default;
    virtual void findJobMyNoticeButton(QX_ImageButton *button) { Q_UNUSED(button) }        // 156
    virtual void findJobApplyListButton(QX_ImageButton *button) { Q_UNUSED(button) }       // 157
    virtual void findJobCollectionListButton(QX_ImageButton *button) { Q_UNUSED(button) }  // 158
    virtual void findJobShirldListButton(QX_ImageButton *button) { Q_UNUSED(button) }      // 159
};

// A row of icons with their titles under them, a quarter of the width each, tagged 156, 157, …
class QX_FindJobAllImageLView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFirstTag = 156;

    QX_FindJobAllImageLView(const QRect &frame, const QStringList &images, const QStringList &titles,
                            QWidget *parent = nullptr);

    void setDelegate(QX_FindJobAllImageLViewDelegate *delegate) { delegate_ = delegate; }
    [[nodiscard]] QX_ImageButton *buttonWithTag(int tag) const;

private:
    void setMessageWithArray(const QStringList &images, const QStringList &titles);
    void buttonAction(QX_ImageButton *button);

    WeakDelegate<QX_FindJobAllImageLViewDelegate> delegate_;
};
