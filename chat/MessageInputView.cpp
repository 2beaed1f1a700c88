/*
 * Drives the input bar of a chat: typed text, emoji, the voice button and two panels that slide up
 * in place of the system keyboard. One state value rules the layout: 0 means no panel, 1 the emoji
 * panel, 2 the more panel; focus handlers and keyboard notices check it before they move the bar.
 * Text from Return or the emoji panel's send button and a finished recording are put into a
 * message model and handed to the send helper, whose callbacks inform the delegate. Moves of the
 * bar reach the delegate as its distance to the screen's bottom. showKeyWindow() must run before
 * the more panel can appear, as it is built without a parent.
 */
#include "chat/MessageInputView.h"

#include "chat/MessageInputViewAddMore.h"
#include "core/AppDelegate.h"
#include "core/QX_BaseViewController.h"
#include "im/QX_EMGroupDB.h"
#include "im/QX_MessageFormat.h"
#include "im/QX_MessageUtilModel.h"
#include "im/QX_SendMessageUtil.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/Images.h"
#include "platform/im/EMMessageBody.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NoticeView.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/Window.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>

namespace {

const QString kInputBarEmojiImage = QStringLiteral("sk (8)");
const QString kInputBarEmojiOpenImage = QStringLiteral("sk (10)");
const QString kInputBarVoiceImage = QStringLiteral("发语音");
const QString kInputBarTextImage = QStringLiteral("input");
const QString kInputBarMoreImage = QStringLiteral("type_select_btn_nor");
const QString kTextTooLong = QStringLiteral("消息太长，请分几条发送");

// Formats with six decimals: 36 becomes "36.000000". Receivers of the height callback get this
// text, not a number.
QString inputBarNumberText(double value) { return QString::asprintf("%f", value); }

}  // namespace

// ---- the text box ----------------------------------------------------------------------------------

MessageInputViewText::MessageInputViewText(QWidget *parent) : QTextEdit(parent) {
    setAcceptRichText(false);
    // Hidden bars still keep their range and value, which textChanged() uses to scroll to the end.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QTextEdit::WidgetWidth);
}

// Only the key is tested, not its modifiers, so Shift+Return sends as well. Pasted text does not
// pass this test and can bring line breaks in.
void MessageInputViewText::keyPressEvent(QKeyEvent *event) {
    // The Send key of the phone's keyboard: a typed line break sends and is never inserted.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        emit returnPressed();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void MessageInputViewText::focusInEvent(QFocusEvent *event) {
    // Emitted before the base class handles the event, so the bar can put its panels away and set
    // the cursor first.
    emit editingWillBegin();
    QTextEdit::focusInEvent(event);
}

void MessageInputViewText::focusOutEvent(QFocusEvent *event) {
    emit editingWillEnd();
    QTextEdit::focusOutEvent(event);
}

// ---- the bar -------------------------------------------------------------------------------------

MessageInputView *MessageInputView::shareMessageInputView(const QString &chatId, int chatKind,
                                                          const QVariantMap &dict, QWidget *parent) {
    // Each call builds a new bar; nothing is shared between calls. The Qt parent owns it, and with
    // a null parent the caller has to delete it.
    return new MessageInputView(chatId, chatKind, dict, parent);
}

// The order matters: buildParts() reads the width set by setGeometry() and the chat kind, and the
// keyboard observer uses the text box that buildParts() creates.
MessageInputView::MessageInputView(const QString &chatId, int chatKind, const QVariantMap &dict, QWidget *parent)
    : QWidget(parent) {
    judgementMessage_ = chatId;
    // The kind is given, never guessed from the id's length: circle ids and user ids may have
    // any length.
    circleChat_ = chatKind != 0;
    // Only one of the two ids is filled. getRecordVoicePath() tells the kinds apart by friendId_
    // being empty, so a single chat needs a non-empty id.
    if (circleChat_) {
        IMGroupId_ = chatId;
        groupNickName_ = dict.value(QStringLiteral("realName")).toString();
        groupImageUrl_ = dict.value(QStringLiteral("groupImage")).toString();
    } else {
        friendId_ = chatId;
    }
    const QSize screen = QX_BaseViewController::screenSize();
    setGeometry(0, screen.height() - kBarHeight, screen.width(), kBarHeight);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(0xf8, 0xf8, 0xf8));
    setPalette(palette);
    buildParts();
    NotificationCenter::defaultCenter().addObserver(
        this, QString::fromLatin1(Keyboard::kWillChangeFrameNotification),
        [this](const Notification &note) { keyboardChange(note.userInfo); });
}

MessageInputView::~MessageInputView() {
    // The panels live in the key window; they go with the bar.
    delete keboardViewEmoji_.data();
    // Deleting a null pointer does nothing, so a panel pointer that is already empty needs no test
    // here.
    delete keyboardViewAddMore_.data();
}

// Positions are worked out once from the width at this moment; a later resize does not lay the
// parts out again. With a width of 375 the text box spans 45 to 295, the emoji button 300 to 330
// and the more button 340 to 370.
void MessageInputView::buildParts() {
    const int w = width();
    auto *line = new QWidget(this);
    line->setObjectName(QStringLiteral("inputBarLine"));
    line->setGeometry(0, 0, w, 1);
    line->setStyleSheet(QStringLiteral("background-color: #d9d9d9;"));

    btnVoice_ = new QPushButton(this);
    btnVoice_->setObjectName(QStringLiteral("btnVoice"));
    btnVoice_->setGeometry(7, 9, 30, 30);
    btnVoice_->setFlat(true);
    setButtonImage(btnVoice_, kInputBarVoiceImage);
    connect(btnVoice_, &QPushButton::clicked, this, [this] { voiceButtonClicked(); });

    keyboardViewText_ = new MessageInputViewText(this);
    keyboardViewText_->setObjectName(QStringLiteral("keyboardViewText"));
    keyboardViewText_->setGeometry(45, 7, w - 125, kTextBoxHeight);
    keyboardViewText_->setStyleSheet(QStringLiteral(
        "QTextEdit { border: 1px solid #d3d3d3; border-radius: 4px; background: white; font-size: 16px; }"));
    connect(keyboardViewText_, &MessageInputViewText::returnPressed, this, [this] { sendTextStr(); });
    connect(keyboardViewText_, &MessageInputViewText::editingWillBegin, this, [this] { textBoxWillBeginEditing(); });
    connect(keyboardViewText_, &MessageInputViewText::editingWillEnd, this, [this] { textBoxWillEndEditing(); });
    connect(keyboardViewText_, &QTextEdit::textChanged, this, [this] { textChanged(); });

    btSendVoice_ = new QPushButton(QStringLiteral("按住说话"), this);
    btSendVoice_->setObjectName(QStringLiteral("btSendVoice"));
    // Takes exactly the text box's place, so showing and raising it covers the box, and hiding it
    // uncovers the box with its text unchanged.
    btSendVoice_->setGeometry(keyboardViewText_->geometry());
    btSendVoice_->setStyleSheet(QStringLiteral(
        "QPushButton { background: white; border: 1px solid #d3d3d3; border-radius: 5px; color: #555555; }"
        "QPushButton:pressed { background: #e6e6e6; }"));
    btSendVoice_->hide();
    // A click signal would not tell when the finger leaves the button or where it lets go, so
    // eventFilter() follows the raw mouse events.
    btSendVoice_->installEventFilter(this);

    btnEmoji_ = new QPushButton(this);
    btnEmoji_->setObjectName(QStringLiteral("btnEmoji"));
    btnEmoji_->setGeometry(w - 75, 10, 30, 30);
    btnEmoji_->setFlat(true);
    setButtonImage(btnEmoji_, kInputBarEmojiImage);
    connect(btnEmoji_, &QPushButton::clicked, this, [this] { emotionButtonClicked(); });

    btnAddMore_ = new QPushButton(this);
    btnAddMore_->setObjectName(QStringLiteral("btnAddMore"));
    btnAddMore_->setGeometry(w - 35, 10, 30, 30);
    btnAddMore_->setFlat(true);
    setButtonImage(btnAddMore_, kInputBarMoreImage);
    connect(btnAddMore_, &QPushButton::clicked, this, [this] { addMoreButtonClicked(); });

    // Both panels start with their top edge at the screen's height, just out of sight below it.
    const double h = screenHeight();
    keboardViewEmoji_ = new KeloEmojiKeyboardView(QRect(0, 0, w, kPanelHeight), this, false);
    keboardViewEmoji_->setDelegate(this);
    keboardViewEmoji_->move(0, qRound(h));
    // No parent is passed: showKeyWindow() puts this panel into the key window, and the destructor
    // deletes it.
    keyboardViewAddMore_ = new MessageInputViewAddMore(QRect(0, 0, w, kPanelHeight), !circleChat_);
    keyboardViewAddMore_->move(0, qRound(h));
}

// Changes the state and the emoji button's picture only. Sliding the panels and the bar is left to
// the caller.
void MessageInputView::setInputState(int state) {
    inputState_ = state;
    // The emoji button shows what a tap on it does: the keyboard's picture while the emoji panel
    // is open (the tap brings the keyboard back), the emoji's otherwise (the tap opens the panel),
    // whatever closed the panel (the text box tapped, the more panel, a close).
    setButtonImage(btnEmoji_, state == 1 ? kInputBarEmojiOpenImage : kInputBarEmojiImage);
}

// Compares with the member pointers, so a button has to be stored in its member before its first
// picture is set. The names are kept because a QIcon cannot tell which picture it came from; the
// more button's name is not recorded. The icon takes the button's size, so the geometry must be
// set earlier too.
void MessageInputView::setButtonImage(QPushButton *button, const QString &name) {
    if (button == btnEmoji_) {
        emojiImageName_ = name;
    } else if (button == btnVoice_) {
        voiceImageName_ = name;
    }
    const QPixmap image = Images::named(name);
    button->setIcon(QIcon(image));
    button->setIconSize(button->size());
}

double MessageInputView::screenHeight() const { return QX_BaseViewController::screenSize().height(); }

// Built at the first send and then reused for the life of the bar.
QX_SendMessageUtil *MessageInputView::sendUtil() {
    if (!sendUtil_) {
        sendUtil_ = std::make_unique<QX_SendMessageUtil>();
    }
    return sendUtil_.get();
}

// ---- showing and closing ---------------------------------------------------------------------------

void MessageInputView::showKeyWindow() {
    // The bar returns to its resting place at once, without animation, even when there is no key
    // window for the panels.
    move(0, qRound(screenHeight()) - kBarHeight);
    Window *window = Application::shared().keyWindow();
    if (!window) {
        return;
    }
    if (keboardViewEmoji_) {
        keboardViewEmoji_->showInKeyWindow();
    }
    if (keyboardViewAddMore_) {
        // setParent() hides a widget and resets its position, so the move, show and raise have to
        // follow it.
        if (keyboardViewAddMore_->parentWidget() != window) {
            keyboardViewAddMore_->setParent(window);
        }
        keyboardViewAddMore_->move(0, window->height());
        keyboardViewAddMore_->show();
        keyboardViewAddMore_->raise();
    }
}

// Closes whatever is open, in one of two ways. With a panel open, the text box has already lost
// focus, so the panels and the bar are slid down here. Otherwise clearing the focus is enough: it
// leads to textBoxWillEndEditing(), which lowers the bar. With neither a panel nor focus, nothing
// happens.
void MessageInputView::resignKeyboardFirstResponder() {
    if (inputState_ == 1 || inputState_ == 2) {
        // Called with a null string, and only when a panel is being closed, not when just the
        // keyboard goes.
        if (voicBtBlock_) {
            voicBtBlock_(QString());
        }
        const double h = screenHeight();
        if (keboardViewEmoji_) {
            keboardViewEmoji_->slideToY(h, kPanelSlideMs);
        }
        if (keyboardViewAddMore_) {
            ViewAnimation::animate(keyboardViewAddMore_, "pos", QPoint(0, qRound(h)), kPanelSlideMs);
        }
        moveBarToY(h - kBarHeight, kPanelSlideMs);
        setInputState(0);
        return;
    }
    if (keyboardViewText_ && keyboardViewText_->hasFocus()) {
        keyboardViewText_->clearFocus();
    }
}

// Each step of the slide changes the position and so raises moveEvent(), which lets the delegate
// follow the movement.
void MessageInputView::moveBarToY(double y, int durationMs) {
    ViewAnimation::animate(this, "pos", QPoint(0, qRound(y)), durationMs);
}

// ---- buttons -------------------------------------------------------------------------------------

void MessageInputView::voiceButtonClicked() {
    // Runs for both directions of the toggle, so neither a panel nor the keyboard stays up. Going
    // back to text does not give the box focus; the user has to tap it.
    resignKeyboardFirstResponder();
    // isHidden() reads the button's own flag. isVisible() would also be false while the bar itself
    // is not on screen.
    if (btSendVoice_->isHidden()) {
        btSendVoice_->show();
        btSendVoice_->raise();
        setButtonImage(btnVoice_, kInputBarTextImage);
    } else {
        setButtonImage(btnVoice_, kInputBarVoiceImage);
        btSendVoice_->hide();
    }
}

void MessageInputView::emotionButtonClicked() { switchPanel(1); }

void MessageInputView::addMoreButtonClicked() { switchPanel(2); }

// Opens the given panel (1 emoji, 2 more), or, if it is already open, closes it and returns to the
// keyboard. The other panel is sent below the screen either way, so switching straight from one to
// the other works in a single call. On a 667 high screen an opened panel ends at 667 −
// kPanelHeight and the bar sits kBarHeight above it.
void MessageInputView::switchPanel(int panelState) {
    // While the switch runs, the keyboard's height is recorded for the way back.
    const QString willShow = QString::fromLatin1(Keyboard::kWillShowNotification);
    // Lives only until the end of this method, so it catches notices posted while setFocus() runs.
    // If none comes, keyboardH_ keeps its earlier value.
    NotificationCenter::defaultCenter().addObserver(this, willShow,
                                                    [this](const Notification &note) {
                                                        const QRect end =
                                                            note.userInfo.value(QString::fromLatin1(Keyboard::kFrameEndUserInfoKey))
                                                                .toRect();
                                                        keyboardH_ = end.height();
                                                    });
    const double h = screenHeight();
    double targetY = h;
    if (inputState_ == panelState) {
        // The state must be 0 before the focus is set: setFocus() can reach
        // textBoxWillBeginEditing(), which would otherwise slide the panels itself, and
        // keyboardChange() ignores notices while a panel counts as open.
        setInputState(0);
        keyboardViewText_->setFocus(Qt::OtherFocusReason);
        // Read after setFocus(), so that a height recorded by the observer above is already in
        // use.
        viewY_ = inputBarNumberText(keyboardH_);
    } else {
        // Emoji go into the text box, so it must not stay covered by the hold-to-talk button. The
        // more panel leaves voice mode as it is.
        if (panelState == 1) {
            btSendVoice_->hide();
            setButtonImage(btnVoice_, kInputBarVoiceImage);
        }
        // Has to precede clearFocus(): losing focus with state 0 makes textBoxWillEndEditing()
        // send the bar down while it should rise with the panel.
        setInputState(panelState);
        keyboardViewText_->clearFocus();
        viewY_ = inputBarNumberText(kPanelHeight);
        targetY = h - kPanelHeight;
    }
    QWidget *shown = panelState == 1 ? static_cast<QWidget *>(keboardViewEmoji_.data())
                                     : static_cast<QWidget *>(keyboardViewAddMore_.data());
    QWidget *other = panelState == 1 ? static_cast<QWidget *>(keyboardViewAddMore_.data())
                                     : static_cast<QWidget *>(keboardViewEmoji_.data());
    if (shown) {
        shown->raise();
        ViewAnimation::animate(shown, "pos", QPoint(0, qRound(targetY)), kPanelSlideMs);
    }
    if (other) {
        ViewAnimation::animate(other, "pos", QPoint(0, qRound(h)), kPanelSlideMs);
    }
    // False on the way back to the keyboard, where targetY equals h. The bar is then moved by
    // keyboardChange(), once the keyboard tells its frame.
    const bool moved = std::abs(targetY - h) > 0.1;
    if (moved) {
        moveBarToY(targetY - kBarHeight, kPanelSlideMs);
    }
    // Opening either panel reports kPanelHeight. On the way back to the keyboard only the more
    // panel reports, with the keyboard's height.
    if (msgViewHBlock_ && (moved || panelState == 2)) {
        msgViewHBlock_(viewY_);
    }
    NotificationCenter::defaultCenter().removeObserver(this, willShow);
}

// ---- the system keyboard and the text box ----------------------------------------------------------

void MessageInputView::keyboardChange(const QVariantMap &userInfo) {
    // An open panel fixes the bar's place, and a keyboard raised for some other field is no
    // concern of the bar.
    if (inputState_ != 0 || !keyboardViewText_ || !keyboardViewText_->hasFocus()) {
        return;
    }
    const QRect end = userInfo.value(QString::fromLatin1(Keyboard::kFrameEndUserInfoKey)).toRect();
    const double seconds = userInfo.value(QString::fromLatin1(Keyboard::kAnimationDurationUserInfoKey)).toDouble();
    const double h = screenHeight();
    double y = end.top() - kBarHeight;
    // A keyboard whose top is at the screen's bottom is going away. A missing frame gives an empty
    // rectangle with top 0, which would put the bar above the screen without this case.
    if (std::abs(end.top() - h) <= 0.1 || end.isEmpty()) {
        y = h - kBarHeight;
    }
    // The notice gives seconds, the animation takes milliseconds: 0.25 becomes 250.
    moveBarToY(y, qRound(seconds * 1000));
}

void MessageInputView::textBoxWillBeginEditing() {
    // Reached with a panel open when the user taps the text box. The panels go down here, while
    // the bar waits for keyboardChange(), which accepts the notice only because the state is 0 by
    // then.
    if (inputState_ != 0) {
        setInputState(0);
        const double h = screenHeight();
        if (keboardViewEmoji_) {
            keboardViewEmoji_->slideToY(h, kPanelSlideMs);
        }
        if (keyboardViewAddMore_) {
            ViewAnimation::animate(keyboardViewAddMore_, "pos", QPoint(0, qRound(h)), kPanelSlideMs);
        }
    }
    keyboardViewText_->moveCursor(QTextCursor::End);
}

void MessageInputView::textBoxWillEndEditing() {
    // In another state switchPanel() has taken the focus away and is placing the bar itself.
    if (inputState_ == 0) {
        moveBarToY(screenHeight() - kBarHeight, kPanelSlideMs);
    }
}

void MessageInputView::textChanged() {
    // The box keeps its 36 points: the end of the text stays in sight.
    if (QScrollBar *bar = keyboardViewText_->verticalScrollBar()) {
        bar->setValue(bar->maximum());
    }
}

void MessageInputView::mousePressEvent(QMouseEvent *event) {
    // Presses that the buttons and the text box take do not arrive here, so this answers a tap on
    // the bar's free area: the focus goes, and the bar sinks through textBoxWillEndEditing().
    if (keyboardViewText_ && keyboardViewText_->hasFocus()) {
        keyboardViewText_->clearFocus();
    }
    QWidget::mousePressEvent(event);
}

// Created at the first use and kept, so the press, the drags and the release of one recording
// reach the same object.
QX_RecordVoice *MessageInputView::recordVoice() {
    if (!recordVoice_) {
        recordVoice_ = new QX_RecordVoice(this);
        recordVoice_->setDelegate(this);
    }
    return recordVoice_;
}

// Turns press, drag and release on the hold-to-talk button into calls on the recorder. The events
// are passed on rather than swallowed, so the button still shows its pressed look.
bool MessageInputView::eventFilter(QObject *watched, QEvent *event) {
    if (watched == btSendVoice_) {
        // Only the mouse events below are QMouseEvents; the button sees every other kind too.
        const auto position = [event] { return static_cast<QMouseEvent *>(event)->position().toPoint(); };
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            holdInside_ = true;
            recordVoice()->QX_didStartRecordingVoiceAction();
            break;
        case QEvent::MouseMove: {
            const bool inside = btSendVoice_->rect().contains(position());
            // Reports crossings of the edge only: moves seen as inside, outside, outside, inside
            // give one outside call and one inside call.
            if (inside != holdInside_) {
                holdInside_ = inside;
                if (inside) {
                    recordVoice()->QX_didDragInsideAction();
                } else {
                    recordVoice()->QX_didDragOutsideAction();
                }
            }
            break;
        }
        case QEvent::MouseButtonRelease:
            // The place of the release alone decides: inside finishes the recording, outside
            // cancels it, whatever the last drag reported. Qt keeps sending the mouse events to
            // the pressed button, so a release outside it still arrives.
            if (btSendVoice_->rect().contains(position())) {
                recordVoice()->QX_didFinishRecoingVoiceAction();
            } else {
                recordVoice()->QX_didCancelRecordingVoiceAction();
            }
            break;
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void MessageInputView::moveEvent(QMoveEvent *event) {
    QWidget::moveEvent(event);
    reportHeightChange();
}

void MessageInputView::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    reportHeightChange();
}

void MessageInputView::reportHeightChange() {
    // Measured from the bar's top edge: kBarHeight at rest, kPanelHeight + kBarHeight above an
    // open panel.
    const double distance = screenHeight() - y();
    if (std::abs(distance - lastHeightToBottom_) > 0.1) {
        // Stored even without a delegate, so one set later hears of the next change, not of the
        // present distance.
        lastHeightToBottom_ = distance;
        if (MessageInputViewDelegate *target = delegate_.get()) {
            target->messageInputViewHeightToBottomChenged(this, distance);
        }
    }
}

// ---- sending -------------------------------------------------------------------------------------

QString MessageInputView::circleNickName(bool emptyDisplayNameCounts) const {
    // Takes the circle's own nickname first, then the account's name, then the account found for
    // the user id. The flag matters for a name that is empty but not null: with true it is
    // returned as the empty text, with false the account is used. Without a session the result may
    // be empty.
    AppDelegate *session = AppDelegate::shared();
    QString nickName = groupNickName_;
    if (nickName.isEmpty() && session) {
        const bool hasName = emptyDisplayNameCounts ? !session->myName.isNull() : !session->myName.isEmpty();
        nickName = hasName ? session->myName
                           : QX_MessageFormat::accountForUserId(session->idUser);
    }
    return nickName;
}

void MessageInputView::sendTextStr() {
    const QString text = keyboardViewText_->toPlainText();
    // Only a wholly empty text is dropped; spaces alone are sent.
    if (text.isEmpty()) {
        return;
    }
    // The server may not carry a longer text; the text stays in the field to be shortened.
    if (text.size() > EMTextMessageBody::kMaxLength) {
        // size() counts UTF-16 units, so a single emoji often counts as two or more. A text of
        // exactly kMaxLength units still passes.
        NoticeView::showText(window(), kTextTooLong, 2.0);
        return;
    }
    QX_MessageUtilModel model = QX_MessageUtilModel::init();
    qint64 chatType = 0;
    if (circleChat_) {
        const QX_EMGroupEntity circle = QX_EMGroupDB::defaultEMGroupDB()->getOnegroupListModelWithEasemobGroupId(IMGroupId_);
        AppDelegate *session = AppDelegate::shared();
        // The emptiness test keeps a circle with no owner id from matching a user id that is empty
        // as well. Only the owner's messages carry the circle's groupName; the others get a null
        // string.
        const bool owner = session && !circle.oldUserId.isEmpty() && circle.oldUserId == session->idUser;
        QString nickName = circleNickName(true);
        // The name in the circle's stored record wins over the one worked out above.
        if (!circle.realName.isEmpty()) {
            nickName = circle.realName;
        }
        model.setCircleMessageExtionWithIMGropId(IMGroupId_, nickName, circle.groupImage,
                                                 owner ? circle.groupName : QString());
        chatType = 1;
    } else {
        model.setSingleMessageExtionWithFriendId(friendId_);
    }
    model.text = text;
    // The callbacks may run after the bar has been deleted, so they hold a guarded pointer that
    // turns null instead of this.
    QPointer<MessageInputView> self(this);
    sendUtil()->sendMessageWithChatType(
        chatType, 0, model,
        [self](const QVariantMap &, const EMMessagePtr &) {
            if (self && self->delegate_) {
                self->delegate_->sendMessageAndRefreshTableView();
            }
        },
        [self](const QVariantMap &, const EMMessagePtr &) {
            if (self && self->delegate_) {
                self->delegate_->sendMessageAndRefreshTableView();
            }
        },
        [self](const QVariantMap &ext, const EMMessagePtr &message) {
            if (!self) {
                return;
            }
            if (self->delegate_) {
                AppDelegate *session = AppDelegate::shared();
                self->delegate_->messageInputViewSendMsg(self, message, session ? session->idUser : QString(), ext);
            }
            // Tested again because the delegate's call just above may have closed the chat and
            // deleted the bar. The text is cleared only in this callback and stays in the field
            // until then.
            if (self && self->keyboardViewText_) {
                self->keyboardViewText_->clear();
            }
        });
}

// Sends a recording the way sendTextStr() sends text, with kind 2 instead of 0 and the file's
// path, name and duration in the model. The text box is left alone, so a half-written message
// survives.
void MessageInputView::getRecordVoicePath(const QString &path, const QString &displayName, qint64 duration) {
    QX_MessageUtilModel model = QX_MessageUtilModel::init();
    model.loaclPath = path;
    model.displayName = displayName;
    model.duration = duration;
    qint64 chatType = 0;
    if (!friendId_.isEmpty()) {
        model.setSingleMessageExtionWithFriendId(friendId_);
    } else {
        const QX_EMGroupEntity circle = QX_EMGroupDB::defaultEMGroupDB()->getOnegroupListModelWithEasemobGroupId(IMGroupId_);
        AppDelegate *session = AppDelegate::shared();
        const bool owner = session && !circle.oldUserId.isEmpty() && circle.oldUserId == session->idUser;
        // Unlike for text, an empty account name does not count here and gives way to the account.
        QString nickName = circleNickName(false);
        if (!circle.realName.isEmpty()) {
            nickName = circle.realName;
        }
        model.setCircleMessageExtionWithIMGropId(IMGroupId_, nickName, circle.groupImage,
                                                 owner ? circle.groupName : QString());
        chatType = 1;
    }
    QPointer<MessageInputView> self(this);
    // One function serves both of the first two callbacks, since each just asks the delegate to
    // refresh.
    auto refresh = [self](const QVariantMap &, const EMMessagePtr &) {
        if (self && self->delegate_) {
            self->delegate_->sendMessageAndRefreshTableView();
        }
    };
    sendUtil()->sendMessageWithChatType(chatType, 2, model, refresh, refresh,
                                        [self](const QVariantMap &ext, const EMMessagePtr &message) {
                                            if (self && self->delegate_) {
                                                AppDelegate *session = AppDelegate::shared();
                                                self->delegate_->messageInputViewSendMsg(
                                                    self, message, session ? session->idUser : QString(), ext);
                                            }
                                        });
}

// ---- the emoji keyboard ----------------------------------------------------------------------------

QPixmap MessageInputView::emojiKeyboardViewImageForSelectedCategory(KeloEmojiKeyboardView *, int category) {
    // Only category 0 has a picture, and it is the same one whether selected or not; other
    // categories get a null pixmap.
    return category == 0 ? Images::named(QStringLiteral("keyboard_emotion_emoji.png")) : QPixmap();
}

QPixmap MessageInputView::emojiKeyboardViewImageForNonSelectedCategory(KeloEmojiKeyboardView *, int category) {
    return category == 0 ? Images::named(QStringLiteral("keyboard_emotion_emoji.png")) : QPixmap();
}

QPixmap MessageInputView::backSpaceButtonImageForEmojiKeyboardView(KeloEmojiKeyboardView *) {
    return Images::named(QStringLiteral("keyboard_emotion_delete"));
}

void MessageInputView::emojiKeyBoardView(KeloEmojiKeyboardView *, const QString &emoji) {
    // textCursor() returns a copy, so the edit is made on it and setTextCursor() brings the new
    // position back to the box. A selection is replaced by the emoji.
    QTextCursor cursor = keyboardViewText_->textCursor();
    cursor.insertText(emoji);
    keyboardViewText_->setTextCursor(cursor);
    // setTextCursor() scrolls to the cursor, which may be in the middle of the text, so the box is
    // scrolled to the end once more.
    textChanged();
}

void MessageInputView::emojiKeyBoardViewDidPressBackSpace(KeloEmojiKeyboardView *) {
    QTextCursor cursor = keyboardViewText_->textCursor();
    if (cursor.hasSelection()) {
        cursor.removeSelectedText();
    } else {
        // One character: a surrogate pair or a combined emoji counts as one.
        cursor.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor);
        // At the start of the text the cursor cannot move back, nothing gets selected, and this
        // removes nothing.
        cursor.removeSelectedText();
    }
    keyboardViewText_->setTextCursor(cursor);
}

// Takes the same path as Return, length limit included, and leaves the panel open for more emoji.
void MessageInputView::emojiKeyBoardViewDidPressSendButton(KeloEmojiKeyboardView *) { sendTextStr(); }
