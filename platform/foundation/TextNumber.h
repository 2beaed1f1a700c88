#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <limits>

namespace TextNumber {
// The integer value of a text, the one rule of the whole app for numbers that arrive as text
// (server fields, stored settings, user input): white space at the start is skipped, then an
// optional "+" or "-", then the ASCII digits up to the first other character. A text without
// such digits gives 0. A value beyond the 64-bit range gives the nearest end of the range, so
// any run of digits, however long, has a defined value.
[[nodiscard]] qint64 integerValue(QStringView text);
// The integer part of a real number (a JSON or property-list number): NaN gives 0, and a value
// beyond the 64-bit range the nearest end of the range, as for texts.
[[nodiscard]] qint64 truncatedValue(double value);
// a + b, or the nearest end of the 64-bit range when the sum leaves it (ids from outside are
// offset with this, and may be as large as integerValue gives).
[[nodiscard]] qint64 saturatingAdd(qint64 a, qint64 b);
// An id as servers issue them and as it may become part of a URL, a file, a table or an address:
// one to `maxLength` ASCII digits and nothing else. Leading zeros are digits like any other;
// full-width, Arabic-Indic and other scripts' digits are not, nor are signs or white space.
[[nodiscard]] bool isDecimalId(QStringView text,
                               qsizetype maxLength = std::numeric_limits<qsizetype>::max());
// An id that arrives as text in its one form: the decimal digits of its value without leading
// zeros ("010008" is "10008", "00" is "0"), when the text is an id as isDecimalId takes it (of
// any length) whose value is at most `largest`. The empty text otherwise: a sign, white space,
// another script's digits, a value beyond `largest`. Every place that reads an id compares,
// stores and derives from this form, so two spellings of one id are one id.
[[nodiscard]] QString idText(QStringView text, qint64 largest);
}  // namespace TextNumber
