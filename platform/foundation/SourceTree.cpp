/*
 * Returns a folder path compiled in as a string literal, so it stays fixed until a rebuild.
 */
#include "platform/foundation/SourceTree.h"

#include "BuildPaths.h"

QString sourceTreeBundleDir() { return QStringLiteral(BREVANTO_SOURCE_BUNDLE_DIR); }
