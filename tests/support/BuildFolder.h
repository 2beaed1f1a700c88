#pragma once

#include <QString>

// The harness's paths in the build folder, declared apart from Ui.h so that BuildFolder.cpp, the
// one harness file compiled outside the batch (it knows the build folder), reads no widget headers.
namespace ui {

// Where screen tests save their pictures for review: $BREVANTO_TEST_ARTIFACTS, else
// test-artifacts in the build folder.
[[nodiscard]] QString artifactsDir();
// A program of this build by its path in the build folder ("brevanto", "tests/brevanto_app_peer"):
// the paths live in one small file, so the tests that start programs compile in their batches.
[[nodiscard]] QString builtProgram(const QString &path);

}  // namespace ui
