#pragma once

#include "me/profile/QX_ProfileScreen.h"


class QX_SignatureView;

// The signature editor: one line of at most 30 characters, saved to the personal module. A save
// tells the personal page the new text ("SignatureNotification", the text under "object") and the
// me tab to reload, then closes. "取消" closes without asking.
class QX_SignatureController final : public QX_ProfileScreen {
    Q_OBJECT
public:
    explicit QX_SignatureController(QWidget *parent = nullptr);
    ~QX_SignatureController() override;

    // The personal page's signature row as it reads (its placeholder included).
    void setSignatureStr(const QString &text) { signatureStr_ = text; }

    void configureNavigation() override;
    void layoutSubviews() override;

    [[nodiscard]] QX_SignatureView *signView() const { return signView_; }

private:
    void signatureSaveBtnClicked();

    QString signatureStr_;
    QX_SignatureView *signView_ = nullptr;
};
