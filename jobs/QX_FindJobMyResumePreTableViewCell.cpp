/*
 * Draws one row of the resume preview into a table cell, choosing the layout by section number: an
 * honour with its pictures, a list of tags, or two-label lines stacked from the top. rowHeight and
 * setRow take the same branches and measure with the same helpers, so the height the table
 * reserves agrees with what is drawn. setRow adds child views and removes none, so a reused cell
 * has to pass through clearAction first.
 */
#include "jobs/QX_FindJobMyResumePreTableViewCell.h"

#include "jobs/QX_FindJobHarvestHonourView.h"
#include "jobs/QX_FindJobMySkillsAndMyHobbyView.h"
#include "jobs/QX_FindJobTwoLabelView.h"
#include "uikit/QX_KitScreen.h"
#include "uikit/UIView_ViewStringRect.h"

#include <QLabel>
#include <QtMath>

namespace {
constexpr int kPersonalSectionIndex = 0;
constexpr int kSkillSectionIndex = 4;
constexpr int kHobbySectionIndex = 5;
constexpr int kHonourSectionIndex = 6;
}  // namespace

QX_FindJobMyResumePreTableViewCell::QX_FindJobMyResumePreTableViewCell(const QString &reuseIdentifier)
    : TableViewCell(reuseIdentifier) {
    setSelectionStyle(SelectionStyle::None);
}

void QX_FindJobMyResumePreTableViewCell::clearAction() {
    // Direct children are enough, since views nested deeper are deleted with their parents.
    for (QWidget *child : contentView()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        // deleteLater waits for the event loop, so without hide() the old views could still be
        // painted beside the new ones.
        child->hide();
        child->deleteLater();
    }
}

int QX_FindJobMyResumePreTableViewCell::rowHeight(int section, const QX_FindJobPreviewRow &row) {
    if (section == kHonourSectionIndex) {
        return QX_FindJobHarvestHonourView::getHarvestHonourCellHeightWithDataArray(row);
    }
    // The tags travel as one joined text in the second part of the row's first line; value(0)
    // gives an empty pair for a row without lines, and the height is then 0.
    if (section == kSkillSectionIndex || section == kHobbySectionIndex) {
        return QX_FindJobMySkillsAndMyHobbyView::getMyPreTCellMyHobbyTypeAndSkillsWithDataArray(
            row.lines.value(0).second);
    }
    int height = 0;
    for (int i = 0; i < row.lines.size(); ++i) {
        // The 16 and 14 must stay equal to those in setRow, or lines would overlap or leave gaps.
        height += QX_FindJobTwoLabelView::lineHeight(row.lines.at(i), section == kPersonalSectionIndex && i == 0 ? 16 : 14);
    }
    return height;
}

void QX_FindJobMyResumePreTableViewCell::setRow(int section, const QX_FindJobPreviewRow &row) {
    const int w = QX_KitScreen::width();
    if (section == kHonourSectionIndex) {
        (new QX_FindJobHarvestHonourView(QRect(0, 0, w, rowHeight(section, row)), row, contentView()))->show();
        return;
    }
    if (section == kSkillSectionIndex || section == kHobbySectionIndex) {
        (new QX_FindJobMySkillsAndMyHobbyView(QRect(0, 0, w, rowHeight(section, row)), row.lines.value(0).second,
                                              contentView()))
            ->show();
        return;
    }
    if (section != kPersonalSectionIndex) {
        // Items are set apart by a line at their top.
        auto *separator = new QLabel(contentView());
        // A plain label paints no background of its own, so the palette colour would not appear
        // without this.
        separator->setAutoFillBackground(true);
        QPalette palette = separator->palette();
        palette.setColor(QPalette::Window, QColor(237, 236, 243));
        separator->setPalette(palette);
        // Indented 15 on the left and running to the right edge, it lies over the first line's top
        // pixel and adds nothing to rowHeight.
        separator->setGeometry(15, 0, w - 15, 1);
        separator->show();
    }
    int y = 0;
    for (int i = 0; i < row.lines.size(); ++i) {
        const bool name = section == kPersonalSectionIndex && i == 0;
        const int height = QX_FindJobTwoLabelView::lineHeight(row.lines.at(i), name ? 16 : 14);
        auto *line = new QX_FindJobTwoLabelView(QRect(0, y, w, height), row.lines.at(i), contentView());
        if (section == kPersonalSectionIndex && i < 2) {
            // The name in the larger dark face, and the subtitle, across the whole width.
            QLabel *value = line->rightLabel();
            if (name) {
                value->setFont(QX_KitScreen::systemFont(16));
                QPalette palette = value->palette();
                palette.setColor(QPalette::WindowText, QColor::fromRgbF(0.2f, 0.2f, 0.2f));
                value->setPalette(palette);
                // The name is measured again at its own label width, the screen less 15 on each
                // side, after the font is set, so the height belongs to the face drawn.
                const QSizeF size = UIView_ViewStringRect::getRectWithStringStringFontWithLabelWidth(
                    row.lines.at(i).second, value->font(), w - 30);
                value->setGeometry(15, 5, w - 30, qCeil(size.height()));
            } else {
                value->setGeometry(15, 0, w - 30, height);
            }
        }
        line->show();
        // Each line starts where the previous one ended: heights of 30 and 25 put the third line
        // at 55.
        y += height;
    }
}
