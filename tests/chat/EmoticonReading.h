#pragma once

// Reading an emoticon paragraph as the user does: its drawn runs of text and its pictures, line by
// line, each line in the paragraph's direction.

#include "TextFit.h"
#include "chat/EmoticonParagraphView.h"

#include <QList>
#include <QRegularExpression>
#include <QString>

#include <algorithm>

namespace emoticonreading {

// One piece of a drawn line: a run of text or a picture (its token), where it stands across and
// the middle of its height.
struct Piece {
    QString text;
    double left = 0;
    double right = 0;
    double middle = 0;
    bool rightToLeft = false;
    bool picture = false;
};

// The lines `view` shows, each as its pieces in the order they stand across, top to bottom. A
// piece belongs to the line whose first piece's middle is within `band` of its own.
inline QList<QList<Piece>> shownLines(EmoticonParagraphView *view, double band) {
    QList<Piece> pieces;
    for (const ui::DrawnRun &run : ui::drawnRuns(view)) {
        if (run.ink.isNull()) {
            continue;  // spaces
        }
        pieces.append({run.text, run.ink.left(), run.ink.right(), run.baseline.y() - 6, run.rightToLeft, false});
    }
    for (const auto &[token, rect] : view->pictureRects()) {
        pieces.append({token, rect.left(), rect.right(), rect.center().y(), false, true});
    }
    std::sort(pieces.begin(), pieces.end(), [](const Piece &a, const Piece &b) { return a.middle < b.middle; });
    QList<QList<Piece>> lines;
    for (const Piece &piece : std::as_const(pieces)) {
        if (lines.isEmpty() || piece.middle > lines.last().first().middle + band) {
            lines.append(QList<Piece>());
        }
        lines.last().append(piece);
    }
    for (QList<Piece> &line : lines) {
        std::sort(line.begin(), line.end(), [](const Piece &a, const Piece &b) { return a.left < b.left; });
    }
    return lines;
}

// A line read in its paragraph's direction: its pieces from the left, or from the right, each
// piece's characters as the text holds them.
inline QString readLine(const QList<Piece> &line, bool rightToLeft) {
    QString out;
    QList<Piece> ordered = line;
    if (rightToLeft) {
        std::reverse(ordered.begin(), ordered.end());
    }
    for (const Piece &piece : std::as_const(ordered)) {
        out += piece.text;
    }
    return out;
}

inline QString withoutSpaces(QString text) {
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    return text;
}

inline bool isMark(QChar c) {
    return c.category() == QChar::Mark_NonSpacing || c.category() == QChar::Mark_SpacingCombining ||
           c.category() == QChar::Mark_Enclosing;
}

}  // namespace emoticonreading
