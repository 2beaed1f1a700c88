// The messaging address data downloaded after every sign-in: the user book (friends and the
// people the user has met), the circle list and the shield list, stored, then read back into the
// friend lists (grouped under their index letters) and the searches.
#include "FuzzApp.h"
#include "FuzzReplies.h"

#include "im/QX_AddressListServers.h"
#include "im/QX_EMGroupServers.h"
#include "im/QX_EMIsShieldDB.h"

namespace {

void addressTouchFriends(const QX_FriendList &friends) {
    FuzzReplies::touch(friends.keys);
    for (auto it = friends.groups.cbegin(); it != friends.groups.cend(); ++it) {
        for (const QX_UserBookEntity &person : it.value()) {
            FuzzReplies::touch(person.userNameString() + person.memberNumber());
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    FuzzApp::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    QX_AddressListServers addresses;
    QX_EMGroupServers circles;
    const auto failed = [] {};
    const QString url = FuzzReplies::url();
    const std::vector<FuzzOperation> operations = {
        {"userBook", [&] {
             addresses.requestAddressListWithUrl(url, [&addresses](const QX_FriendList &friends) {
                 addressTouchFriends(friends);
                 addressTouchFriends(addresses.loadDataWithUserBookDBWithFriendFlage(true));
                 addressTouchFriends(addresses.loadDataWithSearchString(QStringLiteral("王")));
                 addressTouchFriends(addresses.loadDataWithSearchString(QStringLiteral("a%_")));
             }, failed);
         }},
        {"circles", [&] {
             circles.requestGroupListWithUrl(url, [&circles](const QList<QX_EMGroupEntity> &list) {
                 FuzzReplies::touch(QString::number(list.size()));
                 (void)circles.loadAllGroupData();
                 (void)circles.loadGroupDataWithKeyString(QStringLiteral("圈"));
             }, failed);
         }},
        {"shields", [&] {
             addresses.requestedShieldDataWithShieldURLString(url, {{QStringLiteral("userId"), QStringLiteral("12")}},
                                                             [] {}, failed);
         }},
    };
    FuzzReplies::run(data, size, operations);
    return 0;
}
