#pragma once

#include "core/QX_BaseViewController.h"
#include "jobs/QX_FindJobServers.h"
#include "jobs/QX_FindJobShareCommpanyView.h"

#include <QPointer>
#include <memory>

// "增加屏蔽": searches companies by name as the user types and shields the one confirmed; it
// leaves by itself one second after the server's "添加屏蔽成功".
class QX_FindJobSharedCommpanyController final : public QX_BaseViewController,
                                                 public QX_FindJobServersDelegate,
                                                 public QX_FindJobShareCommpanyViewDelegate {
    Q_OBJECT
public:
    explicit QX_FindJobSharedCommpanyController(QWidget *parent = nullptr);
    ~QX_FindJobSharedCommpanyController() override;

    void configureNavigation() override;
    void layoutSubviews() override;

    [[nodiscard]] QX_FindJobShareCommpanyView *searchCompanyView() const { return view_; }

    void backDataToController(const QVariantList &companies) override;
    void backIfShieldSucceedMsg(const QString &text) override;
    void requestDataWithTextFieldString(const QString &text) override;
    void ifShieldSucceedWithId(const QString &companyId) override;

private:
    QPointer<QX_FindJobShareCommpanyView> view_;
    std::unique_ptr<QX_FindJobServers> servers_;
};
