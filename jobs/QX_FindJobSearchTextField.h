#pragma once

#include "platform/ui/WeakDelegate.h"

#include <QLineEdit>

class QX_FindJobSearchTextField;

class QX_FindJobSearchTextFieldDelegate {
public:
    virtual ~QX_FindJobSearchTextFieldDelegate() = default;
    // The keyboard's search key was pressed; the keyboard is already closed.
    virtual void findJobSTFShouldReturn(QX_FindJobSearchTextField *field) { Q_UNUSED(field) }
};

// The keyword field of the job search home: a magnifier at the left, a clear button while
// editing, a blue line along its bottom, and the search key on the keyboard.
class QX_FindJobSearchTextField final : public QLineEdit {
    Q_OBJECT
public:
    QX_FindJobSearchTextField(const QRect &frame, const QString &placeholder, QWidget *parent = nullptr);

    void setTextDelegate(QX_FindJobSearchTextFieldDelegate *delegate) { textDelegate_ = delegate; }
    // Closes the keyboard.
    void resignFirstResponderBySelf();

private:
    void setMessageWithPlaceHolder(const QString &placeholder);

    WeakDelegate<QX_FindJobSearchTextFieldDelegate> textDelegate_;
};
