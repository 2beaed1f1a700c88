#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

// A row of titled segments of which one is selected, drawn in the tint colour (the selected
// segment filled, the others outlined). A finger that lifts on another segment selects it and
// emits valueChanged; choosing the segment already selected, and every change made by code,
// emit nothing.
class SegmentedControl : public QWidget {
    Q_OBJECT
public:
    static constexpr int kNoSegment = -1;
    // How high the segments are (a shorter control makes them as high as itself).
    static constexpr int kControlHeight = 29;

    explicit SegmentedControl(const QStringList &items, QWidget *parent = nullptr);

    [[nodiscard]] int numberOfSegments() const { return int(items_.size()); }
    [[nodiscard]] QString titleForSegment(int index) const { return items_.value(index); }
    [[nodiscard]] int selectedSegmentIndex() const { return selected_; }
    void setSelectedSegmentIndex(int index);

    // A width of 0 (the default) shares what the other segments leave over.
    void setWidthForSegment(double width, int index);
    [[nodiscard]] double widthForSegment(int index) const { return widths_.value(index); }
    [[nodiscard]] QColor tintColor() const { return tint_; }
    void setTintColor(const QColor &tint);
    // The selected segment is filled with the tint; its title takes this colour (by default the
    // owner's background, so it reads as cut out of the fill).
    void setSelectedTitleColor(const QColor &color);
    void setTitleFont(const QFont &font);
    [[nodiscard]] QFont titleFont() const { return font_; }

    // Where each segment is drawn, in this control's coordinates: the segments side by side,
    // centred horizontally, at the top, at most 29 points high (a taller frame, as a navigation bar
    // gives, leaves the rest empty).
    [[nodiscard]] QRectF segmentRect(int index) const;
    [[nodiscard]] int segmentAt(const QPointF &point) const;

signals:
    void valueChanged(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QStringList items_;
    QList<double> widths_;
    QColor tint_ = QColor(0, 122, 255);
    QColor selectedTitle_;
    QFont font_;
    int selected_ = kNoSegment;
    int pressed_ = kNoSegment;
};
