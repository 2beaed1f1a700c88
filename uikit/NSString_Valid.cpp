/*
 * Checks each UTF-16 unit, so a surrogate pair fails; stops at the first miss.
 */
#include "uikit/NSString_Valid.h"

bool NSString_Valid::isChinese(const QString &text) {
    if (text.isEmpty()) {
        return false;
    }
    for (const QChar c : text) {
        if (c.unicode() < 0x4E00 || c.unicode() > 0x9FA5) {
            return false;
        }
    }
    return true;
}
