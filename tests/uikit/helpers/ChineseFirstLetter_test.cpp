#include "uikit/ChineseFirstLetter.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

std::string letters(char16_t from, char16_t to) {
    std::string out;
    for (char16_t code = from; code <= to; ++code) {
        out.push_back(chineseFirstLetter(code));
    }
    return out;
}

TEST(ChineseFirstLetter, TableCoversExactlyTheUnifiedIdeographBlockUpToU9FA5) {
    struct Case {
        char16_t code;
        char letter;
    } const bounds[] = {
        {0x4DFF, '#'}, {0x4E00, 'y'}, {0x9FA5, 'y'}, {0x9FA6, '#'}, {u'a', '#'}, {u'1', '#'},
        {0xF900, '#'},  // compatibility ideograph
        {0x5F20, 'z'},  // 张
        {0x674E, 'l'},  // 李
    };
    for (const Case &c : bounds) {
        EXPECT_EQ(chineseFirstLetter(c.code), c.letter) << std::hex << int(c.code);
    }
    EXPECT_EQ(chineseFirstLetter(QChar(0x4E00)), 'y');
}

TEST(ChineseFirstLetter, FirstAndLastEntriesMatchTheReference) {
    // Reference: "ydkqsxnw". U+4E06 (丆) has the reading "han" in ICU and in Unihan's kMandarin;
    // the reference table has 'n' there.
    EXPECT_EQ(letters(0x4E00, 0x4E07), "ydkqsxhw");
    EXPECT_EQ(letters(0x9FA2, 0x9FA5), "hjxy");
}

TEST(ChineseFirstLetter, LetterCountsMatchTheReferenceUpToMeasuredReadingDifferences) {
    // Reference count and the measured difference of the ICU-generated table. Characters with
    // several readings (and readings that differ between sources) move a few dozen entries per
    // letter; the reference has about 500 more 'n' entries, where ICU gives the characters'
    // own readings. Ten characters have no Mandarin reading in ICU (nor in Unihan) and hold '#'.
    struct Count {
        char letter;
        int reference;
        int difference;
    } const counts[] = {
        {'a', 194, 3},   {'b', 859, 36},  {'c', 1301, 36},  {'d', 954, 43},   {'e', 168, 13},  {'f', 602, 21},
        {'g', 804, 21},  {'h', 1036, 27}, {'j', 1582, 23},  {'k', 545, 7},    {'l', 1552, 16}, {'m', 781, 29},
        {'n', 984, -504}, {'o', 28, 6},   {'p', 589, 7},    {'q', 1000, 13},  {'r', 319, 4},   {'s', 1267, 46},
        {'t', 874, 11},  {'w', 609, 22},  {'x', 1293, 37},  {'y', 1906, 47},  {'z', 1655, 26}, {'#', 0, 10},
    };
    std::map<char, int> measured;
    for (int code = ChineseFirstLetterTable::kFirst; code <= ChineseFirstLetterTable::kLast; ++code) {
        ++measured[chineseFirstLetter(static_cast<char16_t>(code))];
    }
    int total = 0;
    for (const Count &c : counts) {
        EXPECT_EQ(measured[c.letter], c.reference + c.difference) << c.letter;
        total += measured[c.letter];
    }
    EXPECT_EQ(total, ChineseFirstLetterTable::kSize) << "only the 23 letters and '#' occur";
    EXPECT_EQ(measured.count('i') + measured.count('u') + measured.count('v'), 0u);
}

}  // namespace
