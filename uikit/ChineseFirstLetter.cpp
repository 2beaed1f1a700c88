/*
 * Finds a character's letter by its offset from kFirst in a generated string, after a range check.
 */
#include "uikit/ChineseFirstLetter.h"

namespace {

constexpr char kTable[] =
#include "PinyinTable.inc"
    ;

// The extra 1 is the literal's terminating zero.
static_assert(sizeof(kTable) == ChineseFirstLetterTable::kSize + 1, "one letter per code point");

}  // namespace

char chineseFirstLetter(char16_t code) {
    if (code < ChineseFirstLetterTable::kFirst || code > ChineseFirstLetterTable::kLast) {
        return '#';
    }
    return kTable[code - ChineseFirstLetterTable::kFirst];
}
