#include "platform/ui/FontFallback.h"

#include <QFont>

void FontFallback::preferColourEmoji(const QStringList &families) {
    for (const QString &family : families) {
        // A font's substitutes are tried, in order, for characters it has no glyph for, before
        // the platform's fallbacks.
        QStringList substitutes = QFont::substitutes(family);
        if (substitutes.contains(kColourEmojiFamily)) {
            continue;
        }
        substitutes.prepend(kColourEmojiFamily);
        QFont::removeSubstitutions(family);
        QFont::insertSubstitutions(family, substitutes);
    }
}
