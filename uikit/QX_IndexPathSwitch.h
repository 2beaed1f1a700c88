#pragma once

#include "platform/ui/IndexPath.h"

#include <QAbstractButton>

// An on/off switch that carries the index path of its table row.
class QX_IndexPathSwitch : public QAbstractButton {
    Q_OBJECT
public:
    explicit QX_IndexPathSwitch(QWidget *parent = nullptr);
    explicit QX_IndexPathSwitch(const QRect &frame, QWidget *parent = nullptr);

    [[nodiscard]] IndexPath indexPath() const { return indexPath_; }
    void setIndexPath(const IndexPath &indexPath) { indexPath_ = indexPath; }

    [[nodiscard]] bool isOn() const { return isChecked(); }
    void setOn(bool on) { setChecked(on); }

    [[nodiscard]] QSize sizeHint() const override { return {51, 31}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    IndexPath indexPath_;
};
