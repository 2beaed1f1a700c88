#pragma once

#include "platform/ui/IndexPath.h"
#include "platform/ui/TableViewCell.h"

#include <QAbstractButton>
#include <QColor>

// An on/off switch that carries the index path of its table row (in a table's cell, the row the
// cell shows now). Disabled, it is drawn faded.
class QX_IndexPathSwitch : public QAbstractButton {
    Q_OBJECT
public:
    explicit QX_IndexPathSwitch(QWidget *parent = nullptr);
    explicit QX_IndexPathSwitch(const QRect &frame, QWidget *parent = nullptr);

    [[nodiscard]] IndexPath indexPath() const { return TableViewCell::indexPathOfView(this, indexPath_); }
    void setIndexPath(const IndexPath &indexPath) { indexPath_ = indexPath; }

    [[nodiscard]] bool isOn() const { return isChecked(); }
    void setOn(bool on) { setChecked(on); }

    [[nodiscard]] QSize sizeHint() const override { return {51, 31}; }

    // The track's colour while on (the platform's green by default).
    void setOnTintColor(const QColor &color) { onTint_ = color; update(); }
    [[nodiscard]] QColor onTintColor() const { return onTint_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    IndexPath indexPath_;
    QColor onTint_{76, 217, 100};
};
