// Shared helpers on the hot paths of list screens: sorting names by their index letter,
// measuring chat texts (every chat layout measures each visible message) and fitting a label's
// text into its box (every label paints through it).

#include "platform/ui/PhoneStyle.h"
#include "uikit/ChineseFirstLetter.h"
#include "uikit/NSString_Common.h"
#include "uikit/TextMeasure.h"

#include <benchmark/benchmark.h>

#include <QRandomGenerator>
#include <QStringList>

#include <algorithm>

namespace {

QString randomHan(QRandomGenerator &random, int length) {
    QString text;
    for (int i = 0; i < length; ++i) {
        text += QChar(static_cast<char16_t>(random.bounded(0x4E00, 0x9FA6)));
    }
    return text;
}

QStringList names(int count) {
    QRandomGenerator random(20161);
    QStringList list;
    for (int i = 0; i < count; ++i) {
        // One name in ten starts with a Latin letter, as nicknames do.
        list << (i % 10 == 0 ? QStringLiteral("Li") + randomHan(random, 1) : randomHan(random, 2 + i % 2));
    }
    return list;
}

QStringList chatTexts(int count) {
    QRandomGenerator random(2016);
    static const QString latin = QStringLiteral("ok see you at 3pm, room 204 ");
    QStringList list;
    for (int i = 0; i < count; ++i) {
        const int length = 2 + static_cast<int>(random.bounded(120));
        QString text = randomHan(random, length);
        if (i % 3 == 0) {
            text.insert(length / 2, latin);
        }
        if (i % 7 == 0) {
            text.insert(length / 3, u'\n');
        }
        list << text;
    }
    return list;
}

void BM_SortNamesByFirstLetter(benchmark::State &state) {
    const QStringList source = names(5000);
    for (auto _ : state) {
        QStringList sorted = source;
        std::stable_sort(sorted.begin(), sorted.end(), [](const QString &a, const QString &b) {
            return chineseFirstLetter(a.at(0)) < chineseFirstLetter(b.at(0));
        });
        benchmark::DoNotOptimize(sorted);
    }
    state.SetItemsProcessed(state.iterations() * source.size());
}
BENCHMARK(BM_SortNamesByFirstLetter)->Unit(benchmark::kMicrosecond);

void BM_IndexLettersThroughTransliteration(benchmark::State &state) {
    const QStringList source = names(5000);
    for (auto _ : state) {
        for (const QString &name : source) {
            benchmark::DoNotOptimize(NSString_Common::firstCharacterOfString(name));
        }
    }
    state.SetItemsProcessed(state.iterations() * source.size());
}
BENCHMARK(BM_IndexLettersThroughTransliteration)->Unit(benchmark::kMillisecond);

double measureAll(const QStringList &texts, const QFont &font) {
    double total = 0;
    for (const QString &text : texts) {
        total += NSString_Common::sizeWithFont(text, font, QSizeF(220, 1e7)).height();
    }
    return total;
}

// First layout of a chat: every text is measured afresh.
void BM_MeasureChatTexts(benchmark::State &state) {
    const QStringList texts = chatTexts(1000);
    const QFont font = TextMeasure::systemFont(15);
    measureAll(texts, font);  // loads the font engines once, outside the timing
    for (auto _ : state) {
        TextMeasure::clearCache();
        double total = 0;
        for (const QString &text : texts) {
            total += NSString_Common::sizeWithFont(text, font, QSizeF(220, 1e7)).height();
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * texts.size());
}
BENCHMARK(BM_MeasureChatTexts)->Unit(benchmark::kMillisecond);

// Later layouts (scrolling, a new message) measure the same texts again.
void BM_RemeasureChatTexts(benchmark::State &state) {
    const QStringList texts = chatTexts(1000);
    const QFont font = TextMeasure::systemFont(15);
    TextMeasure::clearCache();
    measureAll(texts, font);
    for (auto _ : state) {
        benchmark::DoNotOptimize(measureAll(texts, font));
    }
    state.SetItemsProcessed(state.iterations() * texts.size());
}
BENCHMARK(BM_RemeasureChatTexts)->Unit(benchmark::kMillisecond);

// A pasted text of 10,000 characters in a one-line label and in a three-line wrapped one: both
// end in "…", and what they cost follows what is shown, not the text's length.
void BM_FitLongTextIntoALabel(benchmark::State &state) {
    QRandomGenerator random(375);
    const QString text = QStringLiteral("The quick brown fox ").repeated(250) + randomHan(random, 5000);
    const QFont font = TextMeasure::systemFont(15);
    const bool wrap = state.range(0) != 0;
    const QSize box(300, wrap ? 60 : 20);
    for (auto _ : state) {
        benchmark::DoNotOptimize(PhoneStyle::fittedLines(text, font, box, wrap));
    }
}
BENCHMARK(BM_FitLongTextIntoALabel)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
