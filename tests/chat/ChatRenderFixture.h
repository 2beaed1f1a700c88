/*
 * Builds chat messages by hand in memory and gives render tests a session, stores and a window to
 * draw them in. The message builders all end in make(), which takes id and time from one counter,
 * so the order of calls is the order of the messages. SetUp empties the shared stores and fixes
 * the clock; a friend entry, a picture file or a window exists only where a test asks for it.
 */
#pragma once

// A signed-in user 12 (messaging account 100012) chatting with user 25 (100025), on the project's
// clock, with messages of every kind made by hand and a window to show the views in.

#include "core/AppDelegate.h"
#include "im/QX_EMChatManager.h"
#include "im/QX_EMGroupDB.h"
#include "im/QX_EMIsShieldDB.h"
#include "im/QX_EMMessageExtDB.h"
#include "im/QX_EMPeopleDB.h"
#include "im/QX_EMUserBookDB.h"
#include "im/QX_MessageFormat.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Container.h"
#include "platform/im/EMMessage.h"
#include "platform/ui/Application.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/Text.h"
#include "tests/support/Ui.h"

#include <QDir>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <gtest/gtest.h>

namespace chatrender {

// Plain ids go to the session and the user book, account ids into a message's from and to; the two
// are not interchangeable.
inline const QString kSelfId = QStringLiteral("12");
inline const QString kSelfAccount = QStringLiteral("100012");
inline const QString kPeerId = QStringLiteral("25");
inline const QString kPeerAccount = QStringLiteral("100025");
// 2016-09-01 10:00:00 in Asia/Shanghai.
inline constexpr qint64 kNowMs = 1472695200000;

// Messages as the chat table gets them: from the peer unless `own`.
class Messages {
public:
    // `own` swaps from and to and sets the direction to match, while the first argument of
    // create() stays the peer's account, so both sides' messages go to one conversation.
    EMMessagePtr make(EMMessageBody body, bool own = false, QVariantMap ext = {}) {
        const QString from = own ? kSelfAccount : kPeerAccount;
        const QString to = own ? kPeerAccount : kSelfAccount;
        auto message = EMMessage::create(kPeerAccount, from, to, std::move(body), std::move(ext));
        message->messageId = QStringLiteral("m%1").arg(++counter_);
        message->direction = own ? EMMessageDirectionSend : EMMessageDirectionReceive;
        message->status = EMMessageStatusSucceed;
        // One hour before the fixed clock plus a second per message: m1 is at 09:00:01, m2 at
        // 09:00:02, so times rise with the ids.
        message->timestamp = kNowMs - 3600'000 + counter_ * 1000;
        message->isReadAcked = true;
        return message;
    }
    EMMessagePtr text(const QString &text, bool own = false) { return make(EMTextMessageBody{text}, own); }
    EMMessagePtr image(int w, int h, bool own = false, const QString &localPath = {}) {
        EMImageMessageBody body;
        body.size = QSize(w, h);
        body.localPath = localPath;
        body.displayName = QStringLiteral("image.jpg");
        return make(body, own);
    }
    EMMessagePtr voice(int seconds, bool own = false) {
        EMVoiceMessageBody body;
        body.duration = seconds;
        body.displayName = QStringLiteral("audio.amr");
        return make(body, own);
    }
    EMMessagePtr video(bool own = false, const QString &thumbnail = {}) {
        EMVideoMessageBody body;
        body.displayName = QStringLiteral("video.mp4");
        body.thumbnailLocalPath = thumbnail;
        body.duration = 8;
        return make(body, own);
    }
    EMMessagePtr location(const QString &address, bool own = false) {
        return make(EMLocationMessageBody{34.2583, 108.9286, address}, own);
    }
    EMMessagePtr file(const QString &name, qint64 length, bool own = false,
                      EMDownloadStatus status = EMDownloadStatusPending) {
        EMFileMessageBody body;
        body.displayName = name;
        body.fileLength = length;
        body.downloadStatus = status;
        return make(body, own);
    }
    // With number 5 and the default kind the text is "card@card;31;;王小明;5;friend". Semicolons part
    // the fields, so neither argument may hold one.
    EMMessagePtr card(const QString &number, bool own = false, const QString &kind = QStringLiteral("friend")) {
        return text(QStringLiteral("card@card;31;;") + t("王小明") + QLatin1Char(';') + number + QLatin1Char(';') + kind,
                    own);
    }
    // A revocation notice as the hub puts it in place of a revoked message (under a key of its own).
    EMMessagePtr revocation(const QString &text) {
        auto message = this->text(text);
        // Replaces the "m" id from make(), but the counter has moved on: after m1 and a notice the
        // next message is m3.
        message->messageId = QX_MessageFormat::revokeNoticeKey();
        return message;
    }
    EMMessagePtr notice(const QJsonObject &json) {
        auto message = text(QStringLiteral("xtxx@xtxx;") +
                            QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Compact)));
        // make() knows only the two chatting accounts, so another sender is written over its
        // choice afterwards; the receiver stays the user.
        message->from = QStringLiteral("100000");
        return message;
    }
    // Only the user's own account makes this a sent message; another sender, say 100000, counts as
    // received and then replaces the peer that make() filled in.
    EMMessagePtr richLink(const QVariantList &entries, const QString &from = kPeerAccount) {
        auto message = make(EMTextMessageBody{QX_MessageFormat::kRichLinkNotice}, from == kSelfAccount,
                            QVariantMap{{QX_MessageFormat::kFmt, entries}});
        message->from = from;
        return message;
    }
    static QVariantMap linkEntry(const QString &title, const QString &description) {
        return QX_MessageFormat::richLinkEntry(title, QString(), description, QStringLiteral("http://example.com/a"));
    }

private:
    int counter_ = 0;
};

// gtest builds a new object for each test, so ids start again at m1, but the stores, the clock and
// the application's delegate outlive it and must be set again in SetUp.
class ChatRenderTest : public testing::Test {
protected:
    using Messages = chatrender::Messages;
    static inline const QString kSelfId = chatrender::kSelfId;
    static inline const QString kSelfAccount = chatrender::kSelfAccount;
    static inline const QString kPeerId = chatrender::kPeerId;
    static inline const QString kPeerAccount = chatrender::kPeerAccount;

    void SetUp() override {
        resetStores();
        Clock::setNowMs(kNowMs);
        // The application gets only the address of this member, so TearDown must take it back
        // before the fixture object goes.
        Application::shared().setDelegate(&session_);
        session_.idUser = kSelfId;
        session_.myName = t("林晓");
        session_.myPortrait = QString();
    }
    void TearDown() override {
        // Null when no window was shown, and deleting null does nothing. The window goes first,
        // and queued events run, while the stores and the session its views may read still exist.
        delete window_.data();
        ui::processEvents();
        resetStores();
        Application::shared().setDelegate(nullptr);
    }
    static void resetStores() {
        QX_StoreDB::resetAllShared();
    }
    // The peer as the user's friend called `name`: how a revocation band names them.
    static void befriendPeer(const QString &name) {
        QX_UserBookEntity peer;
        peer.userId = kPeerId;
        peer.name = name;
        peer.isFriends = QStringLiteral("1");
        QX_EMUserBookDB::defaultUserBookDB()->replaceUserBookEntities({peer});
    }
    // A shown 375 × 667 key window whose root screen is white.
    ViewController *showWindow() {
        window_ = new Window(QSize(375, 667));
        root_ = new ViewController;
        root_->setAutoFillBackground(true);
        window_->setRootViewController(root_);
        window_->makeKeyAndVisible();
        ui::processEvents();
        return root_;
    }
    // A picture file under the container, for pictures and thumbnails.
    static QString pictureFile(const QString &name, QSize size, QColor from, QColor to) {
        QImage image(size, QImage::Format_RGB32);
        QPainter painter(&image);
        QLinearGradient gradient(0, 0, size.width(), size.height());
        gradient.setColorAt(0, from);
        gradient.setColorAt(1, to);
        painter.fillRect(image.rect(), gradient);
        painter.setBrush(QColor(255, 255, 255, 150));
        painter.setPen(Qt::NoPen);
        // Both radii come from the width, which keeps the spot round in other shapes: at 200 x 100
        // its centre is (60, 35) and its radius 24.
        painter.drawEllipse(QPointF(size.width() * 0.3, size.height() * 0.35), size.width() * 0.12,
                            size.width() * 0.12);
        painter.end();
        const QString path = Container::tmp() + QLatin1Char('/') + name;
        image.save(path);
        return path;
    }

    AppDelegate session_;
    Messages messages_;
    QPointer<Window> window_;
    ViewController *root_ = nullptr;
};

}  // namespace chatrender
