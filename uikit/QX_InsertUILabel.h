#pragma once

#include <QLabel>

// A label with fixed insets: its text is drawn from 15 points in and 5 points down, as wide as
// the screen less 20, whatever its bounds, as a 40-point list section header would be. No screen
// shows one.
class QX_InsertUILabel : public QLabel {
    Q_OBJECT
public:
    explicit QX_InsertUILabel(QWidget *parent = nullptr);
    explicit QX_InsertUILabel(const QRect &frame, QWidget *parent = nullptr);

    // The rectangle used for sizing the text: (10, 5, screen width − 20, height − 10).
    [[nodiscard]] QRect textRectForBounds(const QRect &bounds, int numberOfLines) const;
    // Where the text is drawn: (15, 5, screen width − 20, height − 10).
    [[nodiscard]] QRect drawTextRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};
