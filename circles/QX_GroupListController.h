#pragma once

#include "circles/QX_GroupListview.h"
#include "core/QX_BaseViewController.h"
#include "im/QX_EMGroupEntity.h"

#include <functional>
#include <memory>

class QX_EMGroupServers;

// The circle list "圈子", opened from the address book: the user's circles from the local circle
// store, narrowed by name while the user types. Type 0 opens a circle's screen (with
// `nomalListShow`, the plain list); type 1 hands the chosen circle back through `selectedBlock`
// to be sent as a card. The bar's button opens circle creation in both.
//
// Circles learned only from a received message are left out of the list but found by a search.
class QX_GroupListController final : public QX_BaseViewController, public QX_GroupListviewDelegate {
    Q_OBJECT
public:
    using SelectedBlock = std::function<void(QX_GroupListController *list, const QX_EMGroupEntity &circle)>;

    // initWithGroupListControllerType
    explicit QX_GroupListController(int type, QWidget *parent = nullptr);
    ~QX_GroupListController() override;

    [[nodiscard]] int type() const { return vcTypes_; }
    void setNomalListShow(bool show) { nomalListShow_ = show; }
    [[nodiscard]] bool nomalListShow() const { return nomalListShow_; }
    void setSelectedBlock(SelectedBlock block) { selectedBlock_ = std::move(block); }
    [[nodiscard]] const SelectedBlock &selectedBlock() const { return selectedBlock_; }

    [[nodiscard]] QX_GroupListview *listView() const { return listView_; }
    // The circle screen's view type for `circle` as seen by user `me`.
    [[nodiscard]] static int groupViewTypeFor(const QX_EMGroupEntity &circle, const QString &me);

    void configureNavigation() override;
    void layoutSubviews() override;
    // The rows from the local circle store.
    void dataRequest() override;

    void _searchBar(QLineEdit *searchBar, const QString &text) override;
    void grouptableView(QX_EMTableView *tableView, const IndexPath &path, const QX_EMGroupEntity &circle) override;
    void sendGroupCardtableView(QX_EMTableView *tableView, const IndexPath &path,
                                const QX_EMGroupEntity &circle) override;

protected:
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    [[nodiscard]] QX_EMGroupServers *dataSeverse();
    void addNotificationAction();
    void menuClicked();

    int vcTypes_ = 0;
    bool nomalListShow_ = false;
    SelectedBlock selectedBlock_;
    QX_GroupListview *listView_ = nullptr;
    std::unique_ptr<QX_EMGroupServers> dataSeverse_;
};
