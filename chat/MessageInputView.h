#pragma once

#include "chat/KeloEmojiKeyboardView.h"
#include "chat/QX_RecordVoice.h"
#include "platform/im/EMMessage.h"
#include "platform/ui/WeakDelegate.h"

#include <QPointer>
#include <QTextEdit>
#include <QVariantMap>
#include <QWidget>
#include <functional>
#include <memory>

class MessageInputView;
class MessageInputViewAddMore;
class QPushButton;
class QX_SendMessageUtil;

// The chat screen's side of the input bar. Every call is optional.
class MessageInputViewDelegate {
public:
    virtual ~MessageInputViewDelegate() = default;
    // A send was handed to the messaging client (the message is pending).
    virtual void messageInputViewSendMsg(MessageInputView *bar, const EMMessagePtr &message, const QString &userId,
                                         const QVariantMap &ext) {
        Q_UNUSED(bar) Q_UNUSED(message) Q_UNUSED(userId) Q_UNUSED(ext)
    }
    // A send succeeded or failed.
    virtual void sendMessageAndRefreshTableView() {}
    // The distance from the bar's top to the bottom of the screen changed.
    virtual void messageInputViewHeightToBottomChenged(MessageInputView *bar, double height) {
        Q_UNUSED(bar) Q_UNUSED(height)
    }
};

// The one-box text input of the bar: it never grows, long texts scroll inside it; a typed line
// break sends instead of being inserted, a pasted one is kept.
class MessageInputViewText final : public QTextEdit {
    Q_OBJECT
public:
    explicit MessageInputViewText(QWidget *parent = nullptr);

signals:
    void returnPressed();
    void editingWillBegin();
    void editingWillEnd();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
};

// The input bar at the bottom of a chat (50 points high): voice switch, text box, emoji and more
// buttons. It sends texts and voice messages itself, bound to the chat it was made for; the emoji
// keyboard and the more panel wait in the key window below the screen and slide up in place of
// the system keyboard. inputState: 0 keyboard or nothing open, 1 emoji panel, 2 more panel.
class MessageInputView final : public QWidget,
                               public KeloEmojiKeyboardViewDataSource,
                               public KeloEmojiKeyboardViewDelegate,
                               public QX_RecordVoiceDelegate {
    Q_OBJECT
public:
    static constexpr int kBarHeight = 50;
    static constexpr int kPanelHeight = 216;
    static constexpr int kTextBoxHeight = 36;
    static constexpr int kPanelSlideMs = 250;
    static constexpr int kMoreFirstSlideMs = 200;

    // A new bar at the bottom of the screen. The chat kind is given by the caller (0 single chat
    // with a friend's user id, 1 circle chat with the circle's messaging group id); `dict` may
    // carry the sender's circle nickname ("realName") and the circle icon ("groupImage").
    [[nodiscard]] static MessageInputView *shareMessageInputView(const QString &chatId, int chatKind,
                                                                 const QVariantMap &dict = {},
                                                                 QWidget *parent = nullptr);
    ~MessageInputView() override;

    void setDelegate(MessageInputViewDelegate *delegate) { delegate_ = delegate; }
    [[nodiscard]] MessageInputViewDelegate *delegate() const { return delegate_.get(); }
    void setVoicBtBlock(std::function<void(const QString &)> block) { voicBtBlock_ = std::move(block); }
    void addMsgViewHBlock(std::function<void(const QString &)> block) { msgViewHBlock_ = std::move(block); }

    // Puts the bar at the bottom and the two panels into the key window, below the screen.
    void showKeyWindow();
    // Closes whatever is open: a panel slides down (the list is restored), or the keyboard goes.
    void resignKeyboardFirstResponder();
    [[nodiscard]] MessageInputViewAddMore *keyboardViewAddMore() const { return keyboardViewAddMore_; }
    [[nodiscard]] KeloEmojiKeyboardView *keboardViewEmoji() const { return keboardViewEmoji_; }
    [[nodiscard]] MessageInputViewText *keyboardViewText() const { return keyboardViewText_; }
    [[nodiscard]] QPushButton *btnVoice() const { return btnVoice_; }
    [[nodiscard]] QPushButton *btnEmoji() const { return btnEmoji_; }
    [[nodiscard]] QPushButton *btnAddMore() const { return btnAddMore_; }
    [[nodiscard]] QPushButton *btSendVoice() const { return btSendVoice_; }

    [[nodiscard]] int inputState() const { return inputState_; }
    [[nodiscard]] QString viewY() const { return viewY_; }
    [[nodiscard]] double keyboardH() const { return keyboardH_; }
    [[nodiscard]] bool isCircleChat() const { return circleChat_; }
    [[nodiscard]] QString friendId() const { return friendId_; }
    [[nodiscard]] QString IMGroupId() const { return IMGroupId_; }
    [[nodiscard]] QString emojiImageName() const { return emojiImageName_; }
    [[nodiscard]] QString voiceImageName() const { return voiceImageName_; }

    // User actions.
    void voiceButtonClicked();
    void emotionButtonClicked();
    void addMoreButtonClicked();
    void sendTextStr();
    // A finished voice recording (AMR file, display name, whole seconds).
    void getRecordVoicePath(const QString &path, const QString &displayName, qint64 duration) override;
    [[nodiscard]] QX_RecordVoice *recordVoice();

    // KeloEmojiKeyboardViewDataSource / KeloEmojiKeyboardViewDelegate
    QPixmap emojiKeyboardViewImageForSelectedCategory(KeloEmojiKeyboardView *keyboard, int category) override;
    QPixmap emojiKeyboardViewImageForNonSelectedCategory(KeloEmojiKeyboardView *keyboard, int category) override;
    QPixmap backSpaceButtonImageForEmojiKeyboardView(KeloEmojiKeyboardView *keyboard) override;
    void emojiKeyBoardView(KeloEmojiKeyboardView *keyboard, const QString &emoji) override;
    void emojiKeyBoardViewDidPressBackSpace(KeloEmojiKeyboardView *keyboard) override;
    void emojiKeyBoardViewDidPressSendButton(KeloEmojiKeyboardView *keyboard) override;

protected:
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    MessageInputView(const QString &chatId, int chatKind, const QVariantMap &dict, QWidget *parent);
    void buildParts();
    void switchPanel(int panelState);
    // inputState and the emoji button's picture with it.
    void setInputState(int state);
    void keyboardChange(const QVariantMap &userInfo);
    void textBoxWillBeginEditing();
    void textBoxWillEndEditing();
    void textChanged();
    void setButtonImage(QPushButton *button, const QString &name);
    void moveBarToY(double y, int durationMs);
    void reportHeightChange();
    [[nodiscard]] double screenHeight() const;
    [[nodiscard]] QX_SendMessageUtil *sendUtil();
    [[nodiscard]] QString circleNickName(bool emptyDisplayNameCounts) const;

    QString judgementMessage_;
    QString friendId_;
    QString IMGroupId_;
    QString groupNickName_;
    QString groupImageUrl_;
    bool circleChat_ = false;
    int inputState_ = 0;
    double keyboardH_ = 0;
    QString viewY_;
    QString emojiImageName_;
    QString voiceImageName_;
    double lastHeightToBottom_ = -1;
    QPointer<QPushButton> btnVoice_;
    QPointer<QPushButton> btnEmoji_;
    QPointer<QPushButton> btnAddMore_;
    QPointer<QPushButton> btSendVoice_;
    QPointer<MessageInputViewText> keyboardViewText_;
    QPointer<KeloEmojiKeyboardView> keboardViewEmoji_;
    QPointer<MessageInputViewAddMore> keyboardViewAddMore_;
    WeakDelegate<MessageInputViewDelegate> delegate_;
    std::function<void(const QString &)> voicBtBlock_;
    std::function<void(const QString &)> msgViewHBlock_;
    std::unique_ptr<QX_SendMessageUtil> sendUtil_;
    QPointer<QX_RecordVoice> recordVoice_;
    bool holdInside_ = false;
};
