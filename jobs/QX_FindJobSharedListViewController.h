#pragma once

#include "core/QX_BaseViewController.h"
#include "jobs/QX_FindJobServers.h"
#include "jobs/QX_FindJobSharedListView.h"

#include <QPointer>
#include <memory>

// "屏蔽": the companies the user shielded, asked for at every appearance; a confirmed swipe
// unshields one (its row goes only when the server agreed), the header line opens the search.
class QX_FindJobSharedListViewController final : public QX_BaseViewController,
                                                 public QX_FindJobServersDelegate,
                                                 public QX_FindJobSharedListViewDelegate {
    Q_OBJECT
public:
    explicit QX_FindJobSharedListViewController(QWidget *parent = nullptr);
    ~QX_FindJobSharedListViewController() override;

    void configureNavigation() override;
    void layoutSubviews() override;

    [[nodiscard]] QX_FindJobSharedListView *sharedView() const { return sharedView_; }

    void backDataToController(const QVariantList &companies) override;
    void backDataFailed() override;
    void findJobSharedListViewAddSharedCommpany() override;
    void slideDeleteWithCompanyId(const QString &companyId) override;

protected:
    void viewWillAppear(bool animated) override;

private:
    void requestData();
    // The answer to the unshielding of `companyId`: said in the one-second alert; an agreed one
    // takes that company's row away.
    void unshieldAnswered(const QString &companyId, const QString &text, bool accepted);

    QPointer<QX_FindJobSharedListView> sharedView_;
    std::unique_ptr<QX_FindJobServers> servers_;
    // Older service objects stay until the screen goes: their replies still reach it.
    std::vector<std::unique_ptr<QX_FindJobServers>> earlierServers_;
};
