// Replies of the chat module's services under the quick-message tab: friend and circle details,
// relations and their switches, circle members, requests and invitations, reports, the shield
// list, suggested circles and people, the name and phone-contact searches, the black list and
// the messaging privacy switches; with what the screens do next with a record that came back
// (store it, show its name, number and avatar).
#include "FuzzApp.h"
#include "FuzzReplies.h"

#include "im/QX_EMGroupDB.h"
#include "im/QX_EMSettingServers.h"
#include "im/QX_EMUserBookDB.h"
#include "messages/QX_ChatMenuServers.h"

#include <QJsonDocument>

namespace {

// Builds the texts a screen would show for a person, so that the entity's getters run on whatever
// values the parsed reply left in the record.
void chatTouchPerson(const QX_UserBookEntity &person) {
    FuzzReplies::touch(person.memberNumber());
    FuzzReplies::touch(person.userNameString() + person.userChatNameString() + person.nameString() +
                       person.userImageString() + person.shieldString());
}

// The circle counterpart of chatTouchPerson(): image, type, member count and remark name are all
// derived from the record that came back.
void chatTouchCircle(const QX_EMGroupEntity &circle) {
    FuzzReplies::touch(circle.groupRealImageString() + circle.groupTypeString() +
                       circle.groupMemberNumberString() + circle.groupRemarkNameString());
}

}  // namespace

// libFuzzer calls this once before the first input, which makes it the place for set-up that all
// inputs share. The command-line arguments are not used.
extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    FuzzApp::start();
    return 0;
}

// Called for each input. The bytes go only to FuzzReplies::run(), so the ids, switches and form
// values below are the same every time.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // Both service objects are new for each input. The callbacks below hold them by reference, so
    // none may run after this function has returned.
    QX_EMSettingServers setting;
    QX_ChatMenuServers menu;
    const auto failed = [](const QString &text) { FuzzReplies::touch(text); };
    const auto done = [] {};
    const auto text = [](const QString &t) { FuzzReplies::touch(t); };
    // One form serves most operations, whichever of its two fields a request needs.
    const QX_NetworkHandle::Parameters form{{QStringLiteral("userId"), QStringLiteral("12")},
                                            {QStringLiteral("friendId"), QStringLiteral("34")}};
    const QString url = FuzzReplies::url();
    // Shared by the four operations that deliver lists of people. For each person the record is
    // stored first and the shield state set next, so the two friendship queries run against an id
    // that has just been written. Reading the whole user book comes after the loop and therefore
    // also happens for an empty list.
    const auto people = [&setting](const QList<QX_UserBookEntity> &records) {
        for (const QX_UserBookEntity &person : records) {
            chatTouchPerson(person);
            // The person screen keeps what it was told about someone.
            setting.addFriendEntityToDBWithFriendEntity(person);
            setting.setIsShieldStatueWithStatue(QStringLiteral("1"), person.userId, person);
            (void)setting.judgeFriendShipWithFriendId(person.userId);
            (void)setting.getIsFriendFlageWithFriendId(person.userId);
        }
        (void)QX_EMUserBookDB::defaultUserBookDB()->getAllUserBookModelToDictionary();
    };
    // Shared by the circle detail and the suggested circles. Each record is written under its own
    // groupId, and the full list is read back once at the end, even when the reply held no
    // circles.
    const auto circles = [&setting](const QList<QX_EMGroupEntity> &records) {
        for (const QX_EMGroupEntity &circle : records) {
            chatTouchCircle(circle);
            setting.updateGroupId(circle.groupId, circle);
        }
        (void)QX_EMGroupDB::defaultEMGroupDB()->getAllgroupListModelToArray();
    };
    // Each entry pairs a name with a closure, and building the list sends nothing. The closures
    // capture by reference, so the list must not outlive the locals above.
    const std::vector<FuzzOperation> operations = {
        {"friend", [&] { setting.requestEMFriendControllerWithUrl(url, people, failed); }},
        {"unfriend", [&] { setting.deleteFriendShipWithUrl(url, QStringLiteral("34"), [](bool) {}, failed); }},
        {"question", [&] { setting.questionFriendShipWithUrl(url, form, done, failed); }},
        {"switch", [&] {
             setting.topAndDisturbAndBlackFriendShipWithUrl(url, form, 2, QStringLiteral("1"),
                                                            [](int, const QString &t) { FuzzReplies::touch(t); },
                                                            failed);
         }},
        {"report", [&] { setting.upLoadReportMessageWithUrl(url, form, done, failed); }},
        {"circle", [&] { setting.requestEMGroupControllerWithUrl(url, circles, failed); }},
        {"leaveCircle", [&] { setting.deleteGroupWithUrl(url, 1, text, failed); }},
        {"circleSwitch", [&] { setting.topAndDisturbGroupNewsWithUrl(url, form, text, failed); }},
        {"circleMembers", [&] {
             setting.requestEMGroupMemberListDataSourceWithUrl(url, [](const QList<QX_EMGroupMemberEntity> &members) {
                 FuzzReplies::touch(QString::number(members.size()));
             }, failed);
         }},
        {"requestWithText", [&] { setting.addFriendOrGroupShipRequiredMessageWithUrl(url, 0, text, failed); }},
        {"request", [&] { setting.addFriendOrGroupShipNotRequiredMessageWithUrl(url, form, 0, text, failed); }},
        {"circleIcon", [&] {
             // The explicit length passes exactly the first four bytes of the PNG signature. That
             // is enough for an upload body, but it is not an image that could be decoded.
             setting.setGroupIconImageWithURLString(url, form, QByteArray("\x89PNG", 4), QStringLiteral("file"),
                                                    QStringLiteral("icon.png"), QStringLiteral("image/png"), done,
                                                    failed);
         }},
        {"newOwner", [&] { setting.changeGroupManagerWithUrl(url, form, done, failed); }},
        {"removeMember", [&] { setting.deleteGroupListMemberWithUrl(url, form, done, failed); }},
        {"findByNumber", [&] { setting.requestFriendDataFromTelNubOrBrevantoIdWithUrl(url, people, failed); }},
        {"apply", [&] { setting.applyFriendAndapplyOrInviteNewShipOrGroupShipWithUrl(url, 2, text, failed); }},
        {"shield", [&] {
             setting.upLoadIsShieldListToDBWithUrl(url, form, [](const QVariant &type) {
                 FuzzReplies::touch(type.toString());
             }, failed);
         }},
        {"suggestedCircles", [&] { menu.dataRequestWithUrl(url, circles, failed); }},
        {"suggestedPeople", [&] { menu.getDataWithFriendURLString(url, false, people, failed); }},
        {"nameSearch", [&] {
             // A result that is not an array becomes an empty one through toArray() and is written
             // as "[]". Otherwise turning it into JSON visits the whole nested value, whatever its
             // shape.
             menu.requestNameSearchWithUrl(url, form, [](const QJsonValue &found, qint64 pages) {
                 FuzzReplies::touch(QString::number(pages));
                 FuzzReplies::touch(QString::fromUtf8(QJsonDocument(found.toArray()).toJson()));
             }, failed);
         }},
        {"phoneContacts", [&] {
             // One contact has a Chinese name and the other a Latin one, so both scripts take part
             // when the result's index letters are touched.
             const QX_ChatMenuServers::ContactPairs pairs = {{QStringLiteral("13800000000"), QStringLiteral("王芳")},
                                                             {QStringLiteral("13800000001"), QStringLiteral("Ann")}};
             menu.getDataWithPhoneNumberURLString(url, pairs, form, [](const QX_PhoneContactsResult &result) {
                 FuzzReplies::touch(result.letters);
             }, failed);
         }},
        {"privacy", [&] {
             menu.getSelfStatusWithIpChatAddress(url, QStringLiteral("12"), text, failed);
         }},
        {"privacyChange", [&] {
             // The change request starts inside the success callback of the status request, so a
             // reply that makes the first one fail never reaches the second. url and form are
             // copied into the callback, while menu is held by reference and must still exist when
             // it runs.
             menu.getSelfStatusWithIpChatAddress(url, QStringLiteral("12"), [&menu, url, form](const QString &t) {
                 FuzzReplies::touch(t);
                 menu.setMsgActionWithURLStr(url, form, [](const QString &s) { FuzzReplies::touch(s); },
                                             [](const QString &s) { FuzzReplies::touch(s); });
             }, failed);
         }},
        {"blackList", [&] { menu.requestBlackDataWithUrl(url, form, people, failed); }},
    };
    // This must follow the complete list, since the operations are handed over here. The stored
    // privacy setting is read only after run() has returned.
    FuzzReplies::run(data, size, operations);
    (void)QX_ChatMenuServers::storedSetMessage();
    // libFuzzer expects 0 for an input that was processed normally.
    return 0;
}
