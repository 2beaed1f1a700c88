#include "training/QX_FindTrainRowCell.h"

#include "core/QX_BaseViewController.h"
#include "uikit/QX_KitScreen.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QtMath>

#include <algorithm>

namespace {
const QColor kTitleGrey = QColor::fromRgbF(0.2f, 0.2f, 0.2f);
const QColor kTextGrey = QColor::fromRgbF(0.4f, 0.4f, 0.4f);
const QColor kPriceRed = QColor::fromRgbF(1, 0, 0);
// The system grey of an ended course.
const QColor kEndedGrey = QColor::fromRgbF(0.5f, 0.5f, 0.5f);
}  // namespace

QX_FindTrainRowCell::QX_FindTrainRowCell(const QString &reuseIdentifier, int priceY)
    : TableViewCell(reuseIdentifier), priceY_(priceY) {
    resize(QX_BaseViewController::screenSize().width(), 80);
}

QLabel *QX_FindTrainRowCell::label(const QRect &frame, int fontSize, Qt::Alignment alignment) {
    auto *made = new QLabel(contentView());
    made->setFont(QX_KitScreen::systemFont(fontSize));
    // The rows' frames are shorter than a line of their font; the text stands centred on the
    // frame, as on the phone, rather than cut to it.
    made->setGeometry(QX_KitScreen::lineFrame(frame, made->font()));
    made->setAlignment(alignment);
    made->show();
    return made;
}

namespace {
void paint(QLabel *label, const QColor &colour) {
    if (!label) {
        return;
    }
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}
}  // namespace

void QX_FindTrainRowCell::fill(const Row &row) {
    const int w = QX_BaseViewController::screenSize().width();
    const bool ended = row.isOverdue.trimmed().toLongLong() == 1;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    if (!titleLable_) {
        titleLable_ = label(QRect(20, 9, w - 40, 16), 16);
        subtitleLable_ = label(QRect(20, 40, w - 30, 13), 14);
        typeLable_ = label(QRect(20, 61, 100, 13), 14);
        coursePriceLable_ = label(QRect(w - 200, priceY_, 185, 13), 14, right);
        if (!row.browseCnt.isNull()) {
            browseLable_ = label(QRect(w - 200, 58, 185, 13), 14, right);
        }
    }
    // Every fill paints: a reused row that showed an ended course must not grey the next one.
    const auto colour = [ended](const QColor &normal) { return ended ? kEndedGrey : normal; };
    paint(titleLable_, colour(kTitleGrey));
    for (QLabel *grey : {subtitleLable_, typeLable_, browseLable_}) {
        paint(grey, colour(kTextGrey));
    }
    paint(coursePriceLable_, colour(kPriceRed));
    titleLable_->setText(row.courseName);
    subtitleLable_->setText(row.companyName);
    typeLable_->setText(row.classType);
    coursePriceLable_->setText(ended ? QStringLiteral("课程已结束") : QStringLiteral("¥%1元").arg(row.coursePrice));
    if (browseLable_) {
        // No count, no "浏览次": the label stays empty.
        const QString count = row.browseCnt.trimmed();
        browseLable_->setText(count.isEmpty() ? QString() : QStringLiteral("浏览%1次").arg(count));
    }
    // The name takes one line (ending in "…" when longer) and stops short of a price beside it.
    QRect title = titleLable_->geometry();
    const QRect price = coursePriceLable_->geometry();
    if (price.top() < title.bottom()) {
        const int priceWidth = qCeil(QFontMetricsF(coursePriceLable_->font()).horizontalAdvance(coursePriceLable_->text()));
        title.setRight(std::min(w - 20, price.right() + 1 - priceWidth - 10) - 1);
    } else {
        title.setRight(w - 20 - 1);
    }
    titleLable_->setGeometry(title);
}

void QX_FindTrainRowCell::clearAction() {
    for (QLabel **made : {&titleLable_, &subtitleLable_, &typeLable_, &coursePriceLable_, &browseLable_}) {
        delete *made;
        *made = nullptr;
    }
}
