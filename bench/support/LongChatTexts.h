#pragma once

#include <QString>

// The long chat texts the chat benchmarks hold among their rows, as people send them: a pasted
// document of 100,000 characters (English and Chinese, with or without a web address in it), the
// same with emoticons, and a long Chinese message of 914 characters.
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

// A pasted text of `length` characters, English and Chinese, with an emoticon token ("[(cool)]")
// after every 50 characters; without tokens, the same text with each token's place written as
// plain characters ("【cool】[微笑]", as other clients write their emoticons).
inline QString withEmoticons(qsizetype length, bool tokens) {
    const QString words = QStringLiteral("Notes from the reading group: the quick brown fox jumps over the lazy dog, "
                                         "第三章的习题请在周五前交到三楼办公室，谢谢大家。");
    const QString token = tokens ? QStringLiteral("[(cool)]") : QStringLiteral("【cool】[微笑]");
    QString text;
    text.reserve(length + 128);
    for (qsizetype at = 0; text.size() < length; at = (at + 50) % (words.size() - 50)) {
        text += words.mid(at, 50);
        text += token;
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
