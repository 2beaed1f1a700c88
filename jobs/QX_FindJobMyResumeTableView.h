/*
 * Declares a table that is its own data source and delegate, so the data it shows and the
 * callbacks that read it live in one object.
 */
#pragma once

#include "jobs/QX_FindJobPreviewRow.h"
#include "platform/ui/TableView.h"

// The resume preview's table: one section per header, its rows from the section map.
class QX_FindJobMyResumeTableView final : public TableView, public TableViewDataSource, public TableViewDelegate {
    Q_OBJECT
public:
    QX_FindJobMyResumeTableView(const QRect &frame, QWidget *parent = nullptr);

    // Replaces both the rows and the headers, then reloads; the map's keys have to equal the
    // header titles for rows to be found.
    void setMessageWithDatasource(const QX_FindJobPreviewSections &sections, const QList<QX_FindJobPreviewHeader> &headers);
    [[nodiscard]] const QX_FindJobPreviewSections &sections() const { return sections_; }
    // Gives an empty list for a section number out of range or a title without rows, so callers
    // need no check of their own.
    [[nodiscard]] QList<QX_FindJobPreviewRow> rowsOf(int section) const;

    [[nodiscard]] int numberOfSections(TableView *tableView) override;
    [[nodiscard]] int numberOfRows(TableView *tableView, int section) override;
    [[nodiscard]] TableViewCell *cellForRow(TableView *tableView, const IndexPath &path) override;
    [[nodiscard]] int heightForRow(TableView *tableView, const IndexPath &path) override;
    [[nodiscard]] double heightForHeader(TableView *tableView, int section) override;
    [[nodiscard]] double heightForFooter(TableView *tableView, int section) override;
    [[nodiscard]] QWidget *viewForHeader(TableView *tableView, int section) override;

private:
    QX_FindJobPreviewSections sections_;
    // The order here is the section order; a map entry whose title is not among these is not
    // shown.
    QList<QX_FindJobPreviewHeader> headers_;
};
