#pragma once

class QWidget;

// One-coordinate frame accessors of a view.
class UIView_Category final {
public:
    UIView_Category() = delete;

    [[nodiscard]] static double x(const QWidget *view);
    [[nodiscard]] static double y(const QWidget *view);
    [[nodiscard]] static double w(const QWidget *view);
    [[nodiscard]] static double h(const QWidget *view);
    // setX and setY are the same operations as UIView_Common's.
    static void setX(QWidget *view, double x);
    static void setY(QWidget *view, double y);
    static void setW(QWidget *view, double width);
    static void setH(QWidget *view, double height);
};
