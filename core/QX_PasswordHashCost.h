#pragma once

// The work factor of the key derivation that stores passwords (PBKDF2 rounds,
// QX_UserLoginEntity::hashPassword). Each hash carries its own count, so a hash made at any cost
// reads back and checks.
//
// The cost is the program's, fixed when it is linked: nothing at run time can lower it. The
// definition here is weak, and every program of the project takes it except the fuzz targets,
// which link a cheaper one of their own (fuzz/support/FuzzPasswordHashCost.cpp): they hash the
// clear passwords of their inputs by the thousand a second, and the rounds decide nothing they
// look at.
class QX_PasswordHashCost final {
public:
    static constexpr int kDefaultIterations = 120000;

    QX_PasswordHashCost() = delete;

    [[nodiscard]] static int iterations();
};
