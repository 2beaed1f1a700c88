#include "Ui.h"

#include "BuildPaths.h"

namespace ui {

QString artifactsDir() {
    const QString fromEnv = qEnvironmentVariable("BREVANTO_TEST_ARTIFACTS");
    return fromEnv.isEmpty() ? QStringLiteral(BREVANTO_TEST_ARTIFACTS) : fromEnv;
}

QString builtProgram(const QString &path) {
    return QStringLiteral(BREVANTO_BUILD_DIR "/") + path;
}

}  // namespace ui
