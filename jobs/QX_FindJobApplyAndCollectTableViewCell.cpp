#include "jobs/QX_FindJobApplyAndCollectTableViewCell.h"

#include "core/QX_BaseViewController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "uikit/QX_KitScreen.h"

#include <QLabel>

#include <algorithm>

namespace {
const QColor kJobRowGrey102(102, 102, 102);
const QColor kJobRowGrey51(51, 51, 51);

QSizeF measureJobRowText(const QString &text, int fontSize, double width) {
    return QX_BaseEntity::getStringRectWithString(text, fontSize, width).size();
}

// The salary and the place stand on one line at the right, a third of the row at most (a longer
// text ends in "…"), so that the title and the company keep their room.
QSizeF rightColumnText(const QString &text, int fontSize, double width) {
    const QSizeF line = measureJobRowText(text.isEmpty() ? QStringLiteral(" ") : text, fontSize, 10000);
    const double oneLine = measureJobRowText(QStringLiteral("国"), fontSize, 10000).height();
    return {text.isEmpty() ? 0.0 : std::min(line.width(), width / 3), oneLine};
}
}  // namespace

QX_FindJobApplyAndCollectTableViewCell::QX_FindJobApplyAndCollectTableViewCell(const QString &reuseIdentifier)
    : TableViewCell(reuseIdentifier) {}

QString QX_FindJobApplyAndCollectTableViewCell::salaryText(const QString &salaryRange) {
    return salaryRange == QStringLiteral("面议") ? salaryRange : QStringLiteral("%1/月").arg(salaryRange);
}

QLabel *QX_FindJobApplyAndCollectTableViewCell::label(const QString &text, int fontSize, const QColor &colour) {
    auto *view = new QLabel(text, contentView());
    QFont font = view->font();
    font.setPixelSize(fontSize);
    view->setFont(font);
    QPalette palette = view->palette();
    palette.setColor(QPalette::WindowText, colour);
    view->setPalette(palette);
    view->show();
    return view;
}

void QX_FindJobApplyAndCollectTableViewCell::clearAction() {
    for (QWidget *view : std::initializer_list<QWidget *>{jobTitleLabel_, companyNLabel_, timeLabel_, salaryLabel_,
                                                          pleaceLabel_, imageViews_, browseLabel_}) {
        delete view;
    }
}

void QX_FindJobApplyAndCollectTableViewCell::FindJobApplyListTableViewCellGetDate(const QX_FindJobEntity &entity,
                                                                                 int cellType) {
    const double width = QX_BaseViewController::screenSize().width();
    const QString salary = salaryText(entity.salaryRange);
    const QSizeF salarySize = rightColumnText(salary, 14, width);
    salaryLabel_ = label(salary, 14, Qt::red);
    salaryLabel_->setGeometry(QX_KitScreen::pixelFrame(QRectF(width - 35 - salarySize.width(), 10, salarySize.width(), salarySize.height())));

    const QSizeF placeSize = rightColumnText(entity.site, 12, width);
    pleaceLabel_ = label(entity.site, 12, kJobRowGrey102);
    pleaceLabel_->setGeometry(QX_KitScreen::pixelFrame(QRectF(width - 35 - placeSize.width(), salarySize.height() + (cellType == 0 ? 15 : 20),
                                     placeSize.width(), placeSize.height())));

    jobTitleLabel_ = label(entity.jobTitle, 16, kJobRowGrey51);
    jobTitleLabel_->setGeometry(QX_KitScreen::pixelFrame(QRectF(10, 5, width - 55 - salarySize.width(), salarySize.height() + 10)));

    const QString company = entity.companyName.trimmed().isEmpty() ? entity.createTime : entity.companyName;
    const double companyWidth = measureJobRowText(company, 12, width - 45 - placeSize.width()).width();
    companyNLabel_ = label(company, 12, kJobRowGrey102);
    const double companyTop = jobTitleLabel_->geometry().bottom() + 1 + (cellType == 0 ? 0 : 5);
    // The company line is 15 points on the design's grid; its label is as high as its font's line
    // on the same middle, so no glyph loses its feet.
    companyNLabel_->setGeometry(QX_KitScreen::lineFrame(QRectF(10, companyTop, companyWidth, 15), companyNLabel_->font()));
    const double companyBottom = companyTop + 15;

    double timeTop = 0;
    double timeHeight = 0;
    if (cellType == 0) {
        const QSizeF timeSize = measureJobRowText(entity.createTime, 12, width);
        timeLabel_ = label(entity.createTime, 12, kJobRowGrey102);
        timeTop = companyBottom + 5;
        timeHeight = timeSize.height();
        timeLabel_->setGeometry(QX_KitScreen::pixelFrame(QRectF(10, timeTop, timeSize.width(), timeSize.height())));
    }

    imageViews_ = new ImageView(Images::named(QStringLiteral("pushBtnImage")), contentView());
    const double arrowTop = cellType == 0 ? (timeHeight + companyBottom) / 2 : companyBottom / 2 - 2.5;
    imageViews_->setGeometry(QX_KitScreen::pixelFrame(QRectF(width - 25, arrowTop, 15, 15)));
    imageViews_->show();

    if (!entity.browseCnt.trimmed().isEmpty()) {
        browseLabel_ = label(QStringLiteral("浏览%1次").arg(entity.browseCnt.trimmed()), 12, kJobRowGrey102);
        const double browseWidth = rightColumnText(browseLabel_->text(), 12, width).width();
        if (cellType == 0) {
            // On the time line, ending where the place ends (at the place's own x it ran off the
            // row behind a short place).
            browseLabel_->setGeometry(QX_KitScreen::lineFrame(QRectF(width - 35 - browseWidth, timeTop, browseWidth, 15),
                                                              browseLabel_->font()));
        } else {
            // Without a time line the count shares the company line, ending 10 before the place:
            // on top of the row it would stand over the salary.
            const double browseX = pleaceLabel_->x() - 10 - browseWidth;
            browseLabel_->setGeometry(
                QX_KitScreen::lineFrame(QRectF(browseX, companyTop, browseWidth, 15), browseLabel_->font()));
            const double companyRoom = std::max(0.0, browseX - 10 - 10);
            if (companyNLabel_->width() > companyRoom) {
                companyNLabel_->setGeometry(
                    QX_KitScreen::lineFrame(QRectF(10, companyTop, companyRoom, 15), companyNLabel_->font()));
            }
        }
    }
}
