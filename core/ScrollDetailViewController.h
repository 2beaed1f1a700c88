#pragma once

// The base screen holds its notice in a QPointer, which needs the complete type.
#include "core/QX_BaseViewController.h"
#include "platform/ui/NoticeView.h"

#include <QString>
#include <QUrl>

class WebView;

// A plain screen showing one web page under the base screen's navigation bar (document previews
// of the homework, activity-message and shared-resource screens). Set the address and the title,
// then push it. The page gets no native functions; a page that fails to load stays blank.
class ScrollDetailViewController final : public QX_BaseViewController {
    Q_OBJECT
public:
    explicit ScrollDetailViewController(QWidget *parent = nullptr);
    ~ScrollDetailViewController() override;

    // The address as given, not yet percent-escaped.
    void setWebViewUrl(const QString &url) { webViewUrl_ = url; }
    [[nodiscard]] QString webViewUrl() const { return webViewUrl_; }
    void setWebViewtitle(const QString &title) { webViewtitle_ = title; }
    [[nodiscard]] QString webViewtitle() const { return webViewtitle_; }

    [[nodiscard]] WebView *webView() const { return webView_; }
    [[nodiscard]] QString navigationTitle() const;

    // The address with every character that may not stand in a URL percent-escaped as UTF-8
    // (spaces, Chinese text); characters that may stand are kept, "%" included.
    [[nodiscard]] static QUrl escapedUrl(const QString &address);

protected:
    void viewDidLoad() override;

private:
    void setupWebview();

    QString webViewUrl_;
    QString webViewtitle_;
    WebView *webView_ = nullptr;  // child of this screen
};
