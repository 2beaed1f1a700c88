#pragma once

#include "core/QX_BaseViewController.h"
#include "jobs/QX_FindJobApplyAndCollectTableView.h"

#include <QLabel>
#include <QPointer>
#include <memory>

class QX_FindJobServers;

// What the two job records share (the jobs applied for, the jobs collected): one list of job
// rows without paging over a "暂无数据" placeholder, loaded with the loading view, the record's
// empty notice for an empty reply (and its text in the empty list, also when the list emptied
// while another screen covered it), "数据加载失败，请稍后再试" (rows kept) for a failure, a list
// without rows saying the load failed with a tap that asks again, and a row opening the job
// detail. A reply of a load asked before a later one is dropped.
class QX_FindJobRecordListController : public QX_BaseViewController,
                                       public QX_FindJobApplyAndCollectTableViewDelegate {
    Q_OBJECT
public:
    explicit QX_FindJobRecordListController(QWidget *parent = nullptr);
    ~QX_FindJobRecordListController() override;

    [[nodiscard]] QX_FindJobServers *dataServers();
    [[nodiscard]] QX_FindJobApplyAndCollectTableView *listTableView() const { return listTableView_; }
    [[nodiscard]] QLabel *pleastHolder() const { return pleastHolder_; }

    void layoutSubviews() override;
    void dataRequest() override;

    void findJobApplyAndCollecttableView(QX_FindJobApplyAndCollectTableView *tableView, const IndexPath &path,
                                         const QX_FindJobEntity &entity) override;

protected:
    // The record's own parts: its list type, endpoint and empty notice.
    [[nodiscard]] virtual uint listType() const = 0;
    [[nodiscard]] virtual QString endpoint() const = 0;
    [[nodiscard]] virtual QString emptyNotice() const = 0;

private:
    void addpleastHolderView();

    QPointer<QLabel> pleastHolder_;
    quint64 generation_ = 0;
    QPointer<QX_FindJobApplyAndCollectTableView> listTableView_;
    std::unique_ptr<QX_FindJobServers> dataServers_;
};
