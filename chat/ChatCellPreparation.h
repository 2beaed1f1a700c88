#pragma once

// What the first row of each kind would otherwise do by itself when it comes into view, done while
// a chat opens: once for the process, the font engines of the sizes the rows use for the scripts
// chat text mixes (Chinese, Latin letters, digits and punctuation), the bundled pictures of the
// rows, the outlines of the place and video bubbles, and the link finder's pattern; on every
// opening, the signed-in user's stores the rows read. Each of these costs a few hundred
// microseconds to a few milliseconds the first time and nothing after, so a row set up while
// scrolling stays within its frame whatever kind comes first.
class ChatCellPreparation final {
public:
    ChatCellPreparation() = delete;

    // The process's part once; later calls only make sure the user's stores are open.
    static void prepare();
    // Whether prepare() has run.
    [[nodiscard]] static bool prepared();
};
