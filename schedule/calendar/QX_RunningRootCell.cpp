/*
 * Builds one slot out of a shade, a line inside the shade and a "+" button, which start hidden,
 * and paints the grid lines itself. Frames are kept in points beside the rounded pixel geometry,
 * so a reader gets back the exact value that was set. A click on the button goes to the delegate
 * together with the cell, whose item number also decides which outer edges are painted.
 */
#include "schedule/calendar/QX_RunningRootCell.h"

#include "schedule/calendar/QX_RunningGeometry.h"
#include "uikit/QX_KitButton.h"

#include <QPainter>

namespace {
QWidget *runCellColorView(QWidget *parent, const QColor &color) {
    auto *view = new QWidget(parent);
    view->setAutoFillBackground(true);
    QPalette palette = view->palette();
    palette.setColor(QPalette::Window, color);
    view->setPalette(palette);
    // Lets presses through to the widget beneath, which a plain child widget would otherwise
    // receive first.
    view->setAttribute(Qt::WA_TransparentForMouseEvents);
    return view;
}
}  // namespace

QX_RunningRootCell::QX_RunningRootCell(double unit, QWidget *parent) : CollectionViewCell(parent), unit_(unit) {
    QColor shade = QColor::fromRgbF(0.5f, 0.5f, 0.5f);
    shade.setAlphaF(0.1f);
    bgView_ = runCellColorView(contentView(), shade);
    bgView_->setObjectName(QStringLiteral("bgView"));
    setBgViewFrame(QRectF(0, 0, unit, unit));
    bgView_->hide();
    // As a child of the shade, the line is placed relative to it and cannot be seen while the
    // shade is hidden.
    bgLineView_ = runCellColorView(bgView_, Qt::darkGray);
    bgLineView_->setObjectName(QStringLiteral("bgLineView"));
    bgLineView_->hide();

    addBtn_ = new QX_KitButton(contentView());
    addBtn_->setObjectName(QStringLiteral("slotAddBtn"));
    // With a unit of 46.875 the edges 0.5 and 46.375 round to 1 and 46, which leaves the painted
    // top and left lines uncovered.
    addBtn_->setGeometry(QX_RunningGeometry::pixelRect(QRectF(0.5, 0.5, unit - 1, unit - 1)));
    addBtn_->setBackgroundColor(QColor::fromRgbF(0.481f, 0.719f, 1.0f));
    addBtn_->setImageNamed(QStringLiteral("clearAdd"));
    addBtn_->hide();
    connect(addBtn_, &QPushButton::clicked, this, [this] { addBtnClicked(); });
}

void QX_RunningRootCell::setItem(int item) {
    if (item_ != item) {
        item_ = item;
        // The outer edges of the last column and row are drawn by their cells.
        update();
    }
}

void QX_RunningRootCell::setBgViewFrame(const QRectF &frame) {
    bgViewFrame_ = frame;
    bgView_->setGeometry(QX_RunningGeometry::pixelRect(frame));
}

void QX_RunningRootCell::setBgLineViewFrame(const QRectF &frame) {
    bgLineViewFrame_ = frame;
    bgLineView_->setGeometry(QX_RunningGeometry::pixelRect(frame));
}

void QX_RunningRootCell::addBtnClicked() {
    if (QX_RunningRootCellDelegate *target = delegate_.get()) {
        target->runningRootCellAddButtonClicked(addBtn_, this);
    }
}

void QX_RunningRootCell::paintEvent(QPaintEvent *event) {
    Q_UNUSED(event)
    // The half-point lines along the edges: two neighbours' lines meet as one pixel, so each
    // cell draws its top and left edge, and the last column and row their outer edge too.
    QPainter painter(this);
    const QColor line = QX_RunningGeometry::gridLineColor();
    painter.fillRect(QRect(0, 0, width(), 1), line);
    painter.fillRect(QRect(0, 0, 1, height()), line);
    // Item 13 (column 6, row 1) gets only the right edge here; item 167 (column 6, row 23) gets
    // the bottom one as well.
    if (item_ % 7 == 6) {
        painter.fillRect(QRect(width() - 1, 0, 1, height()), line);
    }
    if (item_ / 7 == 23) {
        painter.fillRect(QRect(0, height() - 1, width(), 1), line);
    }
}
