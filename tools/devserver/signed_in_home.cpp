// Prepares an app container that starts signed in, as after a login on the development server:
// the user record, the module table and the settings of that login, and the messaging sign-in
// with automatic sign-in on (made for real against the messaging server, so the app signs in
// again by itself at start). The development run uses it for its second window.
//   dev-signed-in-home --home DIR --login-reply FILE --base URL --phone N --password P
// Messaging settings come from resources/config.json and BREVANTO_MESSAGING* overrides.
#include "core/QX_ModuleTable.h"
#include "core/QX_UserLoginEntity.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/DeploymentConfig.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/im/EMAccountRule.h"
#include "platform/im/EMClient.h"
#include "platform/im/xmpp/EMXmppTransport.h"

#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QString home, replyFile, base, phone, password;
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--home")) home = args[i + 1];
        else if (args[i] == QLatin1String("--login-reply")) replyFile = args[i + 1];
        else if (args[i] == QLatin1String("--base")) base = args[i + 1];
        else if (args[i] == QLatin1String("--phone")) phone = args[i + 1];
        else if (args[i] == QLatin1String("--password")) password = args[i + 1];
    }
    QFile file(replyFile);
    if (home.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "dev-signed-in-home: --home and a readable --login-reply are needed\n");
        return 2;
    }
    QByteArray reply = file.readAll();
    reply.replace("{{BASE}}", base.toUtf8());
    const QJsonObject data = QJsonDocument::fromJson(reply).object().value(QStringLiteral("data")).toObject();
    Container::setHome(home);
    DeploymentConfig::load();

    UserDefaults &settings = UserDefaults::standard();
    settings.setString(QStringLiteral("welcome"), QStringLiteral("logined"));
    settings.setString(QStringLiteral("Newguide"), QStringLiteral("guide"));
    settings.setString(QStringLiteral("userName"), phone);
    settings.setString(QStringLiteral("cert"), data.value(QStringLiteral("cert")).toString());
    settings.synchronize();
    QX_UserLoginEntity record;
    record.userId = data.value(QStringLiteral("userId")).toString();
    record.portraitURL = data.value(QStringLiteral("portraitURL")).toString();
    record.name = data.value(QStringLiteral("name")).toString();
    record.acountNum = phone;
    record.passWord = QX_UserLoginEntity::hashPassword(password);
    const std::optional<QX_ModuleTable::Table> modules = QX_ModuleTable::build(data.value(QStringLiteral("modules")));
    if (!modules) {
        std::fprintf(stderr, "dev-signed-in-home: the sample sign-in reply holds no module table\n");
        return 1;
    }
    if (!record.archive() || !QX_ModuleTable::write(*modules)) {
        std::fprintf(stderr, "dev-signed-in-home: cannot write the container %s\n", qPrintable(home));
        return 1;
    }

    const XmppSettings messaging = XmppSettings::fromDeploymentConfig();
    const QString account = QString::number(record.userId.toLongLong() + 100000);
    if (messaging.isComplete()) {
        EMXmppTransport transport(messaging);
        EMClient client(&transport);
        // The transport answers within its sign-in time-out; this program has nothing else to do.
        QEventLoop waiting;
        EMErrorOpt error;
        client.loginWithUsername(account, EMAccountRule::passwordForAccount(account), [&](const EMErrorOpt &outcome) {
            error = outcome;
            waiting.quit();
        });
        if (client.isSigningIn()) waiting.exec();
        if (error) {
            std::fprintf(stderr, "dev-signed-in-home: messaging sign-in failed: %s\n",
                         qPrintable(error->errorDescription));
            return 1;
        }
        client.setIsAutoLogin(true);
        // Left without signing out: the next start signs in by itself.
    }
    std::printf("dev-signed-in-home: %s signed in as %s (messaging %s)\n", qPrintable(home), qPrintable(phone),
                qPrintable(account));
    return 0;
}
