#include "core/QX_PasswordHashCost.h"

#include <QtGlobal>

namespace {
int g_passwordHashIterations = QX_PasswordHashCost::kDefaultIterations;
}  // namespace

int QX_PasswordHashCost::iterations() {
    return g_passwordHashIterations;
}

void QX_PasswordHashCost::install(int iterations) {
    g_passwordHashIterations = qBound(1, iterations, kDefaultIterations);
}
