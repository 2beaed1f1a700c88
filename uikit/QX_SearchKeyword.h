#pragma once

#include <QString>

class QLineEdit;

// A search keyword as long as a server takes it. Every search field keeps its text within
// kMaxLength characters (typing stops there and a paste is cut to it), and a keyword kept from
// earlier (a stored history) is cut the same way before it is shown or searched, so no search
// goes out with a text the server refuses.
class QX_SearchKeyword final {
public:
    QX_SearchKeyword() = delete;

    static constexpr int kMaxLength = 50;

    // The first kMaxLength characters of `keyword`, never half of a character that takes two.
    [[nodiscard]] static QString cut(const QString &keyword);
    // Keeps what is typed or pasted into `field` within kMaxLength. A text the field already
    // holds (a name chosen earlier) stays whole; the field does not grow beyond it.
    static void limit(QLineEdit *field);
};
