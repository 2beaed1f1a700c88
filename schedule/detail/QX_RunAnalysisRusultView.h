#pragma once

#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "schedule/detail/QX_RunAnalysisResEntity.h"

#include <QJsonObject>
#include <QList>
#include <QWidget>

class QLabel;

// One member's row: student number, name and the three scores in five columns.
class QX_RunResAnalysisCell final : public TableViewCell {
    Q_OBJECT
public:
    explicit QX_RunResAnalysisCell(QWidget *parent = nullptr);
    void setStudent(const QX_RunAnalysisResEntity &student);
    [[nodiscard]] QStringList columnTexts() const;

protected:
    void layoutSubviews() override;

private:
    QList<QLabel *> columns_;
};

// The score analysis: the highest, lowest and average score and the mean square deviation above
// a table of every member's scores.
class QX_RunAnalysisRusultView final : public QWidget, public TableViewDataSource, public TableViewDelegate {
    Q_OBJECT
public:
    explicit QX_RunAnalysisRusultView(const QRect &frame, QWidget *parent = nullptr);

    // Appends the reply's rows; with `isSystem` the figures read "--".
    void setAnalysValueDataSourceDic(const QJsonObject &reply, bool isSystem);

    [[nodiscard]] QLabel *maxLab() const { return maxLab_; }
    [[nodiscard]] QLabel *minLab() const { return minLab_; }
    [[nodiscard]] QLabel *averageLab() const { return averageLab_; }
    [[nodiscard]] QLabel *sampLab() const { return sampLab_; }
    [[nodiscard]] const QList<QX_RunAnalysisResEntity> &resArr() const { return resArr_; }
    [[nodiscard]] TableView *tableView() const { return table_; }

    int numberOfRows(TableView *tableView, int section) override;
    TableViewCell *cellForRow(TableView *tableView, const IndexPath &path) override;
    double heightForHeader(TableView *tableView, int section) override;
    QWidget *viewForHeader(TableView *tableView, int section) override;

private:
    QLabel *maxLab_ = nullptr;
    QLabel *minLab_ = nullptr;
    QLabel *averageLab_ = nullptr;
    QLabel *sampLab_ = nullptr;
    TableView *table_ = nullptr;
    QJsonObject dataSourceDic_;
    QList<QX_RunAnalysisResEntity> resArr_;
};
