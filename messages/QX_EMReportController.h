#pragma once

#include "core/QX_BaseViewController.h"

#include <QString>
#include <memory>

class QX_EMReportView;
class QX_EMSettingServers;

// Reports a person (type 0) or a circle (type 1) to the server: the ticked reasons as their
// codes in ticking order ("8,1") and the free text, as exactly five form fields.
class QX_EMReportController final : public QX_BaseViewController {
    Q_OBJECT
public:
    // initWithReportType:WithReportId:
    QX_EMReportController(int reportTypes, const QString &reportIdString, QWidget *parent = nullptr);
    ~QX_EMReportController() override;

    [[nodiscard]] int reportTypes() const { return reportTypes_; }
    [[nodiscard]] QString reportIdString() const { return reportIdString_; }
    [[nodiscard]] QX_EMReportView *reportView();

    void configureNavigation() override;
    void layoutSubviews() override;
    // Asks before leaving once a reason is ticked or text typed.
    void backClick() override;

protected:
    void viewWillAppear(bool animated) override;

private:
    void buttonAction();
    void upLoad(const QString &codes, const QString &content);
    [[nodiscard]] QX_EMSettingServers *dataSeverse();

    int reportTypes_ = 0;
    QString reportIdString_;
    QX_EMReportView *reportView_ = nullptr;
    std::unique_ptr<QX_EMSettingServers> dataSeverse_;
};
