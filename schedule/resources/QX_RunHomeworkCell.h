#pragma once

#include "platform/ui/TableViewCell.h"
#include "schedule/resources/QX_RunResHomeworkEntity.h"

#include <QPointer>

class QLabel;

// The row of one homework title in the event detail's homework list: icon, name, date and an
// arrow; no button.
class QX_RunHomeworkCell final : public TableViewCell {
    Q_OBJECT
public:
    explicit QX_RunHomeworkCell(const QString &reuseIdentifier = {});

    // Name = `title`; date = the first ten characters of a present `uploadTime`, else nothing.
    void setValueWithHomeworkEntity(const QX_RunResHomeworkEntity &homework);
    // Forgets the sub-views, so that a reused row builds them anew.
    void cleanCellSubViews();

    [[nodiscard]] QLabel *categoryImgView();
    [[nodiscard]] QLabel *homeworkNameLab();
    [[nodiscard]] QLabel *timeLab();
    [[nodiscard]] QLabel *rightImgView();

protected:
    void layoutSubviews() override;

private:
    void placeSubviews();

    QPointer<QLabel> categoryImgView_;
    QPointer<QLabel> homeworkNameLab_;
    QPointer<QLabel> timeLab_;
    QPointer<QLabel> rightImgView_;
};
