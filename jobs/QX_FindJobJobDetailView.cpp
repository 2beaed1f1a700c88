/*
 * Lays out a job record as one scrolling column of widgets placed by hand in pixels. The
 * constructor draws an empty page through setMessage; setMessageWith throws that page away and
 * builds the column anew from the record, so it can be called again for another one. While it
 * runs, `bottom` carries the first free y from section to section, which makes the order of the
 * sections part of the arithmetic. The widgets belong to contentView(); the label members are
 * QPointers to them, and those setMessage does not fill stay null until a record comes.
 */
#include "jobs/QX_FindJobJobDetailView.h"

#include "uikit/NSString_Common.h"
#include "uikit/QX_KitScreen.h"
#include "uikit/UIView_ViewStringRect.h"

#include <QLabel>
#include <QPushButton>
#include <QtMath>

#include <algorithm>

namespace {

// The fractions are of full scale: 0.2 is 51 of 255, and 0.4 below is 102.
const QColor kDarkGrey = QColor::fromRgbF(0.2f, 0.2f, 0.2f);
const QColor kGrey = QColor::fromRgbF(0.4f, 0.4f, 0.4f);
const QColor kDivider(237, 236, 243);
const QColor kTagBlue(52, 141, 254);
// Shared by the empty page and headCountText, so the caption reads the same before and after a
// record.
const QString kHeadCount = QStringLiteral("招聘人数：");

QFont pageFont(int size) { return QX_KitScreen::systemFont(size); }

// Used for the texts that may take several lines (title, place, the two long texts); its height
// becomes the height of their labels.
QSizeF measured(const QString &text, int fontSize, double width) {
    return UIView_ViewStringRect::getRectWithStringStringFontWithLabelWidth(text, pageFont(fontSize), width);
}

// Used for texts kept on one line; its width decides what is left for the neighbour on the same
// row.
QSizeF oneLine(const QString &text, int fontSize, double width) {
    return UIView_ViewStringRect::getRetureFlageRectWithString(text, pageFont(fontSize), width);
}

}  // namespace

QX_FindJobJobDetailView::QX_FindJobJobDetailView(const QRect &frame, QWidget *parent) : ScrollView(parent) {
    setGeometry(frame);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    setShowsVerticalScrollIndicator(false);
    setShowsHorizontalScrollIndicator(false);
    setMessage();
}

// The trim serves the blank test only; the number itself is shown as it came. "5" gives "招聘人数：5人",
// "0" gives "招聘人数：若干", and a blank one leaves the bare caption.
QString QX_FindJobJobDetailView::headCountText(const QString &recruitmentNumber) {
    if (recruitmentNumber.trimmed().isEmpty()) {
        return kHeadCount;
    }
    if (recruitmentNumber == QLatin1String("0")) {
        return kHeadCount + QStringLiteral("若干");
    }
    return kHeadCount + QStringLiteral("%1人").arg(recruitmentNumber);
}

QString QX_FindJobJobDetailView::salaryText(const QString &salaryRange) {
    return salaryRange == QStringLiteral("面议") ? salaryRange : QStringLiteral("%1/月").arg(salaryRange);
}

QStringList QX_FindJobJobDetailView::benefitItems(const QString &otherBenefits) {
    const QStringList items = otherBenefits.split(QLatin1Char(','));
    // Splitting an empty text yields one empty item, not an empty list, hence the test of the
    // first item. "a,b" gives two tags; ",a" gives none, as its first item is empty.
    return items.isEmpty() || items.first().isEmpty() ? QStringList() : items;
}

// Creates a label at the content's origin with a provisional size; the caller must still place it.
// `lines` only switches word wrap: 1 turns it off, another value turns it on without limiting the
// count. Plain text keeps markup in a record from being rendered.
QLabel *QX_FindJobJobDetailView::setLabelWithTitle(const QString &title, int fontSize, const QColor &colour,
                                                   int lines) {
    auto *label = new QLabel(title, contentView());
    label->setTextFormat(Qt::PlainText);
    label->setFont(pageFont(fontSize));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    label->setWordWrap(lines != 1);
    const QSizeF size = measured(title, fontSize, QX_KitScreen::width() - 20);
    label->resize(qCeil(size.width()), qCeil(size.height()));
    // A child added to a parent that is already visible stays hidden until shown, which is the
    // case when a record arrives later.
    label->show();
    return label;
}

// Returns the line so that the caller can go on from its lower edge. It spans the full width,
// without the 10 px margins of the texts.
QLabel *QX_FindJobJobDetailView::divider(double y) {
    auto *line = new QLabel(contentView());
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, kDivider);
    line->setPalette(palette);
    line->setGeometry(0, qRound(y), QX_KitScreen::width(), 1);
    line->show();
    return line;
}

void QX_FindJobJobDetailView::clearLayout() {
    // Takes every direct child of the content, whoever put it there; deeper widgets go with their
    // parents.
    for (QWidget *child : contentView()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        // deleteLater only acts once control is back in the event loop, so without hiding, the old
        // labels would still be seen under the new ones.
        child->hide();
        child->deleteLater();
    }
    tags_.clear();
}

// Reads height() for the content size, so the constructor sets the geometry first. Of the label
// members it fills only recruitmentNumLabel_; the captions and headings are not kept.
void QX_FindJobJobDetailView::setMessage() {
    const int w = QX_KitScreen::width();
    QLabel *experience = setLabelWithTitle(QStringLiteral("工作经验:"), 14, kGrey, 1);
    experience->move(10, 10);
    recruitmentNumLabel_ = setLabelWithTitle(kHeadCount, 14, kGrey, 1);
    recruitmentNumLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    recruitmentNumLabel_->move(w - 20 - recruitmentNumLabel_->width(), 5);
    // The three headings land at y 80, 120 and 160.
    int y = 80;
    for (const QString &heading : {QStringLiteral("福利"), QStringLiteral("岗位职责"), QStringLiteral("任职要求")}) {
        QLabel *label = setLabelWithTitle(heading, 16, kDarkGrey, 1);
        label->setGeometry(10, y, w - 20, label->height());
        y += 40;
    }
    setContentSize(QSize(w, height()));
}

// Must clear before building, as each helper adds its widgets to the same content. Every label
// member is then assigned again, so none is left pointing at a widget that is about to be deleted.
void QX_FindJobJobDetailView::setMessageWith(const QX_FindJobPositionDetailEntity &job) {
    clearLayout();
    hasRecord_ = true;
    const double w = QX_KitScreen::width();

    // 1. Title.
    const QSizeF titleSize = measured(job.jobTitle, 16, w - 20);
    jobNameLabel_ = setLabelWithTitle(job.jobTitle, 16, kDarkGrey, 0);
    jobNameLabel_->setGeometry(10, 5, qCeil(w - 20), qCeil(titleSize.height() + 5));
    // QRect::bottom() is top + height - 1, so the + 1 gives the first free row: a label at 5 with
    // height 20 has bottom 24 and the next section counts from 25. The same step closes each
    // section below.
    double bottom = jobNameLabel_->geometry().bottom() + 1;

    // 2. Time at the right, company beside it.
    const QSizeF timeSize = oneLine(job.createTime, 14, w - 20);
    timteLabel_ = setLabelWithTitle(job.createTime, 14, kGrey, 1);
    timteLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    timteLabel_->setGeometry(qRound(w - 10 - timeSize.width()), qRound(bottom), qCeil(timeSize.width()),
                             qCeil(timeSize.height() + 5));
    // The time is measured first and the company gets the rest, less two margins and a gap of 10
    // each. With w 375 and a time 80 wide, the time starts at 285 and the company may reach from
    // 10 to 275.
    const QSizeF companySize = oneLine(job.companyName, 14, w - 30 - timeSize.width());
    companyNameLabel_ = setLabelWithTitle(job.companyName, 14, kGrey, 1);
    companyNameLabel_->setGeometry(10, qRound(bottom), qCeil(companySize.width()), timteLabel_->height());
    bottom = companyNameLabel_->geometry().bottom() + 1;

    // 3. Divider.
    bottom = divider(bottom + 5)->geometry().bottom() + 1;

    // 4. Salary at the right in red, job type beside it.
    const QString salary = salaryText(job.salaryRange);
    const QSizeF salarySize = oneLine(salary, 14, w - 20);
    salaryRangeLabel_ = setLabelWithTitle(salary, 14, Qt::red, 1);
    salaryRangeLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    salaryRangeLabel_->setGeometry(qRound(w - 10 - salarySize.width()), qRound(bottom + 5),
                                   qCeil(salarySize.width()), qCeil(salarySize.height() + 5));
    jobTypLabel_ = setLabelWithTitle(job.jobCategory, 14, kGrey, 1);
    // The type is not measured: it takes all the width the salary leaves, and the salary's height
    // so that both sit on one row.
    jobTypLabel_->setGeometry(10, qRound(bottom + 5), qCeil(w - 30 - salarySize.width()), salaryRangeLabel_->height());
    bottom = jobTypLabel_->geometry().bottom() + 1;

    // 5. Experience and head count: the experience has the room the head count leaves it, and
    // a longer one ends in "…".
    QLabel *experienceCaption = setLabelWithTitle(QStringLiteral("工作经验:"), 14, kGrey, 1);
    const QSizeF captionSize = oneLine(experienceCaption->text(), 14, w);
    experienceCaption->setGeometry(10, qRound(bottom + 5), qCeil(captionSize.width()), qCeil(captionSize.height() + 5));
    const QString headCount = headCountText(job.recruitmentNumber);
    const QSizeF headSize = oneLine(headCount, 14, w);
    // The caption starts at 10 and is followed by a gap of 10, hence + 20.
    const double yearsLeft = qRound(captionSize.width() + 20);
    // From the head count's left edge, less a gap of 10, back to yearsLeft. With w 375, a caption
    // of 64 and a head count of 90, that is 265 - 10 - 84 = 171. A long head count could make it
    // negative, so it stops at 0.
    const double yearsRoom = std::max(0.0, qRound(w - 20 - headSize.width()) - 10 - yearsLeft);
    jobExperenceLabel_ = setLabelWithTitle(job.workingYears, 14, kGrey, 1);
    const QSizeF yearsSize = oneLine(job.workingYears, 14, yearsRoom);
    // The text width is rounded up so that no glyph is cut, the room down so that the label cannot
    // grow into the gap.
    jobExperenceLabel_->setGeometry(int(yearsLeft), experienceCaption->y(),
                                    std::min(qCeil(yearsSize.width()), qFloor(yearsRoom)), experienceCaption->height());
    recruitmentNumLabel_ = setLabelWithTitle(headCount, 14, kGrey, 1);
    recruitmentNumLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    recruitmentNumLabel_->setGeometry(qRound(w - 20 - headSize.width()), experienceCaption->y(), qCeil(headSize.width()),
                                      experienceCaption->height());
    bottom = recruitmentNumLabel_->geometry().bottom() + 1;

    // 6. Education.
    QLabel *degreeCaption = setLabelWithTitle(QStringLiteral("学历:"), 14, kGrey, 1);
    const QSizeF degreeCaptionSize = oneLine(degreeCaption->text(), 14, w);
    degreeCaption->setGeometry(10, qRound(bottom + 5), qCeil(degreeCaptionSize.width()),
                               qCeil(degreeCaptionSize.height() + 5));
    // A blank degree reads as "不限", so the row never shows a caption alone.
    educationLabel_ = setLabelWithTitle(job.degree.trimmed().isEmpty() ? QStringLiteral("不限") : job.degree, 14, kGrey, 1);
    educationLabel_->setGeometry(qRound(degreeCaptionSize.width() + 20), degreeCaption->y(),
                                 qCeil(w - 30 - degreeCaptionSize.width()), degreeCaption->height());
    bottom = educationLabel_->geometry().bottom() + 1;

    // 7. Place.
    QLabel *placeCaption = setLabelWithTitle(QStringLiteral("工作地点:"), 14, kGrey, 1);
    const QSizeF placeCaptionSize = oneLine(placeCaption->text(), 14, w);
    placeCaption->setGeometry(10, qRound(bottom + 5), qCeil(placeCaptionSize.width()),
                              qCeil(placeCaptionSize.height() + 5));
    // The label starts at the caption's width + 20, so this width ends it 5 px before the right
    // edge, nearer than the 10 px of the rows above. The measuring must use the same width as the
    // label, or the wrapped height would not match.
    const double placeWidth = w - 15 - placeCaptionSize.width() - 10;
    const QSizeF placeSize = measured(job.site, 14, placeWidth);
    pleaceLabel_ = setLabelWithTitle(job.site, 14, kGrey, 0);
    // The taller of the two heights counts, so a short or empty place does not make the row lower
    // than its caption.
    pleaceLabel_->setGeometry(qRound(placeCaptionSize.width() + 20), placeCaption->y(), qCeil(placeWidth),
                              qCeil(qMax(placeSize.height(), placeCaptionSize.height()) + 5));
    bottom = pleaceLabel_->geometry().bottom() + 1;

    // 8. Divider.
    bottom = divider(bottom + 5)->geometry().bottom() + 1;

    // 9. Benefit tags, in rows that wrap at the right edge.
    const QStringList benefits = benefitItems(job.otherBenefits);
    // Without benefits the heading and the closing divider are left out too, and `bottom` stays
    // under the previous divider.
    if (!benefits.isEmpty()) {
        QLabel *heading = setLabelWithTitle(QStringLiteral("福利"), 16, kDarkGrey, 1);
        heading->setGeometry(10, qRound(bottom + 5), qCeil(w - 20), heading->height());
        double rowTop = bottom + 35;
        double x = 10;
        for (const QString &item : benefits) {
            // No tag wider than a row between the margins: a longer item ends in "…".
            const double textWidth = oneLine(item, 14, w - 30).width();
            // The 10 is the tag's padding, 5 on each side. With w 375, a text of 70 at x 300 would
            // end at 380, so it moves to x 10 one row down. Text is held to w - 30 = 345, so a tag
            // at x 10 ends at 365 and always fits; the first tag therefore never leaves an empty
            // row above it.
            if (x + textWidth + 10 >= w) {
                x = 10;
                rowTop += 35;
            }
            auto *tag = new QPushButton(item, contentView());
            tag->setFont(pageFont(14));
            tag->setStyleSheet(QStringLiteral("QPushButton { color: white; background: rgb(%1, %2, %3); border: none;"
                                              " border-radius: 5px; padding: 0 5px; }")
                                   .arg(kTagBlue.red())
                                   .arg(kTagBlue.green())
                                   .arg(kTagBlue.blue()));
            tag->setGeometry(qRound(x), qRound(rowTop), qCeil(textWidth + 10), 30);
            tag->show();
            tags_.append(tag);
            // Padding of 10 plus a gap of 5 to the next tag; the row step of 35 is likewise the
            // height of 30 plus 5.
            x += textWidth + 15;
        }
        // rowTop is the top of the last row, so the line comes 10 px under its tags.
        bottom = divider(rowTop + 40)->geometry().bottom() + 1;
    }

    // 10 to 12. Responsibilities and requirements.
    const auto textBlock = [&](const QString &headingText, const QString &body) {
        QLabel *heading = setLabelWithTitle(headingText, 16, kDarkGrey, 1);
        heading->setGeometry(10, qRound(bottom + 5), qCeil(w - 20), heading->height());
        // Converted before measuring, so that the height belongs to the text actually shown.
        const QString text = NSString_Common::changeStringWhenNeedRetureWithString(body);
        const QSizeF size = measured(text, 14, w - 20);
        QLabel *label = setLabelWithTitle(text, 14, kGrey, 0);
        label->setGeometry(10, heading->geometry().bottom() + 1 + 5, qCeil(w - 20), qCeil(size.height()));
        bottom = label->geometry().bottom() + 1;
        return label;
    };
    responsibilityLabel_ = textBlock(QStringLiteral("岗位职责"), job.responsibilities);
    bottom = divider(bottom + 5)->geometry().bottom() + 1;
    requestLabel_ = textBlock(QStringLiteral("任职要求"), job.requirements);
    // Comes last because only now is the full height known; 5 px stay free under the last text.
    setContentSize(QSize(qRound(w), qCeil(bottom + 5)));
}
