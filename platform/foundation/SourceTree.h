#pragma once

#include <QString>

// The resources folder of the checkout this build came from: the bundle when the app runs from
// its build folder.
[[nodiscard]] QString sourceTreeBundleDir();
