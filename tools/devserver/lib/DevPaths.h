#pragma once

#include <QString>

// The development private key that pairs with the bundle's certificate, and the development
// server's sample data, in the checkout this build came from.
[[nodiscard]] QString devPrivateKeyPath();
[[nodiscard]] QString devServerDataDir();
// The reference database the app ships (the personal module names its codes from it).
[[nodiscard]] QString devReferenceDatabasePath();
