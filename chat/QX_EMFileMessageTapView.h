#pragma once

#include <QWidget>

// An overlay over a previewed picture or document: one tap anywhere removes it. No screen shows
// it.
class QX_EMFileMessageTapView final : public QWidget {
    Q_OBJECT
public:
    explicit QX_EMFileMessageTapView(const QRect &frame, QWidget *parent = nullptr);

    void tapActions();

protected:
    void paintEvent(QPaintEvent *event) override;
    // The overlay takes every touch, so nothing under it reacts.
    void mousePressEvent(QMouseEvent *event) override;
};
