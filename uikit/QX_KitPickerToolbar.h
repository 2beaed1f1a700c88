#pragma once

#include <QPixmap>
#include <QWidget>

class QLabel;
class QX_KitButton;

// The 40-point bar above the pickers: a white background picture, a thin line at the bottom,
// the title on the left ("   " + title, blue, 17 points) and the plain "完成   " item on the right.
class QX_KitPickerToolbar : public QWidget {
    Q_OBJECT
public:
    QX_KitPickerToolbar(const QString &title, QWidget *parent = nullptr);

    [[nodiscard]] QLabel *titleLabel() const { return titleLabel_; }
    [[nodiscard]] QX_KitButton *doneButton() const { return doneButton_; }
    void setTintColor(const QColor &color);
    void setBarTintColor(const QColor &color);

signals:
    void done();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QPixmap background_;
    QColor barTint_;
    QLabel *titleLabel_ = nullptr;
    QX_KitButton *doneButton_ = nullptr;
};
