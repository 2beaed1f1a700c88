#pragma once

#include "core/QX_BaseViewController.h"
#include "platform/ui/WeakDelegate.h"
#include "schedule/calendar/QX_RunSelectUnitView.h"

#include <memory>

class QX_RunCreatActivityServer;

class QX_RunSelectUnitControllerDelegate {
public:
    virtual ~QX_RunSelectUnitControllerDelegate() = default;
    // The user chose this organisation.
    virtual void selectUnit(const QString &unit) { Q_UNUSED(unit) }
};

// "组织单位": the organisation names the server derives from the user's status timeline. A tap
// hands the name back and goes back; the footer opens the status timeline ("我的状态"), and the
// list reloads by itself whenever a status changes ("UpdataConfidentState").
class QX_RunSelectUnitController final : public QX_BaseViewController, public QX_RunSelectUnitViewDelegate {
    Q_OBJECT
public:
    explicit QX_RunSelectUnitController(QWidget *parent = nullptr);
    ~QX_RunSelectUnitController() override;

    void configureNavigation() override;
    void layoutSubviews() override;
    void dataRequest() override;

    void setDelegate(QX_RunSelectUnitControllerDelegate *delegate) { delegate_ = delegate; }
    [[nodiscard]] QX_RunSelectUnitView *unitView() const { return unitView_; }

    void toMine() override;
    void didSelectUnitCell(const QString &unit) override;

protected:
    void viewDidLoad() override;

private:
    QX_RunCreatActivityServer &unitServer();
    // The list did not come: its notice, and the list says so where it has no names.
    void unitsFailed();

    WeakDelegate<QX_RunSelectUnitControllerDelegate> delegate_;
    std::unique_ptr<QX_RunCreatActivityServer> unitServer_;
    QX_RunSelectUnitView *unitView_ = nullptr;
};
