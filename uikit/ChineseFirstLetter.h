#pragma once

#include <QChar>

// Lower-case first letter of the Mandarin reading of a character from U+4E00 to U+9FA5, from a
// table generated out of ICU's transliteration; '#' for every other code (and for the few
// characters of that range that have no Mandarin reading).
[[nodiscard]] char chineseFirstLetter(char16_t code);
[[nodiscard]] inline char chineseFirstLetter(QChar code) { return chineseFirstLetter(code.unicode()); }

namespace ChineseFirstLetterTable {
inline constexpr char16_t kFirst = 0x4E00;
inline constexpr char16_t kLast = 0x9FA5;
inline constexpr int kSize = kLast - kFirst + 1;  // 20,902 entries
}  // namespace ChineseFirstLetterTable
