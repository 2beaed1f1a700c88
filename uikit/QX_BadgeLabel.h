#pragma once

#include <QColor>
#include <QLabel>

// A count badge: its text on a filled shape of the badge's colour with rounded corners (a circle
// when it is as wide as it is high, a pill when wider). The shape is painted here rather than by a
// style sheet: a sheet gives each label a style object of its own, set up anew for every badge
// made, and the conversation list makes a row's badge for each message that arrives.
class QX_BadgeLabel : public QLabel {
    Q_OBJECT
public:
    QX_BadgeLabel(const QColor &fill, double cornerRadius, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor fill_;
    double cornerRadius_;
};
