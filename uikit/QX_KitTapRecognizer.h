#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <functional>

// A one-finger tap on a view: press and release inside the view without moving further than
// a finger's slop. The action runs (and `recognized` is emitted) on release.
class QX_KitTapRecognizer : public QObject {
    Q_OBJECT
public:
    using Action = std::function<void(QX_KitTapRecognizer *recognizer)>;

    explicit QX_KitTapRecognizer(QWidget *view, Action action = {});

    [[nodiscard]] QWidget *view() const { return view_; }
    void setAction(Action action) { action_ = std::move(action); }
    [[nodiscard]] bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    // Where the last recognized tap was, in the view's coordinates.
    [[nodiscard]] QPoint locationInView() const { return location_; }

signals:
    void recognized(QX_KitTapRecognizer *recognizer);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static constexpr int kSlop = 10;
    QPointer<QWidget> view_;
    Action action_;
    QPoint pressAt_;
    QPoint location_;
    bool tracking_ = false;
    bool enabled_ = true;
};
