/*
 * Shows a company's facts and its profile as two white blocks in a scroll view. The constructor
 * creates the labels empty; cooperateCDetailViewGetDateWithEntity then fills and places them for
 * an entity. Layout runs from top to bottom: each stacked label returns its bottom edge, from
 * which the next one's top is computed. The first block has to be finished before the second,
 * whose position, height and the scroll range depend on the first block's height.
 */
#include "cooperation/QX_CooperateCDtailView.h"

#include "cooperation/QX_CooperateEntity.h"
#include "cooperation/QX_CooperatePDetailView.h"
#include "core/QX_BaseViewController.h"
#include "uikit/QX_KitScreen.h"
#include "uikit/QX_ObjectJudge.h"
#include "uikit/TextMeasure.h"
#include "uikit/UIView_Common.h"
#include "uikit/UIView_ViewStringRect.h"

#include <QLabel>

namespace {

const QColor kCompanyLineColour(237, 236, 243);

QSizeF companyTextBox(const QString &text, int fontSize, double width) {
    return QX_BaseEntity::getStringRectWithString(text, fontSize, width).size();
}

// A missing value becomes an empty string, so the row keeps its caption, such as "规模：", and the
// rows below keep their order.
QString companyFactOrEmpty(const QString &value) {
    return QX_ObjectJudge::isExistWithString(value) ? value : QString(QLatin1String(""));
}

// Places `label` 5 below `above` at x 15, sized to its text within `width` (one line, ending in
// "…" where it is longer, unless it wraps); returns its bottom.
double stackCompanyLabel(QLabel *label, double top, const QString &text, int fontSize, double grey, double width,
             bool wrapping) {
    // `top` is used as given; the callers add the gap of 5 themselves. Wrapping text is measured
    // as a block within `width`, other text as a single line.
    const QSizeF size = wrapping ? companyTextBox(text, fontSize, width)
                                 : UIView_ViewStringRect::getRetureFlageRectWithString(
                                       text, TextMeasure::systemFont(fontSize), width);
    QX_CooperatePDetailView::configureLabel(label, QRectF(QPointF(15, top), size), text, grey, fontSize, wrapping);
    // Rounded up so that a fraction never lets the next label overlap: a height of 16.3 at top 5
    // returns 22.
    return top + std::ceil(size.height());
}

}  // namespace

QX_CooperateCDtailView::QX_CooperateCDtailView(const QRect &frame, QWidget *parent) : ScrollView(parent) {
    setGeometry(frame);
    setShowsVerticalScrollIndicator(false);
    getLabelsAndViews();
}

void QX_CooperateCDtailView::getLabelsAndViews() {
    firstView_ = QX_CooperatePDetailView::whiteBlock(contentView());
    sencondView_ = QX_CooperatePDetailView::whiteBlock(contentView());
    // The loop goes over the addresses of the members, so each assignment fills the member itself
    // and not a copy of its pointer.
    for (QPointer<QLabel> *label : {&companyNameLabel_, &companyILabel_, &companyNLabel_, &companySizeLabel_,
                                    &comPhoneLabel_, &companyALabel1_, &companyALabel_, &companyNetALabel_}) {
        *label = QX_CooperatePDetailView::makeLabel(firstView_);
    }
    companyIntroLable_ = QX_CooperatePDetailView::makeLabel(sencondView_);
    companyIntroDLabel_ = QX_CooperatePDetailView::makeLabel(sencondView_);
}

void QX_CooperateCDtailView::cooperateCDetailViewGetDateWithEntity(const QX_CooperateEntity &entity) {
    // Keep this order: setSencondViewMessageWithEntity reads the height that this call gives
    // firstView_.
    setFirstViewMessageWithEntity(entity);
    setSencondViewMessageWithEntity(entity);
}

void QX_CooperateCDtailView::setFirstViewMessageWithEntity(const QX_CooperateEntity &entity) {
    const double w = QX_KitScreen::width();
    const double inner = w - 30;
    // The name and the industry may wrap over several lines; the type, size, phone and website
    // rows stay on one.
    double bottom = stackCompanyLabel(companyNameLabel_, 5, entity.companyName, 16, 0.2, inner, true);
    bottom = stackCompanyLabel(companyILabel_, bottom + 5, QStringLiteral("行业：%1").arg(entity.industry), 14, 0.4, inner, true);
    bottom = stackCompanyLabel(companyNLabel_, bottom + 5, QStringLiteral("性质：%1").arg(companyFactOrEmpty(entity.companyType)), 14, 0.4,
                   inner, false);
    bottom = stackCompanyLabel(companySizeLabel_, bottom + 5, QStringLiteral("规模：%1").arg(companyFactOrEmpty(entity.companySize)), 14, 0.4,
                   inner, false);
    bottom = stackCompanyLabel(comPhoneLabel_, bottom + 5, QStringLiteral("电话：%1").arg(companyFactOrEmpty(entity.contactTelephone)), 14,
                   0.4, inner, false);
    // The address caption and the street share this top and stand side by side, so the caption's
    // returned bottom is not used.
    const double addressTop = bottom + 5;
    stackCompanyLabel(companyALabel1_, addressTop, QStringLiteral("地址："), 14, 0.4, inner, false);
    // The caption's real width decides where the street starts and how much room it has. With
    // inner = 290 and a caption of 42, the street starts at 57 and wraps within 248.
    const double a = companyALabel1_->width();
    const QSizeF street = companyTextBox(entity.companyStreets, 14, inner - a);
    QX_CooperatePDetailView::configureLabel(companyALabel_, QRectF(QPointF(15 + a, addressTop), street),
                                            entity.companyStreets, 0.4, 14, true);
    // The next row starts below the taller of the two, so an empty street still leaves the caption
    // its line. QRect::bottom() is top + height - 1, hence the + 1.
    bottom = qMax(addressTop + std::ceil(street.height()), double(companyALabel1_->geometry().bottom() + 1));
    bottom = stackCompanyLabel(companyNetALabel_, bottom + 5, QStringLiteral("网站：%1").arg(companyFactOrEmpty(entity.website)), 14, 0.4,
                   inner, false);
    // The block's height is known only now, after the last row; 10 points of margin are added
    // below it.
    firstView_->setGeometry(QRectF(0, 0, w, bottom + 10).toRect());
}

void QX_CooperateCDtailView::setSencondViewMessageWithEntity(const QX_CooperateEntity &entity) {
    const double w = QX_KitScreen::width();
    const double h = QX_KitScreen::height();
    const double captionBottom = stackCompanyLabel(companyIntroLable_, 5, QStringLiteral("公司简介"), 16, 0.2, w - 30, false);
    auto *line = QX_CooperatePDetailView::makeLabel(sencondView_);
    line->setGeometry(QRectF(15, captionBottom + 5, w - 30, 1).toRect());
    QX_CooperatePDetailView::fill(line, kCompanyLineColour);
    // 5 of gap and 1 of line make the 6, followed by another gap of 5: a caption ending at 24 puts
    // the line at 29 and the profile at 35.
    const double profileBottom =
        stackCompanyLabel(companyIntroDLabel_, captionBottom + 6 + 5, entity.companyProfile, 14, 0.4, w - 30, true);
    const double firstHeight = firstView_->height();
    // The block holds the whole profile (its caption and line take 11 points more than their
    // heights alone), so no line of a long profile is cut off.
    double secondHeight = profileBottom + 5;
    // The 10 is the gap between the blocks. If the page offers 600 points and the blocks need 200
    // and 150, 360 is less than 600, so the second block grows to 600 - 10 - 200 = 390. A longer
    // profile keeps its own height and the page scrolls.
    if (firstHeight + secondHeight + 10 < h - UIView_Common::kNavigationBarHeight) {
        // A short profile still reaches the bottom of the page.
        secondHeight = h - UIView_Common::kNavigationBarHeight - 10 - firstHeight;
    }
    sencondView_->setGeometry(QRectF(0, firstHeight + 10, w, secondHeight).toRect());
    // The content reaches the bottom of the second block: what lies beyond it would not show.
    setContentSize(QSizeF(w, firstHeight + 10 + secondHeight).toSize());
}
