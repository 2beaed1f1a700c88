// Writes the first-letter table of chineseFirstLetter: one lower-case letter for each code point
// from U+4E00 to U+9FA5, taken from ICU's Mandarin transliteration ("Han-Latin", then
// "Latin-ASCII"). A character that ICU leaves without a Latin reading gets '#', the letter every
// other non-table character gets. Output: a C++ string-literal fragment, 100 letters a line.
//
// Usage: gen_pinyin_table <output file>

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <cstdio>
#include <memory>
#include <string>

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output file>\n", argv[0]);
        return 2;
    }
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Transliterator> toLatin(
        icu::Transliterator::createInstance("Han-Latin; Latin-ASCII", UTRANS_FORWARD, status));
    if (U_FAILURE(status) || !toLatin) {
        std::fprintf(stderr, "ICU transliterator unavailable: %s\n", u_errorName(status));
        return 1;
    }

    std::string letters;
    for (UChar32 code = 0x4E00; code <= 0x9FA5; ++code) {
        icu::UnicodeString text(code);
        toLatin->transliterate(text);
        char letter = '#';
        if (text.length() > 0) {
            UChar first = text.charAt(0);
            if (first >= u'A' && first <= u'Z') {
                first = static_cast<UChar>(first - u'A' + u'a');
            }
            if (first >= u'a' && first <= u'z') {
                letter = static_cast<char>(first);
            }
        }
        letters.push_back(letter);
    }

    std::FILE *out = std::fopen(argv[1], "w");
    if (!out) {
        std::perror(argv[1]);
        return 1;
    }
    std::fprintf(out, "// Generated at build time by gen_pinyin_table from ICU %s. Do not edit.\n", U_ICU_VERSION);
    for (std::size_t i = 0; i < letters.size(); i += 100) {
        std::fprintf(out, "\"%s\"\n", letters.substr(i, 100).c_str());
    }
    const bool ok = std::fclose(out) == 0;
    return ok ? 0 : 1;
}
