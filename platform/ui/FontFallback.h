#pragma once

#include <QString>
#include <QStringList>

// Which font draws the characters a text's own font lacks. Left to fontconfig, emoji in the
// emoticon range (U+1F600–1F64F) come from the first font that has an outline for them (DejaVu
// Sans here), black and white. The phone draws every emoji in colour: the app's text fonts name
// the colour emoji font as their first fallback, before the system's list.
namespace FontFallback {

inline const QString kColourEmojiFamily = QStringLiteral("Noto Color Emoji");

// Every font of one of `families` falls back to the colour emoji font first. Call once at start,
// before text is laid out.
void preferColourEmoji(const QStringList &families);

}  // namespace FontFallback
