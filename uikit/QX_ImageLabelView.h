#pragma once

#include <QLabel>
#include <QWidget>

// An icon-and-label row of a drop-down menu with two optional bottom lines; the owner fills the
// icon and text and shows one of the lines. No screen shows one.
class QX_ImageLabelView : public QWidget {
    Q_OBJECT
public:
    explicit QX_ImageLabelView(const QRect &frame, QWidget *parent = nullptr);

    [[nodiscard]] QLabel *leftImageView() const { return leftImageView_; }
    [[nodiscard]] QLabel *rightLabel() const { return rightLabel_; }
    [[nodiscard]] QLabel *lineLabel() const { return lineLabel_; }
    [[nodiscard]] QLabel *withLineLabel() const { return withLineLabel_; }

private:
    QLabel *leftImageView_ = nullptr;
    QLabel *rightLabel_ = nullptr;
    QLabel *lineLabel_ = nullptr;
    QLabel *withLineLabel_ = nullptr;
};
