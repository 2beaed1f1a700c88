/*
 * Checks that Uuid::create() gives upper-case hexadecimal digits in five hyphenated groups and
 * that two calls differ.
 */
#include "platform/foundation/Uuid.h"

#include <gtest/gtest.h>
#include <QRegularExpression>

TEST(Uuid, IsUpperCaseEightFourFourFourTwelveAndUnique) {
    static const QRegularExpression form("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$");
    const QString a = Uuid::create();
    EXPECT_TRUE(form.match(a).hasMatch()) << a.toStdString();
    EXPECT_NE(a, Uuid::create());
}
