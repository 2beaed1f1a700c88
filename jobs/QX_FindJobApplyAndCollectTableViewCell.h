#pragma once

#include "jobs/QX_FindJobEntity.h"
#include "platform/ui/TableViewCell.h"

#include <QLabel>
#include <QPointer>

class QLabel;
class ImageView;

// A job row: title, salary, place, company (or time), the time line in list type 0 and the view
// count when the job has one.
class QX_FindJobApplyAndCollectTableViewCell final : public TableViewCell {
    Q_OBJECT
public:
    explicit QX_FindJobApplyAndCollectTableViewCell(const QString &reuseIdentifier);

    // Removes every view of the last fill, so that the next fill starts afresh.
    void clearAction();
    void FindJobApplyListTableViewCellGetDate(const QX_FindJobEntity &entity, int cellType);

    // "面议" alone, else "%@/月".
    [[nodiscard]] static QString salaryText(const QString &salaryRange);

    [[nodiscard]] QLabel *jobTitleLabel() const { return jobTitleLabel_; }
    [[nodiscard]] QLabel *companyNLabel() const { return companyNLabel_; }
    [[nodiscard]] QLabel *timeLabel() const { return timeLabel_; }
    [[nodiscard]] QLabel *salaryLabel() const { return salaryLabel_; }
    [[nodiscard]] QLabel *pleaceLabel() const { return pleaceLabel_; }
    [[nodiscard]] QLabel *browseLabel() const { return browseLabel_; }

private:
    QLabel *label(const QString &text, int fontSize, const QColor &colour);

    QPointer<QLabel> jobTitleLabel_;
    QPointer<QLabel> companyNLabel_;
    QPointer<QLabel> timeLabel_;
    QPointer<QLabel> salaryLabel_;
    QPointer<QLabel> pleaceLabel_;
    QPointer<ImageView> imageViews_;
    QPointer<QLabel> browseLabel_;
};
