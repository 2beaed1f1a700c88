#pragma once

#include <QString>
#include <functional>

class QLineEdit;
class QTextEdit;

// The typing rules both release forms share.
namespace QX_TradeReleaseInputRules {
inline constexpr int kTitleBudget = 30;        // a Chinese character weighs 2, any other 1
inline constexpr int kIntroduceLength = 200;   // UTF-16 units

// Where the title's budget holds: for every non-blank title, or only for one of more than 30
// characters (a title of 20 Chinese characters then stays whole).
enum class TitleCut { Always, BeyondLength };
// Typing never takes the title past the budget: a key that would is refused, and of a paste or an
// input method's commit only the beginning that fits is taken; what the field held stays as it
// was. Under "zh-Hans" the change is judged once no pre-edit text is left, under any other
// keyboard at once. A title the program set stays whole and takes nothing more until it fits.
void installTitleBudget(QLineEdit *field, TitleCut when = TitleCut::Always);
// A single space typed under "zh-Hans" or "en-US" becomes one no-break space at the caret, so the
// right-aligned field shows it.
void installNoBreakSpace(QLineEdit *field);
// The field's text as it is sent: every space in it (the no-break spaces shown for typed spaces,
// the ideographic space of a Chinese keyboard, any other space separator) is an ordinary space,
// so a stored title is found by a search for its words.
[[nodiscard]] QString sentText(const QLineEdit *field);
// When editing ends, a non-blank price that breaks the price rule is emptied and `refused` runs.
void installPriceCheck(QLineEdit *field, std::function<void()> refused);
// A description beyond 200 units is cut to its first 200 (never while pre-edit text exists), the
// keyboard closes and `beyond` runs.
void installIntroduceLimit(QTextEdit *box, std::function<void()> beyond);
}  // namespace QX_TradeReleaseInputRules
