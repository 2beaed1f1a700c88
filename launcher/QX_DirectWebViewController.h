#pragma once

#include "core/QX_BaseViewController.h"

#include <QString>
#include <QUrl>

class WebView;

// The in-app web page of an advert link. After every finished load of a page of a configured
// host it hands the page the user's enciphered id through "userInfoFromNative('…')". The page
// gets no native functions.
class QX_DirectWebViewController final : public QX_BaseViewController {
    Q_OBJECT
    Q_PROPERTY(QString webViewUrl READ webViewUrl WRITE setWebViewUrl)
    Q_PROPERTY(QString webTitle READ webTitle WRITE setWebTitle)
public:
    explicit QX_DirectWebViewController(QWidget *parent = nullptr);
    ~QX_DirectWebViewController() override;

    void configureNavigation() override;
    void layoutSubviews() override;

    [[nodiscard]] QString webViewUrl() const { return webViewUrl_; }
    void setWebViewUrl(const QString &url) { webViewUrl_ = url; }
    [[nodiscard]] QString webTitle() const { return webTitle_; }
    void setWebTitle(const QString &title) { webTitle_ = title; }
    [[nodiscard]] WebView *webView() const { return webView_; }
    // The one-line JSON object handed to the page.
    [[nodiscard]] QString jsonDic() const { return jsonDic_; }

    // {"userId": the id enciphered by SecurityUtil}, pretty-printed with its line feeds removed.
    [[nodiscard]] static QString userInfoJson(const QString &userId);
    // `function('<text>')` where the quoted part is a script string literal whose value is
    // exactly `text`: quotes, backslashes and line breaks inside it cannot end the literal.
    [[nodiscard]] static QString scriptCallWithText(const QString &function, const QString &text);
    // Whether the page at `url` may receive the user's data: its origin is that of the web host
    // or of the entry module.
    [[nodiscard]] static bool isConfiguredHost(const QUrl &url);

protected:
    void viewWillAppear(bool animated) override;

private:
    void webViewDidFinishLoad();

    QString webViewUrl_;
    QString webTitle_;
    QString jsonDic_;
    WebView *webView_ = nullptr;
};
