#pragma once

#include <QString>
#include <functional>
#include <optional>

class ViewController;

// The one road from a detail screen (a job, a course, a project, a trade post) to a single chat
// with the other party: which messaging account a contact user id stands for, the person
// look-up that finds that account on the chat module, and the opening of the chat screen, with a
// rich-link card sent first when the caller gives one.
//
// A contact id counts only as a positive decimal number; anything else (blank, "0", a sign,
// letters, spaces) has no account, and neither has an id whose account is a system sender: no
// chat is ever opened with those, the caller falls back to what it offers instead (a phone call).
// Nor is a chat ever opened with the signed-in user (a job they posted, a project or a course of
// their own): the road says kSelfNotice on the screen and sends nothing.
class QX_ContactRoad final {
public:
    QX_ContactRoad() = delete;

    static constexpr const char *kSelfNotice = "不能联系自己";

    // The card sent into the chat before it opens: title, subtitle (the description), picture URL
    // and the link (an app route back to the detail screen).
    struct Card {
        QString title;
        QString subTitle;
        QString image;
        QString linkUrl;
    };

    // What opens the chat: looks the person up with `lookUpUrl`, then pushes a single chat with
    // them on `from`'s navigation stack (sending `card` first when there is one) right after
    // calling `opened`, or calls `fail`. Installed by the chat screen's side at start-up.
    using ChatEntry = std::function<void(ViewController *from, const QString &lookUpUrl,
                                         const std::optional<Card> &card, std::function<void()> opened,
                                         std::function<void()> fail)>;
    static void setChatEntry(ChatEntry entry);
    [[nodiscard]] static bool hasChatEntry();

    // The messaging account of `contactUserId`: id + 100000 for a positive user id
    // (QX_MessageFormat::idOf) whose account is not a system sender, else the empty text.
    [[nodiscard]] static QString accountForContactUserId(const QString &contactUserId);
    [[nodiscard]] static bool hasAccount(const QString &contactUserId) {
        return !accountForContactUserId(contactUserId).isEmpty();
    }
    // The "searchfriends.json" look-up of that account by the signed-in user `me` (page size 1);
    // empty when the id has no account.
    [[nodiscard]] static QString lookUpUrl(const QString &chatBase, const QString &me, const QString &contactUserId);

    // Whether `contactUserId` names the account of the signed-in user `me`.
    [[nodiscard]] static bool isSelf(const QString &me, const QString &contactUserId);

    // Opens the chat with the contact from `from`. Returns false, opening nothing and calling
    // nothing, when the id has no account (the caller offers its fallback) or is `me` (kSelfNotice
    // shows on `from`); otherwise true, and either `opened` runs as the chat is pushed, or `fail`
    // when the look-up fails or finds nobody, or when no chat entry is installed.
    static bool openChat(ViewController *from, const QString &chatBase, const QString &me,
                         const QString &contactUserId, const std::optional<Card> &card, std::function<void()> opened,
                         std::function<void()> fail);
    // The same for a caller that needs no word of the opening (it stops its loading view when it
    // is covered).
    static bool openChat(ViewController *from, const QString &chatBase, const QString &me,
                         const QString &contactUserId, const std::optional<Card> &card, std::function<void()> fail) {
        return openChat(from, chatBase, me, contactUserId, card, {}, std::move(fail));
    }
};
