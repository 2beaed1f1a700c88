#pragma once

#include <QString>

// The long chat texts the chat benchmarks hold among their rows, as people send them: a pasted
// document of 100,000 characters (English and Chinese, with or without a web address in it) and a
// long Chinese message of 914 characters.
namespace LongChatTexts {

inline QString document(bool withLink, qsizetype length = 100000) {
    QString text;
    text.reserve(length + 64);
    for (int paragraph = 0; text.size() < length; ++paragraph) {
        text += QStringLiteral("Paragraph %1 of the pasted notes: the quick brown fox jumps over the lazy dog, "
                               "第%1段：明天上午的课改到三楼报告厅。")
                    .arg(paragraph);
        if (withLink && paragraph == 3) {
            text += QStringLiteral("Slides at www.campus-files.com/notes/week12 ");
        }
        if (paragraph % 10 == 9) {
            text += u'\n';
        }
    }
    text.truncate(length);
    return text;
}

inline QString chinese(qsizetype length = 914) {
    const QString sentence = QStringLiteral("同学们好，本周三下午两点在图书馆三楼报告厅举行期中复习讲座，请大家带好课本和笔记，准时参加");
    QString text;
    while (text.size() < length) {
        text += sentence;
    }
    text.truncate(length);
    return text;
}

}  // namespace LongChatTexts
