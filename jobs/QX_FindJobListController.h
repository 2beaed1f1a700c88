#pragma once

#include "core/QX_BaseViewController.h"
#include "jobs/QX_FindJobApplyAndCollectTableView.h"
#include "uikit/QX_ListPaging.h"

#include <memory>

class QX_FindJobServers;

// The jobs a search found ("职位列表"). Every load asks for page 1 with a page size that starts
// at 10 and grows by 10 at each pull-up; each reply replaces all rows, so the list's paging counts
// a size of n × 10 rows as its page n. The size grows only once the longer list came: a load that
// failed is asked again at the same size, the footer saying it failed; a pull-down asks again at
// the size shown and keeps the rows when it fails; a first load that failed leaves the list saying
// so, a tap asking again. A reply of a load asked before a later one is dropped.
class QX_FindJobListController final : public QX_BaseViewController,
                                       public QX_FindJobApplyAndCollectTableViewDelegate {
    Q_OBJECT
public:
    explicit QX_FindJobListController(QWidget *parent = nullptr);
    ~QX_FindJobListController() override;

    void setURLString(const QString &url) { URLString_ = url; }
    [[nodiscard]] QString URLString() const { return URLString_; }
    // The rows of the list shown (asked for): 10 before the first came.
    [[nodiscard]] qint64 pageCount() const { return qMax<qint64>(1, paging_.pageNow()) * kPageStep; }
    [[nodiscard]] QX_FindJobApplyAndCollectTableView *listTableView() const { return listTableView_; }
    [[nodiscard]] QX_FindJobServers *dataServers();

    void configureNavigation() override;
    void layoutSubviews() override;
    void dataRequest() override;

    void findJobApplyAndCollecttableView(QX_FindJobApplyAndCollectTableView *tableView, const IndexPath &path,
                                         const QX_FindJobEntity &entity) override;

    static constexpr qint64 kPageStep = 10;

private:
    // The rows of `ask` (its page × 10, at page 1); `refresh` without the loading view.
    void dataRequestWithRefreshBool(bool refresh, const QX_ListPaging::Ask &ask);
    // The footer, and a failed first load of a list without rows, as the paging says.
    void showPaging();
    void addRefreshAction();
    void headerAction();
    void footerAction();
    void endRefreshing();

    QString URLString_;
    QX_ListPaging paging_;
    QX_FindJobApplyAndCollectTableView *listTableView_ = nullptr;
    std::unique_ptr<QX_FindJobServers> dataServers_;
};
