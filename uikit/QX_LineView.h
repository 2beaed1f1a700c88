#pragma once

#include <QWidget>

// A plain view that carries an index. No screen shows one.
class QX_LineView : public QWidget {
    Q_OBJECT
public:
    explicit QX_LineView(QWidget *parent = nullptr) : QWidget(parent) {}
    explicit QX_LineView(const QRect &frame, QWidget *parent = nullptr) : QWidget(parent) {
        setGeometry(frame);
    }

    [[nodiscard]] qint64 index() const { return index_; }
    void setIndex(qint64 index) { index_ = index; }

private:
    qint64 index_ = 0;
};
