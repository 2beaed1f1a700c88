#include "tools/devserver/lib/DevPaths.h"

#include "BuildPaths.h"

QString devPrivateKeyPath() { return QStringLiteral(BREVANTO_DEV_PRIVATE_KEY); }
QString devServerDataDir() { return QStringLiteral(BREVANTO_DEVSERVER_DATA); }
