#pragma once

#include "platform/ui/TableView.h"
#include "platform/ui/WeakDelegate.h"
#include "uikit/QX_TapLabelView.h"

#include <QLabel>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <QWidget>

// Told what the user does on the shielded list.
class QX_FindJobSharedListViewDelegate {
public:
    virtual ~QX_FindJobSharedListViewDelegate() = default;
    virtual void findJobSharedListViewAddSharedCommpany() {}
    virtual void slideDeleteWithCompanyId(const QString &companyId) { Q_UNUSED(companyId) }
};

// The shielded companies: the header line "+屏蔽公司" (opens the company search), the caption
// "  已屏蔽的公司" and one row per company; a swipe's "删除" asks "确定取消屏蔽该公司" first.
class QX_FindJobSharedListView final : public QWidget,
                                       public TableViewDataSource,
                                       public TableViewDelegate,
                                       public QX_TapLabelViewDelegate {
    Q_OBJECT
public:
    QX_FindJobSharedListView(const QRect &frame, const QVariantMap &datasourceDict, QWidget *parent = nullptr);

    void setDelegate(QX_FindJobSharedListViewDelegate *delegate) { delegate_ = delegate; }
    // Replaces the rows.
    void findJobSharedListViewAddListTableViewWithDatasource(const QVariantList &companies);
    // Removes the row of the company, where it stands now (the list may have been read again, or
    // other rows taken out, since its row was swiped).
    void deleteCompany(const QString &companyId);

    [[nodiscard]] TableView *listTableView() const { return listTableView_; }
    [[nodiscard]] QX_TapLabelView *addLabel() const { return addLabel_; }
    [[nodiscard]] const QVariantList &datasourceArr() const { return datasourceArr_; }

    [[nodiscard]] int numberOfRows(TableView *tableView, int section) override;
    [[nodiscard]] TableViewCell *cellForRow(TableView *tableView, const IndexPath &path) override;
    [[nodiscard]] bool canEditRow(TableView *tableView, const IndexPath &path) override;
    void commitEditingStyle(TableView *tableView, const IndexPath &path) override;
    [[nodiscard]] int heightForRow(TableView *tableView, const IndexPath &path) override;
    [[nodiscard]] double heightForHeader(TableView *tableView, int section) override;
    [[nodiscard]] double heightForFooter(TableView *tableView, int section) override;
    void tapLabelAction() override;

private:
    void setSubMessageWithDatasourceDict(const QVariantMap &datasourceDict);

    QVariantList datasourceArr_;
    QPointer<QX_TapLabelView> addLabel_;
    QPointer<QLabel> isSharedLabel_;
    TableView *listTableView_ = nullptr;
    QString cancelShieldCompanyId_;
    WeakDelegate<QX_FindJobSharedListViewDelegate> delegate_;
};
