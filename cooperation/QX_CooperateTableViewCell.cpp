/*
 * Builds the labels of one project row at fixed heights, with widths taken from the screen rather
 * than the cell. A fill makes its labels through label() and measures the time before the company,
 * and the view count before the budget, because the left-hand text gets what the right-hand one
 * leaves. placeCooperRowLabel then turns the fractional frames into whole numbers.
 */
#include "cooperation/QX_CooperateTableViewCell.h"

#include "cooperation/QX_CooperateEntity.h"
#include "uikit/QX_KitScreen.h"
#include "uikit/QX_ObjectJudge.h"
#include "uikit/UIView_ViewStringRect.h"

#include <QLabel>

#include <algorithm>
#include <cmath>

namespace {

double cooperRowTextWidth(const QString &text, int fontSize, double width) {
    return UIView_ViewStringRect::getRectWithStringStringFontWithLabelWidth(text, QX_KitScreen::systemFont(fontSize),
                                                                            width)
        .width();
}

// A label on the row's grid, its sides rounded outwards, as high as its font's line on the grid
// line's middle.
void placeCooperRowLabel(QLabel *label, const QRectF &frame) {
    // Rounding outwards keeps the label from being narrower than its measured text: a left of
    // 303.5 and a right of 365 become 303 and a width of 62.
    const double left = std::floor(frame.left());
    const QRectF outward(left, frame.top(), std::ceil(frame.right()) - left, frame.height());
    label->setGeometry(QX_KitScreen::lineFrame(outward, label->font()));
}

}  // namespace

QX_CooperateTableViewCell::QX_CooperateTableViewCell(const QString &reuseIdentifier)
    : TableViewCell(reuseIdentifier) {}

QLabel *QX_CooperateTableViewCell::label(int fontSize, double grey, Qt::Alignment alignment) {
    auto *view = new QLabel(contentView());
    view->setFont(QX_KitScreen::systemFont(fontSize));
    QPalette palette = view->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgbF(float(grey), float(grey), float(grey)));
    view->setPalette(palette);
    view->setAlignment(alignment | Qt::AlignVCenter);
    // A child widget added to a parent that is already visible stays hidden until it is shown.
    view->show();
    return view;
}

void QX_CooperateTableViewCell::clearAction() {
    for (QObject *child : contentView()->children()) {
        if (child->isWidgetType()) {
            delete child;
        }
    }
}

void QX_CooperateTableViewCell::cooperateTableViewCellGetValueWithEntity(const QX_CooperateEntity &entity,
                                                                         bool isShowBro) {
    const double w = QX_KitScreen::width();
    projectSubLabel_ = label(16, 0.2, Qt::AlignLeft);
    projectSubLabel_->setText(entity.projectName);
    placeCooperRowLabel(projectSubLabel_, QRectF(10, 3, w - 20, 30));

    // The time and the view count keep to a third of the row at most (a longer text ends in "…").
    const double t = std::min(cooperRowTextWidth(entity.releaseTime, 12, w - 10), w / 3);
    projectTimeLabel_ = label(12, 0.6, Qt::AlignRight);
    projectTimeLabel_->setText(entity.releaseTime);
    placeCooperRowLabel(projectTimeLabel_, QRectF(w - t - 10, 56, t, 18));

    projectTitleLabel_ = label(14, 0.4, Qt::AlignLeft);
    projectTitleLabel_->setText(entity.companyName);
    placeCooperRowLabel(projectTitleLabel_, QRectF(10, 33, cooperRowTextWidth(entity.companyName, 14, w - 30 - t), 18));

    // reserve is the width taken at the right end of the budget's line: the time, or the view
    // count when that moves the time up. With w 375 and v 72 the views span 293 to 365 and the
    // budget 10 to 283; the 30 is the gap of 10 between them and both margins.
    double reserve = t;
    if (isShowBro) {
        const QString views = QStringLiteral("浏览%1次").arg(
            QX_ObjectJudge::isExistWithString(entity.browseCnt) ? entity.browseCnt : QStringLiteral("0"));
        const double v = std::min(cooperRowTextWidth(views, 12, w - 10), w / 3);
        projectBroCntLabel_ = label(12, 0.6, Qt::AlignRight);
        projectBroCntLabel_->setText(views);
        placeCooperRowLabel(projectBroCntLabel_, QRectF(w - v - 10, 56, v, 18));
        placeCooperRowLabel(projectTimeLabel_, QRectF(w - t - 10, 33, t, 18));
        reserve = v;
    }

    projectDetailLabel_ = label(14, 0.4, Qt::AlignLeft);
    projectDetailLabel_->setText(QStringLiteral("预算:%1元").arg(entity.budget));
    placeCooperRowLabel(projectDetailLabel_, QRectF(10, 56, w - 30 - reserve, 18));
}
