// What a business card shows: the number its id gives, the name and picture the app knows of that
// id; the card's own name and picture only for an id the app knows nothing of, and never when
// they are somebody else's.
#include "tests/im/HubFixture.h"

#include "im/QX_BusinessCard.h"
#include "im/QX_EMPeopleDB.h"
#include "tests/support/Text.h"

#include <QJsonDocument>

namespace {

// The user is 林晓 (12); 周远 (25) is her friend; the server named 陈思雨 (26), who has no picture;
// she is in the circle 读书会 (3). Nobody else is known.
class BusinessCards : public HubFixture {
protected:
    void SetUp() override {
        HubFixture::SetUp();
        QX_UserBookEntity zhou;
        zhou.userId = "25";
        zhou.name = t("周远");
        zhou.imager = "http://img/25.png";
        zhou.isFriends = "1";
        book()->insertUserBookEntity(zhou);
        QX_EMPeopleDB::defaultPeopleDB()->keepPerson({"26", "", t("陈思雨"), ""});
        QX_EMGroupEntity circle;
        circle.groupId = "3";
        circle.easemobGroupId = "1000000000003";
        circle.groupName = t("读书会");
        circle.image = "http://img/c3.png";
        circles()->insertGroupModel(circle);
        server_.on(kChatModule, "searchfriends.json", [](const LoopbackServer::Request &request) {
            QJsonArray found;
            if (request.value(QStringLiteral("searchValue")) == QLatin1String("100040")) {
                found.append(QJsonObject{{"userId", "40"}, {"name", t("钱多多")}});
            }
            LoopbackServer::Reply reply;
            reply.body = QJsonDocument(ok(found)).toJson();
            return reply;
        });
    }
};

TEST_F(BusinessCards, TheIdDecidesTheNumberNameAndPicture) {
    struct Case {
        const char *name;
        QString text;
        QString shownName;
        QString picture;
        QString number;
    };
    const Case cases[] = {
        {"a friend, as the card says", t("card@card;25;http://img/25.png;周远;100025;friend"), t("周远"),
         "http://img/25.png", "100025"},
        {"a friend under another name, picture and number", t("card@card;25;http://x/1.png;陈思雨;110002;friend"),
         t("周远"), "http://img/25.png", "100025"},
        {"a person the server named, carded as the friend", t("card@card;26;http://img/25.png;周远;100025;friend"),
         t("陈思雨"), "", "100026"},
        {"the user", t("card@card;12;http://x/1.png;周远;1;friend"), t("林晓"), "http://img/12.png", "100012"},
        {"the system", t("card@card;0;http://x/1.png;周远;1;friend"), "Brevanto", "", "100000"},
        {"somebody unknown, by their own card", t("card@card;41;http://img/41.png;小钱;1;friend"), t("小钱"),
         "http://img/41.png", "100041"},
        {"somebody unknown, as the friend", t("card@card;41;http://IMG/25.png?v=1;周 远;100025;friend"), "100041",
         "", "100041"},
        {"somebody unknown, as the user", t("card@card;41;;林晓\u200b;1;friend"), "100041", "", "100041"},
        {"a friend's id with leading zeros", t("card@card;0025;http://x/1.png;小钱;1;friend"), t("周远"),
         "http://img/25.png", "100025"},
        {"no id", t("card@card;;;小钱;100025;friend"), t("名片"), "", ""},
        {"a negative id", t("card@card;-41;http://img/41.png;小钱;100041;friend"), t("名片"), "", ""},
        {"an id beyond the ids' range", t("card@card;99999999999999999999;;小钱;1;friend"), t("名片"), "", ""},
        {"a circle's id with a leading zero", t("card@card;03;http://x/1.png;羽毛球社;1;group"), t("读书会"),
         "http://img/c3.png", "1000000003"},
        {"a circle's id that is no id", t("card@card;c3;http://img/c9.png;跑团;1000000003;group"), t("名片"), "", ""},
        {"a circle the user is in", t("card@card;3;http://x/1.png;羽毛球社;1;group"), t("读书会"),
         "http://img/c3.png", "1000000003"},
        {"an unknown circle, by its own card", t("card@card;9;http://img/c9.png;跑团;1;group"), t("跑团"),
         "http://img/c9.png", "1000000009"},
        {"an unknown circle, as the user's circle", t("card@card;9;http://img/c3.png#x;读书会 ;1;group"),
         "1000000009", "", "1000000009"},
        {"an unknown circle, as a person", t("card@card;9;http://img/25.png;周远;1;group"), "1000000009", "",
         "1000000009"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QX_BusinessCard card = QX_BusinessCard::of(c.text);
        EXPECT_EQ(card.name, c.shownName);
        EXPECT_EQ(card.picture, c.picture);
        EXPECT_EQ(card.number, c.number);
    }
}

// A card of somebody nothing here names asks the server about them; the name it answers replaces the
// card's own.
TEST_F(BusinessCards, AnUnknownPersonIsLookedUpAndNamedByTheServer) {
    const QString text = t("card@card;40;;小钱;100040;friend");
    EXPECT_EQ(QX_BusinessCard::of(text).name, t("小钱"));
    ASSERT_TRUE(ui::waitFor([&] { return QX_BusinessCard::of(text).name == t("钱多多"); }, 5000, "the server's name"));
    EXPECT_EQ(server_.requests(kChatModule, "searchfriends.json").size(), 1);
}

// An id spelled with leading zeros is the one id: the server's answer about 40 names the card of
// "0040", and of "040" too, asked once.
TEST_F(BusinessCards, AnIdWithLeadingZerosIsLookedUpAndNamedAsTheOneId) {
    const QString text = t("card@card;0040;;小钱;100040;friend");
    EXPECT_EQ(QX_BusinessCard::of(text).id, "40");
    ASSERT_TRUE(ui::waitFor([&] { return QX_BusinessCard::of(text).name == t("钱多多"); }, 5000, "the server's name"));
    EXPECT_EQ(QX_BusinessCard::of(t("card@card;040;;小钱;100040;friend")).name, t("钱多多"));
    waitHandled();
    EXPECT_EQ(server_.requests(kChatModule, "searchfriends.json").size(), 1);
}

}  // namespace
