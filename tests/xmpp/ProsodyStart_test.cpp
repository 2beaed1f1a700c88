// Starting the tests' messaging server: a port another process holds is not taken for the
// server's own.
#include "tools/prosody/ProsodyServer.h"

#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(ProsodyStart, aPortAnotherProcessListensOnIsNotTakenForTheServers) {
    if (!ProsodyServer::isInstalled()) GTEST_SKIP() << "prosody is not installed";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The component port is held by someone else: the server cannot bind it, while a probe of
    // the port would be answered.
    QTcpServer other;
    ASSERT_TRUE(other.listen(QHostAddress::LocalHost));
    ProsodyServer::Options options;
    options.folder = folder.path();
    options.clientPort = ProsodyServer::freePort();
    options.httpPort = ProsodyServer::freePort();
    options.componentPort = other.serverPort();
    ProsodyServer server(options);
    QString error;
    EXPECT_FALSE(server.start(&error));
    EXPECT_EQ(error, QStringLiteral("another process took a port chosen for prosody"));
    EXPECT_FALSE(server.isRunning());
}
