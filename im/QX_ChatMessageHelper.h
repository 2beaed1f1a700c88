#pragma once

#include "platform/im/EMClient.h"
#include "platform/im/EMMessage.h"

#include <QPointer>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <memory>

struct QX_PersonLabel;
struct QX_UserBookEntity;

// Rules the chat screen, the message table, the conversation list and the incoming road share:
// time labels, the one-line summary of a message, chat titles, the per-conversation picture
// list, the message settings ("setMessage": new-message notices, verification for friend
// requests, accept strangers), the single-chat show filter and the incoming-call gate.
//
// Who sent a message, and what its extension may say, is QX_MessageSender's to decide; people are
// named from what the app knows of them (QX_PersonNames), never from a message's claim.
//
// A new instance may be made wherever one is needed; only a picture download keeps going while
// the instance that started it lives.
class QX_ChatMessageHelper final {
public:
    static const QString kBrandName;  // "Brevanto"
    // Messages whose sent times are at most this far apart share one time label.
    static constexpr qint64 kTimeLabelGapMs = 120000;

    QX_ChatMessageHelper();
    QX_ChatMessageHelper(const QX_ChatMessageHelper &other);
    QX_ChatMessageHelper &operator=(const QX_ChatMessageHelper &other);
    ~QX_ChatMessageHelper();

    // ---- time labels --------------------------------------------------------------------------
    // Empty when the message follows the previous one within two minutes; else its time label.
    [[nodiscard]] static QString compearTwoMessageWhenTimeLabeShowWithFrontMessage(const EMMessagePtr &front,
                                                                                   const EMMessagePtr &next);
    // "HH:mm" for a message of today, "MM-dd HH:mm" for any other day (another year's same
    // day included).
    [[nodiscard]] static QString getTheMessageSendTimeWithAMessage(const EMMessagePtr &message);

    // ---- summary and titles -------------------------------------------------------------------
    // The lists that show a message's one-line summary, which read two kinds of text apart: the
    // chat table names an electronic-blackboard text "[电子黑板]" and shows a rich link's text;
    // the conversation list shows a blackboard text as it is and names a rich link "[消息]" (the
    // notice text, or any text with a rich-link list).
    enum class SummaryReader { ChatTable, ConversationList };
    // "[名片]", "[图片]"... a revocation notice's words, or the text itself, as `reader` shows it; a
    // null text for a command and without a message.
    [[nodiscard]] static QString newMessageType(const EMMessagePtr &message, SummaryReader reader);
    // The title of a chat: kind 1 a circle (IM group id, see getCircleTitleWith), 0 a person
    // (user id, see personName).
    [[nodiscard]] QString getFriendOrGroupShowNameWith(const QString &id, int kind) const;
    // The circle's name from the circle store; a null text when there is no row.
    [[nodiscard]] QString getGroupShowNameWith(const QString &imGroupId) const;
    // What a circle's chat and conversation row are called, also after the user left it and its
    // row went from the store: the stored name; else the name the circle's newest message carries;
    // else its number (the circle id + 1000000000 when the store knows the id, else its messaging
    // group id). Never the system's name. `newest`: the conversation's newest message when the
    // caller has it at hand (else the shared client's conversation is read).
    [[nodiscard]] QString getCircleTitleWith(const QString &imGroupId, const EMMessagePtr &newest = {}) const;
    // The seven fields of the extension's "attribute".
    [[nodiscard]] static QVariantMap getMessageExtent(const EMMessagePtr &message);

    // ---- picture list -------------------------------------------------------------------------
    // Downloads the picture of the message and then adds it (chat kind 0 single, 1 circle);
    // `done` runs after, told whether the picture came (when the download failed nothing was
    // added).
    void addImageToImageArrayWithMessage(const EMMessagePtr &message, int chatKind,
                                         std::function<void(bool came)> done = {});
    // Adds the downloaded picture once: [local path, "%f" width, "%f" height].
    void addImageWithMessage(const EMMessagePtr &message, int chatKind) const;
    // The settings key of a conversation's picture list: the peer id followed by "images".
    [[nodiscard]] static QString imageListKey(const EMMessagePtr &message, int chatKind);
    // The size a picture is listed with on a screen of that size: fitted to the screen, its sides
    // in proportion, each at least one point.
    [[nodiscard]] static QSizeF imageDisplaySize(const QSize &picture, const QSize &screen);
    // The client used for downloads (the shared one when none is set).
    void setClient(EMClient *client);

    // ---- settings -----------------------------------------------------------------------------
    // Each is on when its text is "1". A missing key, or anything but a list of three, reads as
    // the defaults: notices on, verification off, strangers on.
    [[nodiscard]] static bool ifSetResivenewMessageShows();
    [[nodiscard]] static bool ifSetResiveverIficationAddFriend();
    [[nodiscard]] static bool ifSetResiveStrangerMessageShows();

    // ---- filter and gate ----------------------------------------------------------------------
    // The single-chat show filter for a message from that account; may add a user-book row for a
    // stranger who is let through (their id only: nothing the message says of them).
    [[nodiscard]] bool ifAMessageShowWithMessage(const QString &account, const EMMessagePtr &message) const;
    // Whether a call from that account may ring: a shield row decides when there is one
    // (rejected when shielded), else a user-book row (rejected when black-listed), else the
    // strangers setting.
    [[nodiscard]] bool ifAMessageShowWithMessage(const QString &account) const;

    // ---- people -------------------------------------------------------------------------------
    // The one way a person (user id) is named wherever a chat with them is named (the conversation
    // list, the chat's title, the call screens), from what the app knows of them
    // (QX_PersonNames::known, no circle): their user-book row when they are a friend (remark first),
    // a person look-up, a circle's member row of them. No message's claim counts. Empty when no
    // source names them. `bookRow`: their user-book row when the caller has read it.
    [[nodiscard]] static QString knownPersonName(const QString &userId);
    [[nodiscard]] static QString knownPersonName(const QString &userId, const QX_UserBookEntity &bookRow);
    // knownPersonName, else: an address outside this system's accounts is its own name, one of
    // this system's people their member number (and the server is asked about them, once a run),
    // the system ("0", a system account's name, an id that names nobody) "Brevanto".
    [[nodiscard]] static QString personName(const QString &userId);
    [[nodiscard]] static QString personName(const QString &userId, const QX_UserBookEntity &bookRow);
    // The same from what the sources said of them (`known`, QX_PersonNames::known).
    [[nodiscard]] static QString personName(const QString &userId, const QX_PersonLabel &known);
    // Their picture from the same sources in the same order; empty when none has one.
    [[nodiscard]] static QString personImage(const QString &userId, const QX_UserBookEntity &bookRow);

private:
    std::shared_ptr<int> alive_;
    QPointer<EMClient> client_;
};
