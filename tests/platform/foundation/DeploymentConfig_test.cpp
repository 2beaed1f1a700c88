#include "platform/foundation/DeploymentConfig.h"

#include <QString>
#include <gtest/gtest.h>

TEST(DeploymentConfig, WebHostAddressJoinsThePathToAnHttpRootOnly) {
    struct Case {
        const char *root;
        const char *address;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8080/web/", "http://127.0.0.1:8080/web/lomira-schedule-web/rules.html"},
        {"https://www.example.com", "https://www.example.com/lomira-schedule-web/rules.html"},
        {" http://h.example/site ", "http://h.example/site/lomira-schedule-web/rules.html"},
        {"", ""},
        {"ftp://h.example/", ""},
        {"h.example/web/", ""},
        {"http://h.example/?a=1", ""},
        {"http://h.example/#top", ""},
    };
    for (const Case &c : cases) {
        DeploymentConfig::setValue(QString::fromLatin1(DeploymentConfig::kWebHost), QString::fromLatin1(c.root));
        EXPECT_EQ(DeploymentConfig::webHostAddress(QStringLiteral("lomira-schedule-web/rules.html")),
                  QString::fromLatin1(c.address))
            << c.root;
    }
    DeploymentConfig::reset();
}
