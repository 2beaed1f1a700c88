#pragma once

#include <QString>

class NSString_Valid final {
public:
    NSString_Valid() = delete;

    // One or more characters, all from U+4E00 to U+9FA5.
    [[nodiscard]] static bool isChinese(const QString &text);
};
