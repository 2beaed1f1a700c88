#pragma once

#include <QPointer>
#include <QWidget>

class QLineEdit;
class QMouseEvent;

// A nearly clear sheet (black at 2 %) laid over a list while the list's search field edits: the
// list still shows through, and a tap on the sheet ends the editing instead of reaching a row.
class QX_SearchTapOverlay final : public QWidget {
    Q_OBJECT
public:
    // Shown at once over `frame` of `parent`, above its other children.
    QX_SearchTapOverlay(QLineEdit *searchField, const QRect &frame, QWidget *parent);

    // Hidden at once and deleted once the event at hand is done: the overlay may be handling the
    // very tap that ended the editing.
    void dismiss();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QPointer<QLineEdit> searchField_;
};
