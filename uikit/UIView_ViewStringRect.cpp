/*
 * Each function fixes one side of the measuring box to the caller's value and the other to 1000,
 * then leaves the measuring to TextMeasure; the option flags decide how lines are treated.
 */
#include "uikit/UIView_ViewStringRect.h"

#include "uikit/QX_ObjectJudge.h"
#include "uikit/TextMeasure.h"

QSizeF UIView_ViewStringRect::getRectWithStringStringFontWithLabelWidth(const QString &text, const QFont &font,
                                                                        double width) {
    if (!QX_ObjectJudge::isExistWithString(text)) {
        return QSizeF(0, 0);
    }
    return TextMeasure::boundingSize(text, font, QSizeF(width, 1000), TextMeasure::UsesLineFragmentOrigin);
}

// Unlike the version bound by width, this has no presence check: empty or blank text goes to
// TextMeasure too.
QSizeF UIView_ViewStringRect::getRectWithStringStringFontWithLabelHeight(const QString &text, const QFont &font,
                                                                         double height) {
    return TextMeasure::boundingSize(text, font, QSizeF(1000, height), TextMeasure::UsesLineFragmentOrigin);
}

QSizeF UIView_ViewStringRect::getRetureFlageRectWithString(const QString &text, const QFont &font, double width) {
    return TextMeasure::boundingSize(text, font, QSizeF(width, 1000), TextMeasure::TruncatesLastVisibleLine);
}
