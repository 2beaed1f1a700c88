#pragma once

#include "platform/ui/TableViewCell.h"

class QLabel;
class QX_ImgWordView;
struct QX_RunningRootEntity;

// One row of the day view: the occurrence's name, place and organiser on a pale band of its
// colour, and its times on a full-colour block at the right. The parts are built afresh by
// every fill; cleanRunDayCell() removes them.
class QX_RunDayCell final : public TableViewCell {
    Q_OBJECT
public:
    QX_RunDayCell(const QString &reuseIdentifier, double cellHeight);

    void cleanRunDayCell();
    // Fills the parts from one record; nothing for none.
    void getValueWithEventEntity(const QX_RunningRootEntity *entity);

    [[nodiscard]] QWidget *detailView() const { return detailView_; }
    [[nodiscard]] QWidget *timeView() const { return timeView_; }
    [[nodiscard]] QX_ImgWordView *actNameView() const { return actNameView_; }
    [[nodiscard]] QX_ImgWordView *actAddsView() const { return actAddsView_; }
    [[nodiscard]] QX_ImgWordView *actRealNameView() const { return actRealNameView_; }
    [[nodiscard]] QLabel *actTimeLabel() const { return actTimeLabel_; }
    [[nodiscard]] QLabel *actTimeDetailLabel() const { return actTimeDetailLabel_; }

private:
    double cellH_ = 0;
    QWidget *detailView_ = nullptr;
    QWidget *timeView_ = nullptr;
    QX_ImgWordView *actNameView_ = nullptr;
    QX_ImgWordView *actAddsView_ = nullptr;
    QX_ImgWordView *actRealNameView_ = nullptr;
    QLabel *actTimeLabel_ = nullptr;
    QLabel *actTimeDetailLabel_ = nullptr;
};
