#pragma once

#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <optional>

class QEvent;
class QLineEdit;
class QMouseEvent;

// A nearly clear sheet (black at 2 %) over a list while the list's search field edits: the list
// still shows through, and a tap on the sheet ends the editing instead of reaching a row. A drag
// on it ends nothing, and where its frame lies over the field the field stays uncovered.
//
// It follows the field's focus: shown over its frame, above the other children of its parent,
// when the field takes the focus, and hidden when the field loses it.
class QX_SearchTapOverlay final : public QWidget {
    Q_OBJECT
public:
    QX_SearchTapOverlay(QLineEdit *searchField, const QRect &frame, QWidget *parent);

    // Hidden while the field keeps the focus (the keyboard went down); the field's next focus
    // shows it again.
    void dismiss();
    // Shown over the list now.
    [[nodiscard]] bool isShown() const { return !isHidden(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void cover();

    QPointer<QLineEdit> searchField_;
    const QObject *watchedField_ = nullptr;
    std::optional<QPoint> pressedAt_;
};
