#include "tools/devserver/lib/DevPaths.h"

#include "BuildPaths.h"

QString devPrivateKeyPath() { return QStringLiteral(BREVANTO_DEV_PRIVATE_KEY); }
QString devServerDataDir() { return QStringLiteral(BREVANTO_DEVSERVER_DATA); }
QString devReferenceDatabasePath() { return QStringLiteral(BREVANTO_SOURCE_BUNDLE_DIR "/external.db"); }
