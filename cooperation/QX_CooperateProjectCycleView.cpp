/*
 * Runs a filter bar made of one button: a title, a small arrow image and a line along the bottom
 * edge. A tap reaches showSheet, whose actions call chooseOption with their position in options().
 * That one index decides the stored title, the bar's text, the arrow's inset and the delegate
 * call, so options(), cycleImageInsetFor and the switch in chooseOption have to keep the same
 * order. resetCycle brings back the opening look without telling the delegate.
 */
#include "cooperation/QX_CooperateProjectCycleView.h"

#include "platform/ui/AlertController.h"
#include "platform/ui/Images.h"
#include "uikit/QX_KitScreen.h"

#include <QPainter>
#include <QPointer>

const QString QX_CooperateProjectCycleView::kTitle = QStringLiteral("项目周期");

namespace {

const QColor kCycleLine(237, 236, 243);
constexpr double kCycleImageSide = 12;

// The image's left inset per option: it keeps the arrow just right of a title of that length.
double cycleImageInsetFor(int index) {
    // Held as a double, so the divisions below keep their fractions: at a width of 320, option 1
    // gives 200, option 3 gives 180 and option 0 gives about 121.7.
    const double w = QX_KitScreen::width();
    switch (index) {
    case 1:
    case 2: return w / 2 + 40;
    case 3: return w / 2 + 20;
    case 4: return w / 2 + 50;
    default: return w / 3 + 15;
    }
}

}  // namespace

QX_CooperateProjectCycleView::QX_CooperateProjectCycleView(const QRect &frame, QWidget *parent)
    : QX_KitButton(frame, parent) {
    setBackgroundColor(Qt::white);
    setFont(QX_KitScreen::systemFont(16));
    setTitleColor(QColor(51, 51, 51));
    setImageNamed(QStringLiteral("iconfont_trade_index_down"));
    setBackgroundImage(Images::named(QStringLiteral("jiahaoyou-btn_pre")), State::Highlighted);
    resetCycle();
    connect(this, &QPushButton::clicked, this, &QX_CooperateProjectCycleView::showSheet);
}

QStringList QX_CooperateProjectCycleView::options() {
    return {QStringLiteral("不限"), QStringLiteral("2个月"), QStringLiteral("6个月"), QStringLiteral("1年"),
            QStringLiteral("1年以上")};
}

void QX_CooperateProjectCycleView::resetCycle() {
    // Null means that nothing was chosen; picking option 0 stores its title "不限" instead, though
    // the bar reads the same in both cases.
    projectCycle = QString();
    setTitle(kTitle);
    imageInset_ = cycleImageInsetFor(0);
    update();
}

void QX_CooperateProjectCycleView::showSheet() {
    auto *sheet = AlertController::alertControllerWithTitle(QString(), QString(), AlertController::Style::ActionSheet);
    // The sheet's actions can run after the bar is gone; the QPointer is null by then and the tap
    // does nothing.
    QPointer<QX_CooperateProjectCycleView> self(this);
    const QStringList titles = options();
    for (int i = 0; i < titles.size(); ++i) {
        sheet->addAction(titles.at(i), AlertController::ActionStyle::Default, [self, i] {
            if (self) {
                self->chooseOption(i);
            }
        });
    }
    sheet->addAction(QStringLiteral("取消"), AlertController::ActionStyle::Cancel);
    sheet->presentFrom(this);
}

void QX_CooperateProjectCycleView::chooseOption(int index) {
    const QStringList titles = options();
    if (index < 0 || index >= titles.size()) {
        return;
    }
    // Stored before the delegate is called, so an owner that puts its own code into projectCycle
    // during the callback is not overwritten afterwards.
    projectCycle = titles.at(index);
    setTitle(index == 0 ? kTitle : QStringLiteral("项目周期-%1").arg(titles.at(index)));
    imageInset_ = cycleImageInsetFor(index);
    update();
    if (!delegate_) {
        return;
    }
    switch (index) {
    case 0: delegate_->actionSheetAtIndexZero(); break;
    case 1: delegate_->actionSheetAtIndexOne(); break;
    case 2: delegate_->actionSheetAtIndexTwo(); break;
    case 3: delegate_->actionSheetAtIndexThree(); break;
    // The range check above leaves only index 4 for this case; a sixth option would land here as
    // well until it gets its own.
    default: delegate_->actionSheetAtIndexFour(); break;
    }
}

QRectF QX_CooperateProjectCycleView::titleRectForContentRect(const QRectF &contentRect) const {
    // A left inset of -W/10 moves the centred title left by half of it.
    return contentRect.translated(-QX_KitScreen::width() / 20.0, 0);
}

QRectF QX_CooperateProjectCycleView::imageRectForContentRect(const QRectF &contentRect) const {
    // Half the inset is added because a left inset shifts a centred image by half its size. In a
    // content rectangle 320 wide starting at 0, option 1 gives 154 + 100 = 254.
    const double x = contentRect.left() + (contentRect.width() - kCycleImageSide) / 2 + imageInset_ / 2;
    return QRectF(x, contentRect.top() + (contentRect.height() - kCycleImageSide) / 2, kCycleImageSide, kCycleImageSide);
}

void QX_CooperateProjectCycleView::paintEvent(QPaintEvent *event) {
    QX_KitButton::paintEvent(event);
    QPainter painter(this);
    // Painted after the base class so that the button's background does not cover it.
    painter.fillRect(QRect(0, height() - 1, width(), 1), kCycleLine);
}
