/*
 * Draws side-by-side wheels whose contents come from the DataSource callbacks. Two parallel lists
 * hold the state: selected_ has each wheel's settled row, position_ its scroll offset, which may
 * be fractional. A drag changes position_ alone; settle() rounds it to a row, stores that in both
 * lists and calls didSelectRow. ensureComponents() fits the lists to the current number of wheels,
 * so selectRow, the reloads and the press and wheel handlers call it before indexing them.
 */
#include "uikit/QX_KitPickerView.h"

#include "uikit/QX_KitScreen.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QWheelEvent>
#include <cmath>

namespace {
constexpr double kDefaultRowHeight = 32;
}  // namespace

QX_KitPickerView::QX_KitPickerView(QWidget *parent)
    : QWidget(parent), titleFont_(QX_KitScreen::systemFont(16)) {}

void QX_KitPickerView::setDataSource(DataSource dataSource) {
    dataSource_ = std::move(dataSource);
    reloadAllComponents();
}

int QX_KitPickerView::numberOfComponents() const {
    // A missing callback means no wheels, and a negative answer counts as zero.
    return dataSource_.numberOfComponents ? qMax(0, dataSource_.numberOfComponents()) : 0;
}

int QX_KitPickerView::numberOfRowsInComponent(int component) const {
    if (component < 0 || component >= numberOfComponents() || !dataSource_.numberOfRowsInComponent) {
        return 0;
    }
    return qMax(0, dataSource_.numberOfRowsInComponent(component));
}

double QX_KitPickerView::rowHeightForComponent(int component) const {
    if (dataSource_.rowHeightForComponent) {
        const double h = dataSource_.rowHeightForComponent(component);
        // Zero or less falls back to the default, since dragging, tapping and painting divide by
        // this height.
        if (h > 0) {
            return h;
        }
    }
    return kDefaultRowHeight;
}

QRect QX_KitPickerView::rectForComponent(int component) const {
    const int count = numberOfComponents();
    if (component < 0 || component >= count) {
        return {};
    }
    double x = 0;
    QList<double> widths;
    double total = 0;
    for (int c = 0; c < count; ++c) {
        const double w = dataSource_.widthForComponent ? dataSource_.widthForComponent(c) : 0;
        widths.append(w);
        total += w;
    }
    // Once the sum is positive the given widths apply to every wheel, so one left at zero gets an
    // empty column. In a width of 320, widths of 100 and 60 start at 80 and 180; without widths,
    // two wheels get 160 each.
    const bool given = total > 0;
    // Given widths are centred as a group; otherwise the wheels share the width equally.
    if (given) {
        x = (width() - total) / 2;
    }
    for (int c = 0; c < component; ++c) {
        x += given ? widths[c] : double(width()) / count;
    }
    const double w = given ? widths[component] : double(width()) / count;
    return QRectF(x, 0, w, height()).toRect();
}

void QX_KitPickerView::ensureComponents() {
    const int count = numberOfComponents();
    // New wheels start at row 0 and surplus ones go from the end, so the remaining wheels keep
    // their rows. Both lists change together to stay the same length.
    while (selected_.size() < count) {
        selected_.append(0);
        position_.append(0);
    }
    while (selected_.size() > count) {
        selected_.removeLast();
        position_.removeLast();
    }
}

int QX_KitPickerView::selectedRowInComponent(int component) const {
    if (component < 0 || component >= selected_.size()) {
        return -1;
    }
    // An empty wheel stores row 0 but answers -1, so callers can tell it from a real first row.
    return numberOfRowsInComponent(component) > 0 ? selected_[component] : -1;
}

QString QX_KitPickerView::titleForSelectedRow(int component) const {
    const int row = selectedRowInComponent(component);
    return (row >= 0 && dataSource_.titleForRow) ? dataSource_.titleForRow(row, component) : QString();
}

void QX_KitPickerView::selectRow(int row, int component, bool) {
    ensureComponents();
    if (component < 0 || component >= selected_.size()) {
        return;
    }
    const int rows = numberOfRowsInComponent(component);
    // With 10 rows, row 12 becomes 9 and row -1 becomes 0.
    const int clamped = rows > 0 ? qBound(0, row, rows - 1) : 0;
    selected_[component] = clamped;
    position_[component] = clamped;
    update();
}

void QX_KitPickerView::reloadAllComponents() {
    ensureComponents();
    for (int c = 0; c < selected_.size(); ++c) {
        reloadComponent(c);
    }
    update();
}

void QX_KitPickerView::reloadComponent(int component) {
    ensureComponents();
    if (component < 0 || component >= selected_.size()) {
        return;
    }
    // A wheel keeps its row when it still has it, else it stops at its last row.
    const int rows = numberOfRowsInComponent(component);
    selected_[component] = rows > 0 ? qBound(0, selected_[component], rows - 1) : 0;
    // This also drops the fraction of a drag in progress.
    position_[component] = selected_[component];
    update();
}

int QX_KitPickerView::componentAt(const QPoint &point) const {
    for (int c = 0; c < numberOfComponents(); ++c) {
        if (rectForComponent(c).contains(point)) {
            return c;
        }
    }
    return -1;
}

void QX_KitPickerView::settle(int component) {
    const int rows = numberOfRowsInComponent(component);
    if (rows <= 0) {
        return;
    }
    // Position 3.6 settles on row 4; a tap or wheel step that overshoots to 12 among 10 rows
    // settles on 9.
    const int row = qBound(0, int(std::lround(position_[component])), rows - 1);
    selected_[component] = row;
    position_[component] = row;
    update();
    if (dataSource_.didSelectRow) {
        // The report comes last, so a handler that reads the selection gets the new row. The copy
        // lets it replace the data source while it runs. A row that did not change is reported
        // too.
        auto report = dataSource_.didSelectRow;
        report(row, component);
    }
}

void QX_KitPickerView::mousePressEvent(QMouseEvent *event) {
    ensureComponents();
    // A press outside the wheels stores -1, which makes the move and release handlers return at
    // once.
    dragComponent_ = componentAt(event->position().toPoint());
    pressAt_ = event->position().toPoint();
    if (dragComponent_ >= 0) {
        pressPosition_ = position_[dragComponent_];
    }
    event->accept();
}

void QX_KitPickerView::mouseMoveEvent(QMouseEvent *event) {
    if (dragComponent_ < 0) {
        return;
    }
    // Measured from the press, not from the previous move, so rounding does not build up. With
    // 32-pixel rows and a press at position 3, dragging 48 pixels up gives 3 + 1.5 = 4.5. The
    // bounds stop the wheel at its first and last row.
    const double dy = event->position().y() - pressAt_.y();
    const int rows = numberOfRowsInComponent(dragComponent_);
    // The rows follow the finger: dragging up brings later rows into the middle.
    position_[dragComponent_] =
        qBound(0.0, pressPosition_ - dy / rowHeightForComponent(dragComponent_), double(qMax(0, rows - 1)));
    update();
}

void QX_KitPickerView::mouseReleaseEvent(QMouseEvent *event) {
    if (dragComponent_ < 0) {
        return;
    }
    // Takes in the release point; it has to run before dragComponent_ is cleared, or the move
    // handler would return without doing anything.
    mouseMoveEvent(event);
    const int component = dragComponent_;
    dragComponent_ = -1;
    const bool moved = (event->position().toPoint() - pressAt_).manhattanLength() > 3;
    if (moved) {
        settle(component);
    } else {
        // A tap on a row above or below the middle turns the wheel to it.
        const double middle = height() / 2.0;
        // In a view 200 high, a tap at y 140 lies 40 pixels below the middle: 40 / 32 = 1.25, one
        // row on. A tap within half a row of the middle gives step 0 and reports nothing.
        const double offsetRows = (event->position().y() - middle) / rowHeightForComponent(component);
        const int step = int(std::lround(offsetRows));
        if (step != 0) {
            position_[component] = selected_[component] + step;
            settle(component);
        }
    }
}

void QX_KitPickerView::wheelEvent(QWheelEvent *event) {
    ensureComponents();
    const int component = componentAt(event->position().toPoint());
    if (component < 0) {
        return;
    }
    // A wheel notch is 120, and a positive delta goes to earlier rows: -240 gives two rows on.
    // Integer division turns anything under one notch into 0.
    const int steps = -event->angleDelta().y() / 120;
    if (steps == 0) {
        return;
    }
    position_[component] = selected_[component] + steps;
    settle(component);
    event->accept();
}

void QX_KitPickerView::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(titleFont_);
    const double middle = height() / 2.0;
    // The second test covers a data source that has gained wheels since the lists were last
    // fitted.
    for (int c = 0; c < numberOfComponents() && c < position_.size(); ++c) {
        const QRect column = rectForComponent(c);
        const double rowHeight = rowHeightForComponent(c);
        const int rows = numberOfRowsInComponent(c);
        const double position = position_[c];
        // Rows needed to fill half the height, plus one for a wheel between rows: 100 / 32 rounds
        // up to 4, so 5 each way.
        const int reach = int(std::ceil(middle / rowHeight)) + 1;
        const int centre = int(std::lround(position));
        painter.save();
        painter.setClipRect(column);
        for (int row = centre - reach; row <= centre + reach; ++row) {
            if (row < 0 || row >= rows || !dataSource_.titleForRow) {
                continue;
            }
            // The row equal to position is centred on the middle. At position 2.5 with 32-pixel
            // rows, row 3 has its top edge exactly there.
            const double y = middle + (row - position) * rowHeight - rowHeight / 2;
            const double distance = std::abs(row - position);
            QColor color(34, 34, 34);
            // Opacity falls from 1 to 0.65 and 0.30 one and two rows away, then stays at 0.25.
            color.setAlphaF(float(qMax(0.25, 1.0 - distance * 0.35)));
            painter.setPen(color);
            painter.drawText(QRectF(column.x(), y, column.width(), rowHeight), Qt::AlignCenter,
                             dataSource_.titleForRow(row, c));
        }
        painter.restore();
    }
    // The selection band.
    if (numberOfComponents() > 0) {
        // The band spans all wheels but takes its height from the first.
        const double band = rowHeightForComponent(0);
        painter.setPen(QPen(QColor(200, 199, 204), 1));
        painter.drawLine(QPointF(0, middle - band / 2), QPointF(width(), middle - band / 2));
        painter.drawLine(QPointF(0, middle + band / 2), QPointF(width(), middle + band / 2));
    }
}
