#pragma once

#include "core/net/QX_JudgedRequest.h"
#include "core/net/QX_NetworkHandle.h"
#include "im/QX_EMBaseServers.h"
#include "im/QX_EMGroupEntity.h"
#include "im/QX_EMGroupMemberEntity.h"
#include "im/QX_UserBookEntity.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class QX_EMGroupDB;
class QX_EMUserBookDB;

// The friend and circle service of the chat module: friend details, delete, doubt, pin,
// do-not-disturb, black list, shield, reports, friend and circle requests, the circle record, its
// icon, pin and silence, dissolve and leave, members, removal and owner transfer; and the local
// user-book, circle and shield rows that go with them.
//
// The caller builds the whole request (the URL functions below encode every query value and
// accept only decimal ids); the service sends it unchanged, judges "status" (1 is success), builds
// the records, keeps the stores in step where an operation says so and calls exactly one handler,
// on the main thread. It never hands the server's "msg" on: a failure gets the operation's fixed
// text, or a null text when the operation has none. A transport failure gives the same as a
// refusal. Nothing is stored and nothing posted on a failure.
class QX_EMSettingServers final : public QX_EMBaseServers {
public:
    // A null text when the operation has no failure text.
    using Failed = std::function<void(const QString &text)>;
    // An empty result list.
    using Done = std::function<void()>;
    // The server took the change; `kept` whether the phone kept it too (false: a full disk).
    using KeptDone = std::function<void(bool kept)>;
    // A result list of exactly one text.
    using TextSuccess = std::function<void(const QString &text)>;
    using FriendList = std::function<void(const QList<QX_UserBookEntity> &records)>;
    using GroupList = std::function<void(const QList<QX_EMGroupEntity> &records)>;
    using MemberList = std::function<void(const QList<QX_EMGroupMemberEntity> &members)>;
    using EditSuccess = std::function<void(int editType, const QString &changeText)>;
    using ShieldSuccess = std::function<void(const QVariant &type)>;
    using ReportCodes = std::function<void(const QString &codes, const QString &content)>;

    // The report reasons; a reason's code is its position counted from 1.
    [[nodiscard]] static const QStringList &reportReasons();

    QX_EMSettingServers();
    ~QX_EMSettingServers() override;

    // ---- requests ---------------------------------------------------------------------------
    // Friend details or a person search: one record from "data" (an object, or a list's first
    // element; a blank record otherwise).
    void requestEMFriendControllerWithUrl(const QString &url, FriendList success, Failed failed);
    // POST without fields; success deletes the friend's user-book row, and says whether it went.
    void deleteFriendShipWithUrl(const QString &url, const QString &friendId, KeptDone success, Failed failed);
    void questionFriendShipWithUrl(const QString &url, const QX_NetworkHandle::Parameters &parameters,
                                   Done success, Failed failed);
    // Edit type 0 pin, 1 do-not-disturb, 2 black list; success hands both values back.
    void topAndDisturbAndBlackFriendShipWithUrl(const QString &url, const QX_NetworkHandle::Parameters &parameters,
                                                int editType, const QString &changeText, EditSuccess success,
                                                Failed failed);
    void upLoadReportMessageWithUrl(const QString &url, const QX_NetworkHandle::Parameters &parameters,
                                    Done success, Failed failed);
    void requestEMGroupControllerWithUrl(const QString &url, GroupList success, Failed failed);
    // Delete type 0 dissolves ("删除圈子成功!"), any other leaves ("退出圈子成功!").
    void deleteGroupWithUrl(const QString &url, int deleteType, TextSuccess success, Failed failed);
    void topAndDisturbGroupNewsWithUrl(const QString &url, const QX_NetworkHandle::Parameters &parameters,
                                       TextSuccess success, Failed failed);
    void requestEMGroupMemberListDataSourceWithUrl(const QString &url, MemberList success, Failed failed);
    // GET of a friend (type 0) or circle (type 1) request with a verification text.
    void addFriendOrGroupShipRequiredMessageWithUrl(const QString &url, int type, TextSuccess success,
                                                    Failed failed);
    // POST of a friend request without text; `type` is not used.
    void addFriendOrGroupShipNotRequiredMessageWithUrl(const QString &url,
                                                       const QX_NetworkHandle::Parameters &parameters, int type,
                                                       TextSuccess success, Failed failed);
    void setGroupIconImageWithURLString(const QString &url, const QX_NetworkHandle::Parameters &parameters,
                                        const QByteArray &fileData, const QString &name, const QString &fileName,
                                        const QString &fileType, Done success, Failed failed);
    void changeGroupManagerWithUrl(const QString &url, const QX_NetworkHandle::Parameters &parameters, Done success,
                                   Failed failed);
    void deleteGroupListMemberWithUrl(const QString &url, const QX_NetworkHandle::Parameters &parameters,
                                      Done success, Failed failed);
    // Find by number: every element of "data"; an empty list is a success.
    void requestFriendDataFromTelNubOrBrevantoIdWithUrl(const QString &url, FriendList success, Failed failed);
    // Verification type 0 friend request, 1 join a circle, 2 invite into a circle.
    void applyFriendAndapplyOrInviteNewShipOrGroupShipWithUrl(const QString &url, int type, TextSuccess success,
                                                              Failed failed);
    // Success hands back the "type" value the caller sent.
    void upLoadIsShieldListToDBWithUrl(const QString &url, const QX_NetworkHandle::Parameters &parameters,
                                       ShieldSuccess success, Failed failed);

    // ---- local rows -------------------------------------------------------------------------
    // False when the phone could not keep the change (its row stays as it was).
    bool updateFriendIdWithStickString(const QString &friendId, const QString &text);
    bool updateFriendIdWithDisturbListString(const QString &friendId, const QString &text);
    bool updateFriendIdWithblackListString(const QString &friendId, const QString &text);
    // Replaces the circle's row when the record has an IM group id; posts "refreshGroupList"
    // either way. False when the phone could not keep it (the old row stays).
    bool updateGroupId(const QString &groupId, const QX_EMGroupEntity &entity);
    // Deletes the circle's row and posts "refreshGroupList". False when the phone could not keep
    // it (the row stays).
    bool deleteGroupFromDBWithGroupId(const QString &groupId);
    // Stores the record in place of the user's row ("disturb" "0" when empty), in one write;
    // false when the phone could not keep it (the old row stays).
    bool addFriendEntityToDBWithFriendEntity(QX_UserBookEntity entity);
    // The row exists and its isFriends is not "0" (an empty one counts as a friend).
    [[nodiscard]] bool judgeFriendShipWithFriendId(const QString &friendId);
    // The row exists and its isFriends is exactly "1".
    [[nodiscard]] bool getIsFriendFlageWithFriendId(const QString &friendId);
    // Replaces the person's shield row by the state and the record's name and avatar; false when
    // the phone could not keep it (the old row stays).
    bool setIsShieldStatueWithStatue(const QString &state, const QString &friendId, const QX_UserBookEntity &entity);
    // The codes of the selected reasons in selection order joined by "," ("违法", "广告骚扰" give
    // "6,2"); no selection fails with "请选择举报理由".
    void confirmReportButtonActionWithContentText(const QString &contentText, const QStringList &selectedReasons,
                                                  ReportCodes success, Failed failed);
    // The selected reasons joined without separator, then the content text: empty when nothing
    // was entered.
    void cancelConfirmReportButtonActionWithContentText(const QString &contentText,
                                                        const QStringList &selectedReasons, TextSuccess success);

    [[nodiscard]] QX_NetworkHandle *afHandle();
    // The shared stores of the signed-in user.
    [[nodiscard]] static QX_EMUserBookDB *userDB();
    [[nodiscard]] static QX_EMGroupDB *groupDB();

    // ---- request URLs and forms (base = the chat module's base URL) ------------------------
    [[nodiscard]] static QString queryfrienddetailsUrl(const QString &base, const QString &userId,
                                                       const QString &friendId);
    // The person screen (page size 100) and the contact handler (1) look a person up by member
    // number.
    [[nodiscard]] static QString searchfriendsByMemberNumberUrl(const QString &base, const QString &userId,
                                                                const QString &memberNumber, int pageSize);
    // Find by number: the typed member number or phone number.
    [[nodiscard]] static QString searchfriendsByNumberUrl(const QString &base, const QString &userId,
                                                          const QString &searchValue);
    [[nodiscard]] static QString frienddeleversion6Url(const QString &base, const QString &userId,
                                                       const QString &friendId);
    [[nodiscard]] static QString groupinfoUrl(const QString &base, const QString &userId, const QString &groupId);
    [[nodiscard]] static QString queryothercircleUrl(const QString &base, const QString &userId,
                                                     const QString &circleId);
    [[nodiscard]] static QString delcircleUrl(const QString &base, const QString &circleId, const QString &userId,
                                              const QString &easemobCircleId);
    [[nodiscard]] static QString exitcirleLeaveUrl(const QString &base, const QString &groupId,
                                                   const QString &userId);
    [[nodiscard]] static QString exitcirleRemoveMemberUrl(const QString &base, const QString &groupId,
                                                          const QString &userId, const QString &memberId);
    [[nodiscard]] static QString groupmemberlistUrl(const QString &base, const QString &userId,
                                                    const QString &groupId);
    [[nodiscard]] static QString sendcheckmsgUrl(const QString &base, const QString &userId,
                                                 const QString &friendIdList, const QString &content);
    [[nodiscard]] static QString applyjoingroupUrl(const QString &base, const QString &userId,
                                                   const QString &circleId, const QString &context);
    [[nodiscard]] static QString invitenewfriendsUrl(const QString &base, const QString &groupId,
                                                     const QString &userId, const QString &friendIdList,
                                                     const QString &content);
    // Form POSTs: the base URL followed by the endpoint text ("friendsset.json?").
    [[nodiscard]] static QString postUrl(const QString &base, const QString &endpoint);

    [[nodiscard]] static QX_NetworkHandle::Parameters doubtForm(const QString &userId, const QString &circleId,
                                                               const QString &doubtUserId);
    // friendsset.json and, with isBlack "1", friendssetversion6.json.
    [[nodiscard]] static QX_NetworkHandle::Parameters friendssetForm(const QString &userId, const QString &friendId,
                                                                    const QString &isStick,
                                                                    const QString &isDisturb,
                                                                    const QString &isBlack);
    [[nodiscard]] static QX_NetworkHandle::Parameters blackfriendversion6OffForm(const QString &userId,
                                                                                const QString &friendId);
    // The reported side's id in `friendId` or `groupId`, the other empty.
    [[nodiscard]] static QX_NetworkHandle::Parameters reportfriendsForm(const QString &userId,
                                                                       const QString &groupId,
                                                                       const QString &friendId,
                                                                       const QString &reportReason,
                                                                       const QString &context);
    [[nodiscard]] static QX_NetworkHandle::Parameters updategroupinfoForm(const QString &userId,
                                                                         const QString &groupId,
                                                                         const QString &chartTop,
                                                                         const QString &chartMsgDisturb);
    [[nodiscard]] static QX_NetworkHandle::Parameters sendcheckmsgForm(const QString &userId,
                                                                      const QString &friendIdList,
                                                                      const QString &content);
    [[nodiscard]] static QX_NetworkHandle::Parameters updategroupimageForm(const QString &userId,
                                                                          const QString &groupId);
    [[nodiscard]] static QX_NetworkHandle::Parameters transfergroupForm(const QString &newUserId,
                                                                       const QString &userId,
                                                                       const QString &groupId);
    // `type`: the shield switch's state, 1 or 0.
    [[nodiscard]] static QX_NetworkHandle::Parameters stangersetingForm(const QString &userId,
                                                                       const QString &friendId, int type);

private:
    // A refusal and a failed request get the same fixed text.
    QX_JudgedRequest request_;
};
