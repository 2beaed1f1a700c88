#pragma once

#include "core/net/QX_JudgedRequest.h"
#include "core/net/QX_NetworkHandle.h"
#include "im/QX_EMBaseServers.h"
#include "im/QX_EMGroupEntity.h"
#include "im/QX_UserBookEntity.h"

#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>

// The matched phone contacts: the users under each initial letter, and the letters in display
// order (ascending, "#" last).
struct QX_PhoneContactsResult {
    QMap<QString, QList<QX_UserBookEntity>> groups;
    QStringList letters;
};

// The people search and privacy service of the chat module: suggested circles, people you may
// know, the search by name, which phone contacts are users, the black list, and the signed-in
// user's messaging privacy switches, kept in the settings key "setMessage" as three "0"/"1" texts
// (new-message notices, verification for friend requests, accept strangers).
//
// Each calling screen keeps its own instance. The request is sent as the caller built it and one
// handler runs per request, on the main thread. Only status 1 is an answer: a refused list
// request is a failure (the screen keeps its rows and shows its notice), never "no data".
class QX_ChatMenuServers final : public QX_EMBaseServers {
public:
    // A null text when the operation has no failure text.
    using Failed = std::function<void(const QString &text)>;
    using GroupList = std::function<void(const QList<QX_EMGroupEntity> &circles)>;
    using FriendList = std::function<void(const QList<QX_UserBookEntity> &people)>;
    // "data" as it came and the integer value of the top-level "page"."pageCount" (0 without).
    using NameSearch = std::function<void(const QJsonValue &data, qint64 pageCount)>;
    using PhoneContacts = std::function<void(const QX_PhoneContactsResult &result)>;
    using TextSuccess = std::function<void(const QString &text)>;
    // [phone number, contact name] pairs from the phone's address book.
    using ContactPairs = QList<QStringList>;

    static const QString kSetMessageKey;     // "setMessage"
    static const QString kNoMatchedUsers;    // "暂无匹配的Brevanto用户"
    static const QString kRequestFailure;    // "数据请求失败！"
    static const QString kNetworkFailure;    // "网络异常"

    QX_ChatMenuServers();
    ~QX_ChatMenuServers() override;

    // Suggested circles: one record per element of "data".
    void dataRequestWithUrl(const QString &url, GroupList success, Failed failed);
    // People you may know; `flag` is not used.
    void getDataWithFriendURLString(const QString &url, bool flag, FriendList success, Failed failed);
    void requestNameSearchWithUrl(const QString &url, const QX_NetworkHandle::Parameters &parameters,
                                  NameSearch success, Failed failed);
    // Which of the contacts are users, grouped by the initial of their contact name. Nobody
    // matched: "暂无匹配的Brevanto用户"; a refusal: "数据请求失败！"; a failed request: "网络异常".
    void getDataWithPhoneNumberURLString(const QString &url, const ContactPairs &contactPairs,
                                         const QX_NetworkHandle::Parameters &parameters, PhoneContacts success,
                                         Failed failed);
    // POST {userId} to "queryuserstatus.json?" of the base URL; status 1 stores "setMessage" from
    // the answer and gives "请求成功"; a refusal "请求失败", a failed request "网络异常". The base URL
    // and the user id are kept for later changes.
    void getSelfStatusWithIpChatAddress(const QString &ipChatAddress, const QString &userId, TextSuccess success,
                                        Failed failed);
    // A change of the switches ("newMessage", "textingMsg", "unfamiliarMsg"). An accepted change is
    // a success ("修改成功") and "setMessage" takes the values sent; when a status query was made
    // on this instance before, the server's answer is read again and replaces them. A refusal
    // gives "修改失败", a failed request "网络异常".
    void setMsgActionWithURLStr(const QString &url, const QX_NetworkHandle::Parameters &parameters,
                                TextSuccess success, Failed failed);
    // The black list: one record per element of "data".
    void requestBlackDataWithUrl(const QString &url, const QX_NetworkHandle::Parameters &parameters,
                                 FriendList success, Failed failed);

    // The contact name of the last pair with that number; a null text when none (or no name).
    [[nodiscard]] static QString getPersonNameWithModelNumber(const QString &number, const ContactPairs &pairs);
    // The stored switches, or nothing when the key holds no list of three.
    [[nodiscard]] static QStringList storedSetMessage();

    [[nodiscard]] const QString &ipChatUrl() const { return ipChatUrl_; }
    [[nodiscard]] const QString &idUser() const { return idUser_; }
    [[nodiscard]] QX_NetworkHandle *network();

    // ---- request URLs and forms (base = the chat module's base URL) ------------------------
    [[nodiscard]] static QString searchgroupSuggestedUrl(const QString &base, const QString &userId);
    [[nodiscard]] static QString searchfriendsSuggestedUrl(const QString &base, const QString &userId);
    [[nodiscard]] static QString postUrl(const QString &base, const QString &endpoint);
    // userexactquery.json: the find screen pages by 20, people you may know by 25.
    [[nodiscard]] static QX_NetworkHandle::Parameters userexactqueryForm(const QString &userId,
                                                                        const QString &realName, int pageNow,
                                                                        int pageSize);
    // searchfriends.json paged by people you may know.
    [[nodiscard]] static QX_NetworkHandle::Parameters searchfriendsPageForm(const QString &userId, int pageNow);
    [[nodiscard]] static QX_NetworkHandle::Parameters getphonenumqueryForm(const QString &userId,
                                                                          const QStringList &numbers);
    [[nodiscard]] static QX_NetworkHandle::Parameters settingForm(const QString &userId, bool newMessage,
                                                                 bool textingMsg, bool unfamiliarMsg);
    [[nodiscard]] static QX_NetworkHandle::Parameters blackListForm(const QString &userId);

private:
    static void storeSetMessage(const QStringList &values);

    // A refusal gets the operation's fixed text, never the server's "msg".
    QX_JudgedRequest request_;
    QString ipChatUrl_;
    QString idUser_;
};
