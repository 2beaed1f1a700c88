#pragma once

#include "core/QX_BaseViewController.h"

#include <QString>

class WebView;

// The points rules "积分规则": one page of the app's web host, on the scheme the deployment
// configures for it. The page gets no native functions.
class QX_MineIntegralRulesControll final : public QX_BaseViewController {
    Q_OBJECT
public:
    static constexpr const char *kRulesPath = "lomira-schedule-web/rules.html";

    explicit QX_MineIntegralRulesControll(QWidget *parent = nullptr);
    ~QX_MineIntegralRulesControll() override;

    void configureNavigation() override;
    void layoutSubviews() override;

    void setTitleStr(const QString &title) { titleStr_ = title; }
    [[nodiscard]] QString titleStr() const { return titleStr_; }
    [[nodiscard]] WebView *webView() const { return webView_; }

protected:
    void viewWillAppear(bool animated) override;

private:
    QString titleStr_;
    WebView *webView_ = nullptr;
};
