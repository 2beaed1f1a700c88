#pragma once

#include "platform/im/EMMessage.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

class QX_EMFriendNoticeView;
class QX_MessageSender;

// The hub's new-message notices. In the foreground a banner "<name>:发来一条新消息", at most one
// every 3 seconds and never for the conversation open on screen; in the background a system
// notification with the sound "messagemusic.mp3". Nothing for a message older than the login
// (to the minute), nothing when the user turned notices off, nothing for a friend or a circle
// that is silenced ("disturb" other than "0").
//
// Two notification forms, as the platform's version chooses: below 10 the session's one reused
// local notification (the 3-second gate moves with every notice, open conversation or not);
// from 10 on a notification request per notice (the gate moves only when a banner was made).
class QX_EMMessageNotice final : public QObject {
    Q_OBJECT
public:
    static const QString kSoundName;    // "messagemusic.mp3"
    static const QString kNoticeText;   // "发来一条新消息"
    static constexpr qint64 kGateMs = 3000;

    explicit QX_EMMessageNotice(QObject *parent = nullptr);
    ~QX_EMMessageNotice() override;

    // The gate for a message the incoming road took in, with its sender as the road read it.
    void friendMessageNoticeWithString(const QX_MessageSender &sender, const EMMessagePtr &message);
    void pushMessageWithRangWithMessarray(const QVariantMap &ext, const QString &senderUserId,
                                          const EMMessagePtr &message);
    // `text`: the sender's name as the notice shows it; empty: as QX_MessageSender names the
    // message's sender.
    void showNotificationWithMessage(const EMMessagePtr &message, const QString &text, const QVariantMap &ext,
                                     const QString &friendId);
    void showIosTenNotificationWithMessage(const EMMessagePtr &message, const QString &text,
                                           const QVariantMap &ext, const QString &friendId);
    [[nodiscard]] QX_EMFriendNoticeView *friendMview();

    // The login time of the "MM-dd HH:mm" text: the latest such minute not after `now`.
    [[nodiscard]] static QDateTime loginTimeFromText(const QString &logInDate, const QDateTime &now);
    // True when the message was sent in a minute before the login.
    [[nodiscard]] static bool isBeforeLogin(const EMMessagePtr &message, const QString &logInDate);
    // The name a notice shows for the sender: as every place names them (QX_MessageSender::name).
    [[nodiscard]] static QString noticeName(const QX_MessageSender &sender);

private:
    enum class Form { LocalNotification, NotificationRequest };
    // The platform's form for this version, with the sender's name (empty: from the message).
    void notifyInForm(const EMMessagePtr &message, const QString &friendId, const QString &name);
    void notify(Form form, const EMMessagePtr &message, const QString &friendId, const QString &senderName);
    // Replaces the banner with one showing `text` (shown only in the foreground).
    void showBanner(const QString &text);

    QPointer<QX_EMFriendNoticeView> friendMview_;
};
