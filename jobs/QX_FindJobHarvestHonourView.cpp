#include "jobs/QX_FindJobHarvestHonourView.h"

#include "platform/ui/ImageView.h"
#include "uikit/QX_KitScreen.h"
#include "uikit/UIView_ViewStringRect.h"

#include <QLabel>
#include <QtMath>

namespace {

QSizeF honourTextSize(const QString &text) {
    return UIView_ViewStringRect::getRectWithStringStringFontWithLabelWidth(text, QX_KitScreen::systemFont(14),
                                                                           QX_KitScreen::width() - 30);
}

}  // namespace

QX_FindJobHarvestHonourView::QX_FindJobHarvestHonourView(const QRect &frame, const QX_FindJobPreviewRow &row,
                                                         QWidget *parent)
    : QWidget(parent) {
    setGeometry(frame);
    if (!row.honour) {
        return;
    }
    const double w = QX_KitScreen::width();
    const QSizeF size = honourTextSize(row.honourText);
    textLabel_ = new QLabel(row.honourText, this);
    textLabel_->setTextFormat(Qt::PlainText);
    textLabel_->setWordWrap(true);
    textLabel_->setFont(QX_KitScreen::systemFont(14));
    QPalette palette = textLabel_->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgbF(0.4f, 0.4f, 0.4f));
    textLabel_->setPalette(palette);
    textLabel_->setGeometry(15, 5, qCeil(size.width()), qCeil(size.height()));

    const double side = (w - 40) / 2;
    double x = 15;
    double y = textLabel_->geometry().bottom() + 1 + 5;
    const QStringList urls = row.picPath.split(QLatin1Char(','));
    for (int i = 0; i < urls.size(); ++i) {
        if (urls.at(i).trimmed().isEmpty()) {
            continue;
        }
        if (i >= 1) {
            x += side + 10;
            if (x >= w - 15) {
                y += side + 10;
                x = 15;
            }
        }
        auto *picture = new ImageView(this);
        picture->setGeometry(qRound(x), qRound(y), qRound(side), qRound(side));
        picture->setImageWithURL(urls.at(i), QX_KitScreen::imageNamed(QStringLiteral("default_imageview.jpg")));
        pictures_.append(picture);
    }
}

int QX_FindJobHarvestHonourView::getHarvestHonourCellHeightWithDataArray(const QX_FindJobPreviewRow &row) {
    if (!row.honour) {
        return 0;
    }
    const double w = QX_KitScreen::width();
    double height = honourTextSize(row.honourText).height() + 10;
    if (row.picPath.trimmed().isEmpty()) {
        return qCeil(height + 10);
    }
    const QStringList urls = row.picPath.split(QLatin1Char(','));
    const double rowStep = (w - 45) / 2 + 10;
    for (int i = 0; i < urls.size(); i += 2) {
        height += rowStep;
    }
    return qCeil(height);
}
