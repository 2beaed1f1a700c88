#include "Ui.h"

#include "BuildPaths.h"

namespace ui {

QString artifactsDir() {
    const QString fromEnv = qEnvironmentVariable("BREVANTO_TEST_ARTIFACTS");
    return fromEnv.isEmpty() ? QStringLiteral(BREVANTO_TEST_ARTIFACTS) : fromEnv;
}

}  // namespace ui
