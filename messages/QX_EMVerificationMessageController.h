#pragma once

#include "core/QX_BaseViewController.h"

#include <QString>
#include <QWidget>
#include <memory>

class QLineEdit;
class QX_EMSettingServers;

// The text field of the verification screen.
class QX_EMVerificationMessageView final : public QWidget {
    Q_OBJECT
public:
    explicit QX_EMVerificationMessageView(const QRect &frame, QWidget *parent = nullptr);

    [[nodiscard]] QLineEdit *textField() const { return textField_; }
    [[nodiscard]] QString currentText() const;
    void resignFirstResponders();

private:
    QLineEdit *textField_ = nullptr;
};

// Asks for the text that goes with a request to join a circle (type 1) or an invitation of
// friends into a circle (type 2), sends it and goes back.
//
// The text travels as one URL component whatever it holds ("&" and "=" included). A failed
// send enables "发送" again so the user can retry.
class QX_EMVerificationMessageController final : public QX_BaseViewController {
    Q_OBJECT
public:
    // initWithEMVerificationMessageVCType
    explicit QX_EMVerificationMessageController(int vcTypes, QWidget *parent = nullptr);
    ~QX_EMVerificationMessageController() override;

    [[nodiscard]] int vcTypes() const { return vcTypes_; }
    // Type 2: one user id, or several joined by ",".
    void setFriendId(const QString &friendId) { friendId_ = friendId; }
    [[nodiscard]] QString friendId() const { return friendId_; }
    void setGroupId(const QString &groupId) { groupId_ = groupId; }
    [[nodiscard]] QString groupId() const { return groupId_; }
    // Reached from the address book that the circle member grid opened: a sent invitation goes
    // back past the address book to the grid.
    void setGroupAsk(bool groupAsk) { groupAsk_ = groupAsk; }
    [[nodiscard]] bool groupAsk() const { return groupAsk_; }

    [[nodiscard]] QX_EMVerificationMessageView *verificationView() const { return verificationView_; }
    // The request URL for the screen's type, or an empty text for another type.
    [[nodiscard]] QString requestUrl(const QString &text) const;

    void configureNavigation() override;
    void layoutSubviews() override;

private:
    void sendButtonAction();
    void returnAfterSending();

    int vcTypes_ = 0;
    QString friendId_;
    QString groupId_;
    bool groupAsk_ = false;
    QX_EMVerificationMessageView *verificationView_ = nullptr;
    std::unique_ptr<QX_EMSettingServers> dataServers_;
};
