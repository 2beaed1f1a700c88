/*
 * Fills a reusable chooser row from one school entity: the label takes the name, the colour and
 * selection style follow whether the row is a heading, and the tick follows the entity's flag.
 * Both child views are made on first use and kept, so a fill must set each property that can
 * differ between rows.
 */
#include "jobs/QX_FindJobIndustryTableViewCell.h"

#include "core/QX_BaseViewController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"

#include <QLabel>

namespace {
const QColor kChooserRowGrey(51, 51, 51);
const QColor kChooserHeadingBlue(52, 141, 254);
// Below this an industry code is a heading.
constexpr int kFirstIndustryCode = 100;
}  // namespace

QX_FindJobIndustryTableViewCell::QX_FindJobIndustryTableViewCell(const QString &reuseIdentifier)
    : TableViewCell(reuseIdentifier) {}

// codeNo.toInt() gives 0 for empty or non-numeric text, so such a row is a heading too when
// viewType is 0. Code "99" is a heading, "100" is not, and with viewType 1 nothing is.
bool QX_FindJobIndustryTableViewCell::isHeading(const QX_FindJobSchoolEntity &entity, unsigned viewType) {
    return viewType == 0 && entity.codeNo.toInt() < kFirstIndustryCode;
}

QLabel *QX_FindJobIndustryTableViewCell::nameTitleLabel() {
    if (!nameTitleLabel_) {
        const int width = QX_BaseViewController::screenSize().width();
        nameTitleLabel_ = new QLabel(contentView());
        nameTitleLabel_->setGeometry(15, 8, width - 82, 28);
        QFont font = nameTitleLabel_->font();
        font.setPixelSize(16);
        nameTitleLabel_->setFont(font);
        QPalette palette = nameTitleLabel_->palette();
        palette.setColor(QPalette::WindowText, kChooserRowGrey);
        nameTitleLabel_->setPalette(palette);
        nameTitleLabel_->show();
    }
    return nameTitleLabel_;
}

ImageView *QX_FindJobIndustryTableViewCell::makeImageView() {
    if (!makeImageView_) {
        const int width = QX_BaseViewController::screenSize().width();
        makeImageView_ = new ImageView(Images::named(QStringLiteral("iconfont_dui")), contentView());
        makeImageView_->setGeometry(width - 30, 17, 15, 15);
        makeImageView_->show();
    }
    return makeImageView_;
}

// Deleting a child clears its QPointer, which is what makes the lazy getters build a new one at
// the next call.
void QX_FindJobIndustryTableViewCell::clearAction() {
    delete nameTitleLabel_;
    delete makeImageView_;
}

void QX_FindJobIndustryTableViewCell::findJobIndustryTableViewCellGetDataWithEntity(
    const QX_FindJobSchoolEntity &entity, unsigned viewType) {
    QLabel *name = nameTitleLabel();
    name->setText(entity.schoolName);
    const bool heading = isHeading(entity, viewType);
    QPalette palette = name->palette();
    palette.setColor(QPalette::WindowText, heading ? kChooserHeadingBlue : kChooserRowGrey);
    name->setPalette(palette);
    setSelectionStyle(heading ? SelectionStyle::None : SelectionStyle::Default);
    makeImageView()->setVisible(!entity.ifMakeFlage);
}
