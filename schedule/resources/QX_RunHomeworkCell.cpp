/*
 * Draws one homework row: an icon, a title, an upload time and an arrow. Each view is created by
 * its accessor on first use, and the accessor then calls placeSubviews, which positions whatever
 * exists so far. setValueWithHomeworkEntity fills the row through these accessors, so it also
 * creates missing views, and layoutSubviews places them again whenever the cell is laid out.
 */
#include "schedule/resources/QX_RunHomeworkCell.h"

#include "uikit/QX_KitScreen.h"
#include "uikit/QX_ObjectJudge.h"

#include <QLabel>

namespace {
QLabel *homeworkCellLabel(QWidget *parent, const QString &name, double fontSize, const QColor &color) {
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setFont(QX_KitScreen::systemFont(fontSize));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    // A child added to a parent that is already visible stays hidden until shown, and these views
    // can be created at that stage.
    label->show();
    return label;
}

QLabel *homeworkCellImage(QWidget *parent, const QString &name, const QString &image) {
    auto *view = new QLabel(parent);
    view->setObjectName(name);
    // The pixmap is stretched to the label's size, so placeSubviews alone decides how large the
    // image appears.
    view->setScaledContents(true);
    view->setPixmap(QX_KitScreen::imageNamed(image));
    view->show();
    return view;
}
}  // namespace

QX_RunHomeworkCell::QX_RunHomeworkCell(const QString &reuseIdentifier)
    : TableViewCell(reuseIdentifier, Style::Default) {
    setBackgroundColor(Qt::white);
}

QLabel *QX_RunHomeworkCell::categoryImgView() {
    if (!categoryImgView_) {
        categoryImgView_ = homeworkCellImage(contentView(), QStringLiteral("categoryImgView"), QStringLiteral("homefiles"));
        // Placed at once, because the cell's layout pass may already be over; the view would
        // otherwise keep its default geometry until the next one.
        placeSubviews();
    }
    return categoryImgView_;
}

QLabel *QX_RunHomeworkCell::homeworkNameLab() {
    if (!homeworkNameLab_) {
        homeworkNameLab_ = homeworkCellLabel(contentView(), QStringLiteral("homeworkNameLab"), 15,
                                             QX_KitScreen::rgb(51, 51, 51));
        placeSubviews();
    }
    return homeworkNameLab_;
}

QLabel *QX_RunHomeworkCell::timeLab() {
    if (!timeLab_) {
        timeLab_ = homeworkCellLabel(contentView(), QStringLiteral("timeLab"), 13, QX_KitScreen::rgb(153, 153, 153));
        placeSubviews();
    }
    return timeLab_;
}

QLabel *QX_RunHomeworkCell::rightImgView() {
    if (!rightImgView_) {
        rightImgView_ = homeworkCellImage(contentView(), QStringLiteral("rightImgView"), QStringLiteral("pushBtnImage"));
        placeSubviews();
    }
    return rightImgView_;
}

void QX_RunHomeworkCell::setValueWithHomeworkEntity(const QX_RunResHomeworkEntity &homework) {
    homeworkNameLab()->setText(homework.title);
    // Keeps the first ten characters, the length of a yyyy-MM-dd date; a shorter text stays whole.
    // Without a time the label is emptied, so a reused cell does not show the previous one.
    timeLab()->setText(QX_ObjectJudge::isExistWithString(QVariant(homework.uploadTime)) ? homework.uploadTime.left(10)
                                                                                         : QString());
    categoryImgView()->setPixmap(QX_KitScreen::imageNamed(QStringLiteral("homefiles")));
    rightImgView()->setPixmap(QX_KitScreen::imageNamed(QStringLiteral("pushBtnImage")));
}

void QX_RunHomeworkCell::cleanCellSubViews() {
    // Views that were never created are null here, and deleting null does nothing.
    for (QWidget *view : std::initializer_list<QWidget *>{categoryImgView_, homeworkNameLab_, timeLab_, rightImgView_}) {
        delete view;
    }
}

void QX_RunHomeworkCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    placeSubviews();
}

void QX_RunHomeworkCell::placeSubviews() {
    // Before its first layout the content view can have no width; the screen width stands in until
    // layoutSubviews runs.
    const int w = contentView()->width() > 0 ? contentView()->width() : QX_KitScreen::width();
    if (categoryImgView_) {
        categoryImgView_->setGeometry(10, 10, 50, 50);
    }
    if (homeworkNameLab_) {
        // At a width of 375 the title is 375 - 70 - 50 = 255 wide and ends at 325, clear of the
        // arrow at 350. Below 120 the result would be negative, hence the floor of 0.
        homeworkNameLab_->setGeometry(70, 17, qMax(0, w - 70 - 50), 20);
    }
    if (timeLab_) {
        timeLab_->setGeometry(72, 50, 250, 15);
    }
    if (rightImgView_) {
        rightImgView_->setGeometry(w - 25, 32, 15, 15);
    }
}
