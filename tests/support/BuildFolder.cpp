// The one harness file that knows the build folder: the rest of the harness compiles the same in
// every checkout.
#include "tests/support/BuildFolder.h"

#include "BuildPaths.h"

namespace ui {

QString artifactsDir() {
    const QString fromEnv = qEnvironmentVariable("BREVANTO_TEST_ARTIFACTS");
    return fromEnv.isEmpty() ? QStringLiteral(BREVANTO_BUILD_DIR "/test-artifacts") : fromEnv;
}

QString builtProgram(const QString &path) {
    return QStringLiteral(BREVANTO_BUILD_DIR "/") + path;
}

}  // namespace ui
