/*
 * Decides whether a message deserves a notice and shows it as a banner, a desktop notice or a
 * system notification. The two entry points for incoming messages pick the form by platform
 * version, and both forms end in notify(), which drops messages older than the login, applies the
 * time gate and, in the background, schedules the system notification. The gate's time, the open
 * conversation and the background flag live in the shared AppDelegate, so they outlast a single
 * notice object.
 */
#include "im/QX_EMMessageNotice.h"

#include "core/AppDelegate.h"
#include "core/QX_BaseViewController.h"
#include "im/QX_ChatMessageHelper.h"
#include "im/QX_EMFriendNoticeView.h"
#include "im/QX_EMGroupDB.h"
#include "im/QX_EMUserBookDB.h"
#include "im/QX_IMStoreSupport.h"
#include "im/QX_MessageFormat.h"
#include "im/QX_MessageSender.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/TextNumber.h"
#include "platform/notify/UserNotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "uikit/TextDirection.h"

#include <QLabel>
#include <QRegularExpression>
#include <QTimeZone>

namespace {

using QX_IMStoreSupport::hasText;

// The login text has no seconds, so a time compared with it has to lose them too: 10:15:42 becomes
// 10:15:00, in local time.
QDateTime noticeMinute(const QDateTime &time) {
    QDateTime minute = time.toLocalTime();
    minute.setTime(QTime(minute.time().hour(), minute.time().minute()));
    return minute;
}

}  // namespace

const QString QX_EMMessageNotice::kSoundName = QStringLiteral("messagemusic.mp3");
const QString QX_EMMessageNotice::kNoticeText = QStringLiteral("发来一条新消息");

QX_EMMessageNotice::QX_EMMessageNotice(QObject *parent) : QObject(parent) {}

// The QPointer becomes null by itself if a window has already deleted the banner. A banner that
// has a parent is left to that parent; deleting it here would take it off the screen early.
QX_EMMessageNotice::~QX_EMMessageNotice() {
    // A banner made in the background never went into a window.
    if (friendMview_ && !friendMview_->parent()) {
        delete friendMview_;
    }
}

// Creates the banner on first use and again after showBanner has deleted the old one. A caller
// should not hold the plain pointer across the next notice, which may replace the view.
QX_EMFriendNoticeView *QX_EMMessageNotice::friendMview() {
    if (!friendMview_) {
        friendMview_ = new QX_EMFriendNoticeView(QRect(0, 0, QX_BaseViewController::screenSize().width(), 0));
    }
    return friendMview_;
}

// ---- the gate --------------------------------------------------------------------------------

void QX_EMMessageNotice::friendMessageNoticeWithString(const QX_MessageSender &sender, const EMMessagePtr &message) {
    if (!message || !QX_ChatMessageHelper::ifSetResivenewMessageShows()) {
        return;
    }
    if (message->chatType == EMChatTypeChat) {
        const QX_UserBookEntity person =
            QX_EMUserBookDB::defaultUserBookDB()->getOneUserBookModelWithUserId(sender.userId());
        // A friend with no disturb text, for instance one without a row, is not treated as
        // silenced.
        if (hasText(person.disturb) && person.disturb != QLatin1String("0")) {
            return;
        }
    } else if (message->chatType == EMChatTypeGroupChat) {
        const QX_EMGroupEntity circle =
            QX_EMGroupDB::defaultEMGroupDB()->getOnegroupListModelWithEasemobGroupId(message->to);
        // The presence of a groupId tells whether the circle was found; one without it still gives
        // a notice. For a found circle an absent disturb text also counts as silenced, because it
        // differs from "0".
        if (hasText(circle.groupId) && circle.disturb != QLatin1String("0")) {
            return;
        }
    } else {
        // Other chat types have no silence setting to ask and give no notice.
        return;
    }
    notifyInForm(message, sender.userId(), noticeName(sender));
}

// Asks neither the user's notice setting nor the disturb flags; the login, gate and background
// rules in notify still apply. The empty name makes notify take the name from the message's own
// sender.
void QX_EMMessageNotice::pushMessageWithRangWithMessarray(const QVariantMap &ext, const QString &senderUserId,
                                                          const EMMessagePtr &message) {
    Q_UNUSED(ext)
    notifyInForm(message, senderUserId, QString());
}

void QX_EMMessageNotice::notifyInForm(const EMMessagePtr &message, const QString &friendId, const QString &name) {
    const AppDelegate *session = AppDelegate::shared();
    // Without a session the newer form is chosen, but notify then returns before showing anything.
    const qint64 version = session ? TextNumber::integerValue(session->systemVersion) : 10;
    if (version < 10) {
        showNotificationWithMessage(message, name, message ? message->ext : QVariantMap(), friendId);
    } else {
        showIosTenNotificationWithMessage(message, name, message ? message->ext : QVariantMap(), friendId);
    }
}

void QX_EMMessageNotice::showNotificationWithMessage(const EMMessagePtr &message, const QString &text,
                                                     const QVariantMap &ext, const QString &friendId) {
    Q_UNUSED(ext)
    notify(Form::LocalNotification, message, friendId, text);
}

void QX_EMMessageNotice::showIosTenNotificationWithMessage(const EMMessagePtr &message, const QString &text,
                                                           const QVariantMap &ext, const QString &friendId) {
    Q_UNUSED(ext)
    notify(Form::NotificationRequest, message, friendId, text);
}

// ---- the notice ------------------------------------------------------------------------------

QDateTime QX_EMMessageNotice::loginTimeFromText(const QString &logInDate, const QDateTime &now) {
    static const QRegularExpression pattern(QStringLiteral("^(\\d{2})-(\\d{2}) (\\d{2}):(\\d{2})$"));
    const QRegularExpressionMatch match = pattern.match(logInDate);
    if (!match.hasMatch()) {
        return {};
    }
    const QDateTime local = now.toLocalTime();
    const QTime time(match.captured(3).toInt(), match.captured(4).toInt());
    // The text has no year: the login is the latest such minute that is not after now (a login
    // of 31 December read on 1 January was last year's).
    for (int year = local.date().year(); year >= local.date().year() - 4; --year) {
        const QDate date(year, match.captured(1).toInt(), match.captured(2).toInt());
        // Skips years in which the day does not exist: "02-29 08:00" read in March 2026 passes
        // over 2026 and 2025 and gives 2024. An impossible time such as 25:00 fails in all five
        // years, and the result is invalid.
        if (!date.isValid() || !time.isValid()) {
            continue;
        }
        const QDateTime candidate(date, time, local.timeZone());
        if (candidate <= local) {
            return candidate;
        }
    }
    return {};
}

bool QX_EMMessageNotice::isBeforeLogin(const EMMessagePtr &message, const QString &logInDate) {
    const QDateTime login = loginTimeFromText(logInDate, Clock::now());
    if (!message || !login.isValid()) {
        // A login text that cannot be read holds nothing back; the message then counts as not
        // older.
        return false;
    }
    // The timestamp is in milliseconds. With a login at 10:15, a message sent at 10:14:59 is
    // older, while one sent at 10:15:05 is cut to 10:15 and is not.
    const QDateTime sent = noticeMinute(QDateTime::fromSecsSinceEpoch(message->timestamp / 1000));
    return login > sent;
}

QString QX_EMMessageNotice::noticeName(const QX_MessageSender &sender) {
    const QString name = sender.name();
    return hasText(name) ? name : QX_ChatMessageHelper::kBrandName;
}

void QX_EMMessageNotice::notify(Form form, const EMMessagePtr &message, const QString &friendId,
                                const QString &senderName) {
    AppDelegate *session = AppDelegate::shared();
    if (!message || !session) {
        return;
    }
    // Returning before the gate means an old message neither shows anything nor starts the three
    // seconds.
    if (isBeforeLogin(message, session->logInDate)) {
        return;
    }
    const bool localForm = form == Form::LocalNotification;
    // The name is isolated in its direction, so one that reads right to left leaves the notice's
    // own words in their order.
    const QString name = TextDirection::isolated(hasText(senderName) ? senderName
                                                                     : noticeName(QX_MessageSender::of(message)));
    const QString text = name + QLatin1Char(':') + kNoticeText;

    if (localForm) {
        // A reference to the session's one notification. It is filled before the gate is tested
        // because the background step at the end schedules it even when the gate is closed.
        LocalNotification &notification = session->notification();
        notification.fireDate = Clock::now();
        notification.alertBody = text;
        notification.userInfo = {{QStringLiteral("MessageType"), int(message->chatType)},
                                 {QStringLiteral("ConversationChatter"), message->conversationId}};
    }

    const QDateTime now = Clock::now();
    // An invalid date means no notice was given yet, so the gate is open. After a notice at
    // 10:00:00.000 it is closed at 10:00:02.999 and open again at 10:00:03.000.
    const bool gateOpen =
        !session->lastPlaySoundDate.isValid() || session->lastPlaySoundDate.msecsTo(now) >= kGateMs;
    if (gateOpen) {
        // The conversation the notice is about: the friend's account, or the circle itself.
        QString target;
        if (message->chatType == EMChatTypeChat) {
            target = QX_MessageFormat::accountForUserId(friendId);
        } else if (message->chatType == EMChatTypeGroupChat) {
            target = message->conversationId.isEmpty() ? message->to : message->conversationId;
        }
        // False when the message belongs to the conversation the session has open. It also
        // decides, in the request form, whether this notice moves the gate.
        const bool bannerMade = session->currentChatGFId != target;
        if (bannerMade) {
            showBanner(text);
        }
        // A window without the focus: the desktop shows the notice as well, also for the chat
        // open behind it, and the gate counts it as a notice given.
        if (!session->ifBackGround &&
            UserNotificationCenter::current().showBesideTheWindow(name + QLatin1Char(':'), kNoticeText) &&
            !bannerMade && !localForm) {
            // The call that shows the desktop notice stands before the bannerMade and localForm
            // tests on purpose: placed after them, short-circuit evaluation would skip it whenever
            // a banner was made or the local form is used.
            session->lastPlaySoundDate = now;
        }
        if (localForm) {
            session->notification().soundName = kSoundName;
            session->lastPlaySoundDate = now;
        } else if (bannerMade) {
            session->lastPlaySoundDate = now;
        }
    }

    // This part lies outside the gate, so in the background each message that gets this far is
    // scheduled, even within three seconds of the last.
    if (!session->ifBackGround) {
        return;
    }
    if (localForm) {
        UserNotificationCenter::current().scheduleLocalNotification(session->notification());
        return;
    }
    // A new object for each notice, so the session's reused notification stays untouched in this
    // form.
    LocalNotification request;
    request.alertTitle = name + QLatin1Char(':');
    request.alertBody = kNoticeText;
    request.soundName = kSoundName;
    // Two notices with the same sender name carry the same identifier.
    request.identifier = request.alertTitle;
    request.fireDate = now.addMSecs(1000);
    UserNotificationCenter::current().scheduleLocalNotification(request);
}

void QX_EMMessageNotice::showBanner(const QString &text) {
    if (friendMview_) {
        // Deleting clears the QPointer, which makes friendMview() below build a fresh view instead
        // of returning the old one.
        delete friendMview_;
    }
    QX_EMFriendNoticeView *banner = friendMview();
    banner->titleLabels()->setText(text);
    const AppDelegate *session = AppDelegate::shared();
    Window *window = Application::shared().keyWindow();
    // In the background, or without a key window, the banner keeps its text but gets no parent. It
    // then stays owned here until the next banner or the destructor deletes it.
    if (session && !session->ifBackGround && window) {
        // From here on the window owns the banner and deletes it with itself.
        banner->setParent(window);
        banner->showView();
    }
}
