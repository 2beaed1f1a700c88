#pragma once

#include "core/QX_BaseViewController.h"

#include <memory>

class QX_PersonalServers;
class QX_SignatureView;

// The signature editor: one line of at most 30 characters, saved to the personal module. A save
// tells the personal page the new text ("SignatureNotification", the text under "object") and the
// me tab to reload, then closes. "取消" closes without asking.
class QX_SignatureController final : public QX_BaseViewController {
    Q_OBJECT
public:
    explicit QX_SignatureController(QWidget *parent = nullptr);
    ~QX_SignatureController() override;

    // The personal page's signature row as it reads (its placeholder included).
    void setSignatureStr(const QString &text) { signatureStr_ = text; }

    void configureNavigation() override;
    void layoutSubviews() override;

    [[nodiscard]] QX_SignatureView *signView() const { return signView_; }
    [[nodiscard]] QX_PersonalServers *perServers();

protected:
    void viewWillAppear(bool animated) override;

private:
    void signatureSaveBtnClicked();

    QString signatureStr_;
    QX_SignatureView *signView_ = nullptr;
    std::unique_ptr<QX_PersonalServers> perServers_;
};
