#pragma once

#include "cooperation/QX_CooperateTableView.h"
#include "core/QX_BaseViewController.h"

#include <QPointer>
#include <memory>

class QX_CooperateServers;

// The user's own project lists (collected, applied for): ten rows a page in a grouped table
// without view counts, pull-down for page 1 again, pull-up for the next page. An empty list says
// so (the list's own words); a failed page says "网络错误！", and a failed first page leaves the
// list saying that it failed, tried again by a tap on the text or a pull-down; a failed pull-down
// keeps the rows, and the next pull-up asks for the page after them. A row opens the project. The
// page number advances only once a page has arrived.
class QX_CooperateRecordListController : public QX_BaseViewController, public QX_CooperateTableViewDelegate {
    Q_OBJECT
public:
    explicit QX_CooperateRecordListController(QWidget *parent = nullptr);
    ~QX_CooperateRecordListController() override;

    void layoutSubviews() override;
    // Page 1, replacing the rows when it comes (opening, a pull-down, a change of the records);
    // the rows shown stay until then, and after a failure.
    void dataRequest() override;
    // The page after the last one that arrived, appended.
    void requstDataActionWithRefreshAction();
    void addRefreshAction();
    void selectedAtIndexPath(const IndexPath &path, const QX_CooperateEntity &entity) override;

    // The last page shown (0 before the first).
    [[nodiscard]] qint64 pageNow() const { return tableView_ ? tableView_->paging().pageNow() : 0; }
    [[nodiscard]] QX_CooperateTableView *tableView() const { return tableView_; }
    [[nodiscard]] QX_CooperateServers *manager();

protected:
    void viewDidLoad() override;
    // The list's endpoint ("querycollect.json", "queryapply.json").
    [[nodiscard]] virtual QString endpoint() const = 0;
    // What the list says when it has no rows ("暂无收藏记录", "暂无申请记录").
    [[nodiscard]] virtual QString emptyMessage() const = 0;

private:
    // The page `ask` of the list's paging.
    void requestPage(const QX_ListPaging::Ask &ask);
    // Ends the list's refresh (replacing) or load-more as well as the loading view.
    void stopLoading(bool replacing);

    QPointer<QX_CooperateTableView> tableView_;
    std::unique_ptr<QX_CooperateServers> manager_;
};
