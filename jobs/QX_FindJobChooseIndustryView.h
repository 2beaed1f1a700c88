#pragma once

#include "core/refdb/QX_FindJobSchoolEntity.h"
#include "jobs/QX_FindJobServers.h"
#include "platform/ui/TableView.h"
#include "platform/ui/WeakDelegate.h"

#include <QList>
#include <QRect>
#include <QWidget>

class QLabel;

// Told when a tick would go over the chooser's limit.
class QX_FindJobChooseIndustryViewDelegate {
public:
    virtual ~QX_FindJobChooseIndustryViewDelegate() = default;
    virtual void showMessageWhenSelectedMorThanConut() {}
};

// The body of both job choosers: a hint line above a list of choice rows that the user ticks and
// unticks. Type 0 chooses industries (at most three; headings below code 100 and the row 100
// cannot be ticked), type 1 positions (at most five).
class QX_FindJobChooseIndustryView final : public QWidget, public TableViewDataSource, public TableViewDelegate {
    Q_OBJECT
public:
    static constexpr unsigned kIndustryType = 0;
    static constexpr unsigned kPositionType = 1;

    QX_FindJobChooseIndustryView(const QRect &frame, const QRect &makeLabelFrame, const QRect &tableFrame,
                                 const QX_FindJobChooserContent &content, unsigned type, QWidget *parent = nullptr);

    void setDelegate(QX_FindJobChooseIndustryViewDelegate *delegate) { delegate_ = delegate; }
    [[nodiscard]] const QList<QX_FindJobSchoolEntity> &industrydatasource() const { return industrydatasource_; }
    [[nodiscard]] unsigned tableViewType() const { return tableViewType_; }
    // The chosen rows: those that came in chosen in row order, then the ones ticked since, in the
    // order of the taps.
    [[nodiscard]] QList<QX_FindJobSchoolEntity> currentSelected() const;
    [[nodiscard]] TableView *industryTableView() const { return industryTableView_; }
    [[nodiscard]] QLabel *titleLabels() const { return titleLabels_; }

    // The most rows the view's type lets the user choose.
    [[nodiscard]] int selectionLimit() const;

    [[nodiscard]] int numberOfRows(TableView *tableView, int section) override;
    [[nodiscard]] TableViewCell *cellForRow(TableView *tableView, const IndexPath &path) override;
    [[nodiscard]] double heightForHeader(TableView *tableView, int section) override;
    [[nodiscard]] double heightForFooter(TableView *tableView, int section) override;
    void didSelectRow(TableView *tableView, const IndexPath &path) override;

private:
    void addSelectEntityToArrayWithDataArray();
    void addTitlELabelActionWithDatasource(const QStringList &hints, const QRect &makeLabelFrame);
    void addIndustryTableViewActionWithDatasource(const QRect &tableFrame);
    [[nodiscard]] bool canChoose(const QX_FindJobSchoolEntity &row) const;
    [[nodiscard]] bool isAllIndustries(const QX_FindJobSchoolEntity &row) const;

    QList<QX_FindJobSchoolEntity> industrydatasource_;
    unsigned tableViewType_ = kIndustryType;
    // Indexes into industrydatasource_, in the order the rows became chosen.
    QList<int> currentSelected_;
    WeakDelegate<QX_FindJobChooseIndustryViewDelegate> delegate_;
    TableView *industryTableView_ = nullptr;
    QLabel *titleLabels_ = nullptr;
};
