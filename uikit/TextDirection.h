#pragma once

#include <QString>

// Text that users, peers or the server wrote, put into one of the app's own sentences (a name in
// "<name>:发来一条新消息", "<name>回撤一条消息"): kept from reordering the app's words around it,
// whatever direction it reads in.
class TextDirection final {
public:
    TextDirection() = delete;

    // `text` between FIRST STRONG ISOLATE and POP DIRECTIONAL ISOLATE (U+2068 … U+2069) when
    // something in it reads right to left or sets a direction (a right-to-left letter or digit,
    // an embedding, an override, an isolate); otherwise the text itself, which lays out the same
    // either way inside a sentence that reads left to right, so it stays as typed. Inside the
    // isolate, isolates the text opens and leaves open are closed, and a closing one it never
    // opened is left out: nothing of the text reaches past its end.
    [[nodiscard]] static QString isolated(const QString &text);
    // Whether the character sets a direction for what follows it: an embedding, an override, an
    // isolate, or one that ends them.
    [[nodiscard]] static bool isDirectionControl(char32_t c);
    // `text` without the characters that only steer its direction (embeddings, overrides,
    // isolates and their ends: U+202A … U+202E, U+2066 … U+2069; the marks U+200E, U+200F and
    // U+061C); every other character stays, in its order.
    [[nodiscard]] static QString withoutDirectionControls(const QString &text);
    // A file's name as the app shows it: without direction controls, as the phone saves the file
    // (an override would turn the name's own letters round, and "报告\u202Efdp.exe" would pass
    // for a PDF), and isolated().
    [[nodiscard]] static QString isolatedFileName(const QString &name);
};
