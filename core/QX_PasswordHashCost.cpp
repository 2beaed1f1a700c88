#include "core/QX_PasswordHashCost.h"

// Weak, so that a fuzz target's own definition takes its place at link time (see the header);
// the compiler neither inlines it nor assumes its value, not even in a unity batch with its caller.
[[gnu::weak]] int QX_PasswordHashCost::iterations() {
    return kDefaultIterations;
}
