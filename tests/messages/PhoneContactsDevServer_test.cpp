#include "PersonScreenFixture.h"

#include "messages/QX_ChatMenuServers.h"
#include "messages/QX_PhoneAddressBookController.h"
#include "messages/QX_PhoneAddressBookTableViewCell.h"
#include "messages/QX_PhoneContactNumber.h"
#include "platform/contacts/AddressBook.h"
#include "platform/foundation/DeploymentConfig.h"
#include "platform/foundation/UserDefaults.h"
#include "tools/devserver/lib/ChatData.h"
#include "tools/devserver/lib/DevPaths.h"

#include <QDir>
#include <QLabel>
#include <optional>

namespace {

// The sample address book of the development run against the development server's users,
// shown on the phone-contacts screen as the first sample account (10001) sees it.
class PhoneContactsDevServerTest : public persontest::PersonScreenTest {
protected:
    void SetUp() override {
        PersonScreenTest::SetUp();
        session_->idUser = "10001";
        UserDefaults::standard().setString("cert", "dev-cert-10001-7f3a9c2e5b8d4e61");
        chat_.install(server_.server());
    }
    void TearDown() override {
        server_.server().clearRoutes();
        PersonScreenTest::TearDown();
    }
    ChatData chat_{devServerDataDir()};
};

TEST_F(PhoneContactsDevServerTest, TheSampleAddressBookMatchesTheSampleUsers) {
    const QString sample = QDir(devServerDataDir()).absoluteFilePath("../sample-contacts.vcf");
    QString error;
    ASSERT_TRUE(AddressBook::importVCard(sample, &error)) << error.toStdString();
    DeploymentConfig::setValue("devContactsAccess", "authorized");
    std::unique_ptr<AddressBook> book = AddressBook::create(&error);
    ASSERT_TRUE(book);
    EXPECT_TRUE(book->allPeople().isEmpty()) << "nothing is read before access";
    std::optional<bool> granted;
    book->requestAccess([&](bool ok, const QString &) { granted = ok; });
    ASSERT_TRUE(ui::waitFor([&] { return granted.has_value(); }));
    ASSERT_TRUE(*granted);

    QX_ChatMenuServers::ContactPairs pairs;
    QStringList mobiles;
    for (const PhoneContact &contact : book->allPeople()) {
        const QString number = QX_PhoneContactNumber::normalised(contact.firstPhoneNumber());
        if (number.isEmpty()) {
            continue;
        }
        pairs.append({number, contact.compositeName});
        if (QX_PhoneContactNumber::isMobile(number)) {
            mobiles.append(number);
        }
    }
    EXPECT_FALSE(mobiles.contains("01086123456")) << "a land line is not sent";
    EXPECT_TRUE(mobiles.contains("13800000001")) << "a number written in groups keeps all its digits";
    EXPECT_TRUE(mobiles.contains("13800000002")) << "the country prefix goes";

    QX_ChatMenuServers menu;
    std::optional<QX_PhoneContactsResult> matched;
    menu.getDataWithPhoneNumberURLString(
        server_.moduleUrl(persontest::kChat) + "getphonenumquery.json?", pairs,
        QX_ChatMenuServers::getphonenumqueryForm("10001", mobiles),
        [&](const QX_PhoneContactsResult &result) { matched = result; }, [&](const QString &) { matched = QX_PhoneContactsResult{}; });
    ASSERT_TRUE(ui::waitFor([&] { return matched.has_value(); }));

    showStack();
    auto *screen = new QX_PhoneAddressBookController;
    screen->setPersonData(pairs);
    screen->setDatasourceDict(matched->groups);
    screen->setAllKeys(matched->letters);
    push(screen);
    TableView *table = screen->addressBookView()->tableView();
    QStringList shown;
    for (int section = 0; section < table->numberOfSections(); ++section) {
        for (int row = 0; row < table->numberOfRows(section); ++row) {
            table->scrollToRow({section, row}, TableView::ScrollPosition::Middle, false);
            persontest::spin(1);
            auto *cell = qobject_cast<QX_PhoneAddressBookTableViewCell *>(table->cellForRow({section, row}));
            ASSERT_NE(cell, nullptr);
            shown << matched->letters.at(section) + " " + cell->nameLabel()->text() + " " +
                         (cell->addFriendButton()->isEnabled() ? QString("+") : cell->addFriendButton()->text());
        }
    }
    table->setContentOffset(QPoint(0, 0));
    persontest::spin();
    EXPECT_EQ(shown, (QStringList{t("C 陈思雨 已添加"), t("L 刘洋 +"), t("Z 周远 已添加"), t("Z 赵敏 +"),
                                  t("# 13800000003 +")}));
    ui::screenshot("devserver-phone-contacts");
}

}  // namespace
