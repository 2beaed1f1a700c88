#pragma once

#include "platform/ui/TableViewCell.h"

#include <QPointer>

#include <QLabel>
struct QX_CooperateEntity;

// One project row, 80 points high: the project title, the company, the budget and the release
// time, and where the list shows them the views ("浏览%@次") with the time moved up to the
// company line. The labels are built afresh by each fill.
class QX_CooperateTableViewCell final : public TableViewCell {
    Q_OBJECT
public:
    explicit QX_CooperateTableViewCell(const QString &reuseIdentifier);

    void clearAction();
    void cooperateTableViewCellGetValueWithEntity(const QX_CooperateEntity &entity, bool isShowBro);

    [[nodiscard]] QLabel *projectSubLabel() const { return projectSubLabel_; }
    [[nodiscard]] QLabel *projectTitleLabel() const { return projectTitleLabel_; }
    [[nodiscard]] QLabel *projectDetailLabel() const { return projectDetailLabel_; }
    [[nodiscard]] QLabel *projectTimeLabel() const { return projectTimeLabel_; }
    [[nodiscard]] QLabel *projectBroCntLabel() const { return projectBroCntLabel_; }

private:
    QLabel *label(int fontSize, double grey, Qt::Alignment alignment);

    QPointer<QLabel> projectSubLabel_;
    QPointer<QLabel> projectTitleLabel_;
    QPointer<QLabel> projectDetailLabel_;
    QPointer<QLabel> projectTimeLabel_;
    QPointer<QLabel> projectBroCntLabel_;
};
