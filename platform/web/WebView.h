#pragma once

#include <QColor>
#include <QJsonArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <memory>

class QScrollBar;
class QWebChannel;
class QWebEngineView;
class WebBridge;

// A web page view with a script bridge both ways: native code evaluates script in the page, and
// the page calls native functions registered by name, as plain global functions of the page.
// Everything reports on the main thread. A page scrolls under the thin indicator every scroll
// area of the app shows (over the page, while it moves), not under a desktop scroll bar. It
// follows a finger's drag (a drag never selects its text); a tap and a long press reach it as
// they would reach any widget.
class WebView final : public QWidget {
    Q_OBJECT
public:
    // Gets the page's arguments of one call, in order, as JSON values.
    using NativeFunction = std::function<void(const QJsonArray &arguments)>;

    explicit WebView(QWidget *parent = nullptr);
    ~WebView() override;

    // Makes `window` (a top-level widget, before it is first shown) ready to hold web pages. A
    // window draws a page through the GPU's composition, which a window made without it turns
    // on by destroying its native window and making another the first time a page shows in it
    // (a window manager then places the new one anew). Prepared, the window is made once.
    static void prepareWindow(QWidget *window);

    // Loads a web page: http(s) addresses only. Any other one (a local file's among them) loads
    // nothing and ends as a failed load (loadFinished(false), from the event loop): the addresses
    // screens show come from servers and messages.
    void loadUrl(const QUrl &url);
    // Loads a page the app itself ships or wrote, by its path.
    void loadLocalPage(const QString &path);
    void loadHtml(const QString &html, const QUrl &baseUrl = {});
    void reload();
    void stop();
    [[nodiscard]] QUrl url() const;
    [[nodiscard]] bool isLoading() const { return loading_; }
    [[nodiscard]] QString title() const;

    // Runs `script` in the current page; `result` (when set) gets its value, or an invalid value
    // when the script failed or the view was closed first.
    void evaluateJavaScript(const QString &script, std::function<void(const QVariant &)> result = {});

    // Makes `name` a global function of the current page and of every page loaded later; a call
    // from the page runs `function` with the call's arguments. A second registration of a name
    // replaces the first; names must be plain script identifiers.
    void registerFunction(const QString &name, NativeFunction function);
    void unregisterFunction(const QString &name);
    [[nodiscard]] QStringList registeredFunctions() const { return functions_.keys(); }

    void setPageBackgroundColor(const QColor &color);
    void setScrollBounces(bool bounces);

    [[nodiscard]] QWebEngineView *engineView() const { return view_; }
    // The page's scroll indicator: its range and position in the page's pixels.
    [[nodiscard]] QScrollBar *scrollIndicator() const { return indicator_; }

signals:
    void loadStarted();
    void loadFinished(bool ok);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void followPageScroll();
    friend class WebBridge;
    void callFromPage(const QString &name, const QString &argumentsJson);
    void installBridgeScript();
    [[nodiscard]] QString functionDefinitions() const;

    QWebEngineView *view_ = nullptr;
    QScrollBar *indicator_ = nullptr;
    QWebChannel *channel_ = nullptr;
    WebBridge *bridge_ = nullptr;
    QMap<QString, NativeFunction> functions_;
    // False once destruction has begun: checked by the callbacks of scripts still running.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    bool loading_ = false;
};
