#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>

// A long press on a view: a press held for the minimum duration (0.5 s) without moving further
// than a finger's slop. The action runs once, when the press is recognized (the "began" state).
class QX_KitLongPressRecognizer : public QObject {
    Q_OBJECT
public:
    using Action = std::function<void(QX_KitLongPressRecognizer *recognizer)>;

    explicit QX_KitLongPressRecognizer(QWidget *view, Action action = {});

    [[nodiscard]] QWidget *view() const { return view_; }
    void setAction(Action action) { action_ = std::move(action); }
    [[nodiscard]] int minimumPressDuration() const { return timer_.interval(); }
    void setMinimumPressDuration(int ms) { timer_.setInterval(ms); }
    [[nodiscard]] QPoint locationInView() const { return pressAt_; }

signals:
    void recognized(QX_KitLongPressRecognizer *recognizer);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fire();

    static constexpr int kSlop = 10;
    QPointer<QWidget> view_;
    Action action_;
    QTimer timer_;
    QPoint pressAt_;
};
