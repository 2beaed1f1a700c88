#include "jobs/QX_FindJobMySkillsAndMyHobbyView.h"

#include "uikit/QX_KitScreen.h"
#include "uikit/TextMeasure.h"
#include "uikit/UIView_ViewStringRect.h"

#include <QPushButton>
#include <QtMath>

#include <algorithm>

QFont QX_FindJobMySkillsAndMyHobbyView::tagFont() {
    QFont font(QStringLiteral("Helvetica"));
    font.setBold(true);
    font.setPixelSize(14);
    return font;
}

namespace {

// The room a tag's text has on a row: the screen less the row's margins and the tag's own 5.
double resumeTagRoom() {
    return QX_KitScreen::width() - 30 - 5;
}

// A tag's box: its width measured in the tag font as one line, at most the room of a row (a
// longer tag ends in "…"), its height the rows its line covers (the title is drawn on whole pixel
// rows, so no part of a glyph falls outside the frame).
QSizeF resumeTagSize(const QString &tag) {
    const QFont font = QX_FindJobMySkillsAndMyHobbyView::tagFont();
    const double line = TextMeasure::pixelLineHeight(tag, font);
    if (UIView_ViewStringRect::getRectWithStringStringFontWithLabelWidth(tag, font, resumeTagRoom()).isEmpty()) {
        return QSizeF(0, 0);
    }
    const double width = UIView_ViewStringRect::getRectWithStringStringFontWithLabelHeight(tag, font, line).width();
    return QSizeF(std::min(width, resumeTagRoom()), line);
}

}  // namespace

QX_FindJobMySkillsAndMyHobbyView::QX_FindJobMySkillsAndMyHobbyView(const QRect &frame, const QString &tags,
                                                                   QWidget *parent)
    : QWidget(parent) {
    setGeometry(frame);
    if (tags.trimmed().isEmpty()) {
        return;
    }
    const double w = QX_KitScreen::width();
    double x = 15;
    double y = 10;
    for (const QString &tag : tags.split(QLatin1Char(','))) {
        const QSizeF size = resumeTagSize(tag);
        if (x + size.width() + 10 >= w) {
            y += size.height() + 20;
            x = 15;
        }
        auto *button = new QPushButton(tag, this);
        button->setFont(tagFont());
        button->setStyleSheet(QStringLiteral("QPushButton { color: lightgray; background: transparent;"
                                             " border: 1px solid rgb(102, 102, 102); border-radius: 5px; }"));
        button->setGeometry(qRound(x), qRound(y), qCeil(size.width() + 5), qCeil(size.height() + 10));
        tags_.append(button);
        x += size.width() + 10;
    }
}

int QX_FindJobMySkillsAndMyHobbyView::getMyPreTCellMyHobbyTypeAndSkillsWithDataArray(const QString &tags) {
    if (tags.trimmed().isEmpty()) {
        return 0;
    }
    const double w = QX_KitScreen::width();
    double x = 15;
    double y = 10;
    QString last;
    for (const QString &tag : tags.split(QLatin1Char(','))) {
        const QSizeF size = resumeTagSize(tag);
        if (x + size.width() + 10 >= w) {
            y += size.height() + 20;
            x = 15;
        }
        x += size.width() + 10;
        last = tag;
    }
    return qCeil(y + resumeTagSize(last).height() + 20);
}
