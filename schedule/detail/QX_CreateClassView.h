#pragma once

#include <QWidget>

class QLineEdit;

// The group form: one name field under a thin line, with "%@名称" as its placeholder.
class QX_CreateClassView final : public QWidget {
    Q_OBJECT
public:
    // initWithFrame:andActityType:titlePlaceHolder:
    QX_CreateClassView(const QRect &frame, unsigned activityType, const QString &titlePlaceHolder,
                       QWidget *parent = nullptr);

    [[nodiscard]] QLineEdit *classTf() const { return classTf_; }
    void endEditing();

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    QLineEdit *classTf_ = nullptr;
};
