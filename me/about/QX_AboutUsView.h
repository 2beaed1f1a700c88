#pragma once

#include <QUrl>
#include <QWidget>

class WebView;

// The about-us page of the app's web host ("lomira-schedule-web/aboutus.html" below the
// configured web host), loaded once when the view is made. The page gets no native function; a
// failed load leaves the view empty, without a notice, and a web host that is no http(s)
// address loads nothing.
class QX_AboutUsView final : public QWidget {
    Q_OBJECT
public:
    static const QString kPagePath;  // "lomira-schedule-web/aboutus.html"

    explicit QX_AboutUsView(const QRect &frame, QWidget *parent = nullptr);

    [[nodiscard]] WebView *webView() const { return webView_; }
    // The address asked for; empty when there was none to ask.
    [[nodiscard]] QUrl pageUrl() const { return pageUrl_; }

private:
    WebView *webView_ = nullptr;
    QUrl pageUrl_;
};
