#pragma once

// The work factor of the key derivation that stores passwords (PBKDF2 rounds,
// QX_UserLoginEntity::hashPassword). Each hash carries its own count, so a hash made at any cost
// reads back and checks. The app keeps the default; a program that hashes by the thousand
// while the cost decides nothing it looks at (one reading thousands of clear-password records a
// second) installs a lower one for itself.
class QX_PasswordHashCost final {
public:
    static constexpr int kDefaultIterations = 120000;

    [[nodiscard]] static int iterations();
    // New hashes take `iterations` rounds from now on (at least 1, never above the default).
    static void install(int iterations);
};
