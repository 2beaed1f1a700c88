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

TEST(ChineseFirstLetter, FirstAndLastIdeographsGiveTheirReadingsInitials) {
    // 一 丁 丂 七 丄 丅 丆 万: U+4E06 (丆) reads "han" in ICU and in Unihan's kMandarin.
    EXPECT_EQ(letters(0x4E00, 0x4E07), "ydkqsxhw");
    EXPECT_EQ(letters(0x9FA2, 0x9FA5), "hjxy");
}

TEST(ChineseFirstLetter, LettersShareTheBlockAsTheReadingsGive) {
    // How many ideographs of the block each initial covers, as ICU's Mandarin transliteration
    // reads them. A change of the generator or of ICU's readings shows here. Ten characters have no
    // Mandarin reading in ICU (nor in Unihan) and hold '#'; no reading starts with i, u or v.
    struct Count {
        char letter;
        int expected;
    } const counts[] = {
        {'a', 197},  {'b', 895},  {'c', 1337}, {'d', 997},  {'e', 181},  {'f', 623},  {'g', 825},  {'h', 1063},
        {'j', 1605}, {'k', 552},  {'l', 1568}, {'m', 810},  {'n', 480},  {'o', 34},   {'p', 596},  {'q', 1013},
        {'r', 323},  {'s', 1313}, {'t', 885},  {'w', 631},  {'x', 1330}, {'y', 1953}, {'z', 1681}, {'#', 10},
    };
    std::map<char, int> measured;
    for (int code = ChineseFirstLetterTable::kFirst; code <= ChineseFirstLetterTable::kLast; ++code) {
        ++measured[chineseFirstLetter(static_cast<char16_t>(code))];
    }
    int total = 0;
    for (const Count &c : counts) {
        EXPECT_EQ(measured[c.letter], c.expected) << c.letter;
        total += measured[c.letter];
    }
    EXPECT_EQ(total, ChineseFirstLetterTable::kSize) << "only the 23 letters and '#' occur";
    EXPECT_EQ(measured.count('i') + measured.count('u') + measured.count('v'), 0u);
}

}  // namespace
