#pragma once

#include <QFont>
#include <QList>
#include <QWidget>
#include <functional>

// The platform's wheel picker: side-by-side components (wheels) of rows; the selected row of each
// wheel sits in the middle band. A user turns a wheel by dragging it (or with the mouse wheel);
// when the drag is released the wheel settles on the nearest row and didSelectRow reports it.
// selectRow() from code turns a wheel without reporting.
class QX_KitPickerView : public QWidget {
    Q_OBJECT
public:
    struct DataSource {
        std::function<int()> numberOfComponents;
        std::function<int(int component)> numberOfRowsInComponent;
        std::function<QString(int row, int component)> titleForRow;
        // Optional.
        std::function<double(int component)> rowHeightForComponent;
        std::function<double(int component)> widthForComponent;
        std::function<void(int row, int component)> didSelectRow;
    };

    explicit QX_KitPickerView(QWidget *parent = nullptr);

    void setDataSource(DataSource dataSource);
    void setTitleFont(const QFont &font) { titleFont_ = font; update(); }

    [[nodiscard]] int numberOfComponents() const;
    [[nodiscard]] int numberOfRowsInComponent(int component) const;
    [[nodiscard]] int selectedRowInComponent(int component) const;
    [[nodiscard]] QString titleForSelectedRow(int component) const;
    // `animated` is accepted for the platform's signature; the wheel is placed at once.
    void selectRow(int row, int component, bool animated);
    void reloadAllComponents();
    void reloadComponent(int component);

    // Geometry of a wheel in this widget, and its row height.
    [[nodiscard]] QRect rectForComponent(int component) const;
    [[nodiscard]] double rowHeightForComponent(int component) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    [[nodiscard]] int componentAt(const QPoint &point) const;
    void ensureComponents();
    void settle(int component);

    DataSource dataSource_;
    QFont titleFont_;
    QList<int> selected_;
    // Scroll position (in rows) of each wheel while a finger moves it.
    QList<double> position_;
    int dragComponent_ = -1;
    QPoint pressAt_;
    double pressPosition_ = 0;
};
