#pragma once

#include "core/QX_BaseViewController.h"
#include "jobs/QX_FindJobApplyAndCollectTableView.h"

#include <memory>

class QX_FindJobServers;

// The jobs a search found ("职位列表"). Every load asks for page 1 with a page size that starts
// at 10 and grows by 10 at each pull-up; each reply replaces all rows. The size grows only once
// the longer list came: a load that failed is asked again at the same size, the footer saying it
// failed, and a first load that failed leaves the list saying so, a tap asking again. A reply of
// a load asked before a later one is dropped.
class QX_FindJobListController final : public QX_BaseViewController,
                                       public QX_FindJobApplyAndCollectTableViewDelegate {
    Q_OBJECT
public:
    explicit QX_FindJobListController(QWidget *parent = nullptr);
    ~QX_FindJobListController() override;

    void setURLString(const QString &url) { URLString_ = url; }
    [[nodiscard]] QString URLString() const { return URLString_; }
    [[nodiscard]] qint64 pageCount() const { return pageCount_; }
    [[nodiscard]] QX_FindJobApplyAndCollectTableView *listTableView() const { return listTableView_; }
    [[nodiscard]] QX_FindJobServers *dataServers();

    void configureNavigation() override;
    void layoutSubviews() override;
    void dataRequest() override;

    void findJobApplyAndCollecttableView(QX_FindJobApplyAndCollectTableView *tableView, const IndexPath &path,
                                         const QX_FindJobEntity &entity) override;

private:
    // Page 1 of `rows` rows; `refresh` without the loading view.
    void dataRequestWithRefreshBool(bool refresh, qint64 rows);
    void addRefreshAction();
    void headerAction();
    void footerAction();
    void endRefreshing();

    QString URLString_;
    qint64 pageCount_ = 10;  // the rows of the last list shown (asked for)
    quint64 generation_ = 0;
    QX_FindJobApplyAndCollectTableView *listTableView_ = nullptr;
    std::unique_ptr<QX_FindJobServers> dataServers_;
};
