/*
 * A titled screen around a single web view.
 */
#pragma once

#include "core/QX_BaseViewController.h"

class WebView;

// The registration agreement ("注册协议"): the bundle page html_protocol.htm.
class QX_ProtocolViewController final : public QX_BaseViewController {
    Q_OBJECT
public:
    explicit QX_ProtocolViewController(QWidget *parent = nullptr);

    void configureNavigation() override;
    void layoutSubviews() override;

    // Null until layoutSubviews() has created the view.
    [[nodiscard]] WebView *webView() const { return webView_; }

private:
    WebView *webView_ = nullptr;
};
