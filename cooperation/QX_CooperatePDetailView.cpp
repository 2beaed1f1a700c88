/*
 * Lays out the project page as three white blocks stacked in a scroll view: heading, key facts and
 * introduction. The constructor creates the blocks and labels once, without text or position.
 * cooperatePDetailViewGetDateWithEntity then fills and places them from a record, top to bottom,
 * and can be called again with another record because it only resets existing labels. The
 * introduction is measured first, and its height decides the last block and the scrollable length.
 */
#include "cooperation/QX_CooperatePDetailView.h"

#include "cooperation/QX_CooperateEntity.h"
#include "core/QX_BaseViewController.h"
#include "uikit/QX_KitScreen.h"

#include <QLabel>

#include <algorithm>

namespace {

const QColor kProjectLineColour(237, 236, 243);

}  // namespace

// The explicit show() matters because a child added to a parent that is already visible stays
// hidden otherwise.
QLabel *QX_CooperatePDetailView::makeLabel(QWidget *parent) {
    auto *label = new QLabel(parent);
    label->show();
    return label;
}

void QX_CooperatePDetailView::fill(QWidget *view, const QColor &colour) {
    // A plain QWidget paints its palette's Window colour only with this switched on. The palette
    // is copied and changed in one role, so the other colours stay as they were.
    view->setAutoFillBackground(true);
    QPalette palette = view->palette();
    palette.setColor(QPalette::Window, colour);
    view->setPalette(palette);
}

QWidget *QX_CooperatePDetailView::whiteBlock(QWidget *parent) {
    auto *block = new QWidget(parent);
    fill(block, Qt::white);
    block->show();
    return block;
}

// The grey value serves as red, green and blue alike: 0.4 gives 102 in each channel. Wrapped text
// starts at the top of its frame, while a single line is centred vertically. Frames are relative
// to the block that holds the label.
void QX_CooperatePDetailView::configureLabel(QLabel *label, const QRectF &frame, const QString &text, double grey,
                                             int fontSize, bool wrapping) {
    // Rounded outwards: a measured box rounded down wraps its last word onto a line it has no room for.
    label->setGeometry(QX_KitScreen::pixelFrame(frame));
    label->setText(text);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgbF(float(grey), float(grey), float(grey)));
    label->setPalette(palette);
    label->setAlignment(Qt::AlignLeft | (wrapping ? Qt::AlignTop : Qt::AlignVCenter));
    label->setWordWrap(wrapping);
    label->setFont(QX_KitScreen::systemFont(fontSize));
}

QX_CooperatePDetailView::QX_CooperatePDetailView(const QRect &frame, QWidget *parent) : ScrollView(parent) {
    setGeometry(frame);
    setShowsVerticalScrollIndicator(false);
    getLabelsAndView();
}

void QX_CooperatePDetailView::getLabelsAndView() {
    firstView_ = whiteBlock(contentView());
    sencondView_ = whiteBlock(contentView());
    thirdView_ = whiteBlock(contentView());
    projectSubTLabel_ = makeLabel(firstView_);
    projectTitleLabel_ = makeLabel(firstView_);
    projectTimeLabel_ = makeLabel(firstView_);
    projectCLabel_ = makeLabel(sencondView_);
    projectInputLabel_ = makeLabel(sencondView_);
    projectCTLabel_ = makeLabel(sencondView_);
    projectDSubLabel_ = makeLabel(thirdView_);
    projectLineLabel_ = makeLabel(thirdView_);
    projectDLabel_ = makeLabel(thirdView_);
}

void QX_CooperatePDetailView::cooperatePDetailViewGetDateWithEntity(const QX_CooperateEntity &entity) {
    // Each block is placed below the one before.
    setFirstViewMessageWithEntity(entity);
    setSencondViewMessageWithEntity(entity);
    setThirdViewMessageWithEntity(entity);
}

void QX_CooperatePDetailView::setFirstViewMessageWithEntity(const QX_CooperateEntity &entity) {
    // Held as a double so that w / 3 below is not cut to a whole number.
    const double w = QX_KitScreen::width();
    // The release time keeps to a third of the row at most (a longer text ends in "…").
    const double d = std::min(QX_BaseEntity::getStringRectWithString(entity.releaseTime, 14, w).width(), w / 3);
    configureLabel(projectSubTLabel_, QRectF(15, 0, w - 30, 40), entity.projectName, 0.2, 16);
    // With w = 375 and d = 125 the company name is 205 wide and ends at 220; the time runs from
    // 235 to 360. That leaves 15 between them and 15 at the right edge.
    configureLabel(projectTitleLabel_, QRectF(15, 40, w - d - 45, 30), entity.companyName, 0.4, 14);
    configureLabel(projectTimeLabel_, QRectF(w - d - 15, 40, d, 30), entity.releaseTime, 0.4, 14);
    firstView_->setGeometry(QRectF(0, 0, w, 75).toRect());
}

void QX_CooperatePDetailView::setSencondViewMessageWithEntity(const QX_CooperateEntity &entity) {
    const double w = QX_KitScreen::width();
    // Three rows of 25 start at y = 5 and end at 80, leaving 5 below them in the block of 85. An
    // absent value leaves the caption with nothing after it, except that the budget row still ends
    // in its unit.
    configureLabel(projectCLabel_, QRectF(15, 5, w - 30, 25), QStringLiteral("项目周期：%1").arg(entity.projectCycle),
                   0.4, 14);
    configureLabel(projectInputLabel_, QRectF(15, 30, w - 30, 25), QStringLiteral("预算投入：%1元").arg(entity.budget),
                   0.4, 14);
    configureLabel(projectCTLabel_, QRectF(15, 55, w - 30, 25),
                   QStringLiteral("联系电话：%1").arg(entity.contactTelephone), 0.4, 14);
    // QRect::bottom() is the last row inside the block, hence the + 1 before the gap of 10. The
    // first block is 75 high, so bottom() is 74 and this one starts at 85. The first block must
    // therefore be placed beforehand.
    sencondView_->setGeometry(QRectF(0, firstView_->geometry().bottom() + 1 + 10, w, 85).toRect());
}

void QX_CooperatePDetailView::setThirdViewMessageWithEntity(const QX_CooperateEntity &entity) {
    const double w = QX_KitScreen::width();
    configureLabel(projectDSubLabel_, QRectF(15, 0, w - 30, 40), QStringLiteral("项目简介"), 0.2, 16);
    projectLineLabel_->setGeometry(15, 40, int(w) - 30, 1);
    fill(projectLineLabel_, kProjectLineColour);
    // Measured with the same font size and width that the label gets next; if they differed, the
    // text could wrap into more lines than its frame holds.
    const QSizeF intro = QX_BaseEntity::getStringRectWithString(entity.introduction, 14, w - 30).size();
    configureLabel(projectDLabel_, QRectF(QPointF(15, 51), intro), entity.introduction, 0.4, 14, true);
    const double introHeight = std::ceil(intro.height());
    // The 180 is a fixed sum: 75 and 85 for the blocks above plus two gaps of 10. A change to
    // either height has to be repeated here and in the content size. A text 100.4 high counts as
    // 101, so the block is 157 high and the text, starting at 51, ends at 152.
    thirdView_->setGeometry(QRectF(0, 180, w, 56 + introHeight).toRect());
    // The introduction's bottom in its block, plus the two blocks above and 24.
    setContentSize(QSizeF(w, 51 + introHeight + 85 + 75 + 24).toSize());
}
