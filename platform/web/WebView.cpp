#include "platform/web/WebView.h"

#include "platform/net/WebAddress.h"
#include "platform/ui/DragFollower.h"

#include <QFile>
#include <QJsonDocument>
#include <QQuickWidget>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

// The one object the page sees through the channel; it forwards calls to its view.
class WebBridge final : public QObject {
    Q_OBJECT
public:
    explicit WebBridge(WebView *view) : QObject(view), view_(view) {}
    Q_INVOKABLE void invoke(const QString &name, const QString &argumentsJson) {
        view_->callFromPage(name, argumentsJson);
    }

private:
    WebView *view_;
};

// A page follows a finger's drag as a phone's does: the press watch gives the drag here instead of
// to the page (which would select text with it), and the page scrolls by the finger's way from
// where it was when the drag began. The scrolling runs apart from the page's scripts, so a page
// that redefines its window's functions cannot stop it.
class WebPageDragFollower final : public DragFollower {
public:
    explicit WebPageDragFollower(WebView *view) : DragFollower(view), view_(view) {}

    [[nodiscard]] bool canFollow(const QPoint &delta) const override {
        const QWebEnginePage *page = view_->engineView()->page();
        const double zoom = page->zoomFactor() > 0 ? page->zoomFactor() : 1.0;
        const QSizeF shown = QSizeF(view_->engineView()->size()) / zoom;
        const QSizeF content = page->contentsSize();
        return qAbs(delta.x()) >= qAbs(delta.y()) ? content.width() > shown.width() + 0.5
                                                  : content.height() > shown.height() + 0.5;
    }
    void beginFollowing() override { start_ = view_->engineView()->page()->scrollPosition(); }
    void follow(const QPoint &delta) override {
        QWebEnginePage *page = view_->engineView()->page();
        const double zoom = page->zoomFactor() > 0 ? page->zoomFactor() : 1.0;
        const QPointF to = start_ - QPointF(delta) / zoom;
        page->runJavaScript(QStringLiteral("window.scrollTo({left: %1, top: %2, behavior: 'instant'});")
                                .arg(to.x(), 0, 'f', 1)
                                .arg(to.y(), 0, 'f', 1),
                            QWebEngineScript::ApplicationWorld);
    }

private:
    WebView *view_;
    QPointF start_;
};

namespace {

const QString kScriptName = QStringLiteral("brevanto-native-bridge");
const QString kChannelObject = QStringLiteral("brevantoNative");

QString channelLibrary() {
    QFile file(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

bool isIdentifier(const QString &name) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_$][A-Za-z0-9_$]*$"));
    return re.match(name).hasMatch();
}

// Calls made before the channel is up wait in a queue and go out in order once it is.
const char *const kBridgeSetup = R"JS(
(function () {
  if (window.__brevantoBridge) return;
  var bridge = { native: null, pending: [] };
  bridge.send = function (name, args) {
    var text = JSON.stringify(Array.prototype.slice.call(args));
    if (bridge.native) bridge.native.invoke(name, text);
    else bridge.pending.push([name, text]);
  };
  bridge.define = function (name) {
    window[name] = function () { bridge.send(name, arguments); };
  };
  window.__brevantoBridge = bridge;
  if (typeof QWebChannel === 'undefined' || typeof qt === 'undefined') return;
  new QWebChannel(qt.webChannelTransport, function (channel) {
    bridge.native = channel.objects.brevantoNative;
    var queued = bridge.pending; bridge.pending = [];
    for (var i = 0; i < queued.length; ++i) bridge.native.invoke(queued[i][0], queued[i][1]);
  });
})();
)JS";

}  // namespace

WebView::WebView(QWidget *parent) : QWidget(parent) {
    view_ = new QWebEngineView(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);

    bridge_ = new WebBridge(this);
    channel_ = new QWebChannel(this);
    channel_->registerObject(kChannelObject, bridge_);
    view_->page()->setWebChannel(channel_, QWebEngineScript::MainWorld);
    view_->page()->setBackgroundColor(Qt::white);
    // No screen shows a page's icon, so none is fetched (a server without one logs a 404 for
    // every page otherwise).
    view_->page()->settings()->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
    view_->page()->settings()->setAttribute(QWebEngineSettings::TouchIconsEnabled, false);
    // The page's own bars are a desktop's, with arrows and a track that takes width from the
    // page; the indicator over the page follows its scrolling instead.
    view_->page()->settings()->setAttribute(QWebEngineSettings::ShowScrollBars, false);
    indicator_ = new QScrollBar(Qt::Vertical, this);
    indicator_->setObjectName(QStringLiteral("webScrollIndicator"));
    // It shows where the page is and takes no touch; the page scrolls under the finger.
    indicator_->setAttribute(Qt::WA_TransparentForMouseEvents);
    indicator_->setAttribute(Qt::WA_OpaquePaintEvent, false);
    indicator_->setFocusPolicy(Qt::NoFocus);
    indicator_->hide();
    connect(view_->page(), &QWebEnginePage::scrollPositionChanged, this, &WebView::followPageScroll);
    connect(view_->page(), &QWebEnginePage::contentsSizeChanged, this, &WebView::followPageScroll);
    new WebPageDragFollower(this);
    installBridgeScript();

    connect(view_, &QWebEngineView::loadStarted, this, [this] {
        loading_ = true;
        emit loadStarted();
    });
    connect(view_, &QWebEngineView::loadFinished, this, [this](bool ok) {
        loading_ = false;
        emit loadFinished(ok);
    });
}

void WebView::prepareWindow(QWidget *window) {
    // A hidden child of the kind a page's view puts into the window asks for that composition
    // from the start.
    auto *ready = new QQuickWidget(window);
    ready->setObjectName(QStringLiteral("webContentReadiness"));
    ready->setAttribute(Qt::WA_TransparentForMouseEvents);
    ready->hide();
}

WebView::~WebView() {
    // The page runs its pending script callbacks as it is destroyed with the view's children, when
    // this object is no longer a WebView: they must find it gone.
    *alive_ = false;
    disconnect(view_, nullptr, this, nullptr);
}

void WebView::loadUrl(const QUrl &url) {
    if (!WebAddress::isWeb(url)) {
        QMetaObject::invokeMethod(
            this, [this] { emit loadFinished(false); }, Qt::QueuedConnection);
        return;
    }
    view_->load(url);
}

void WebView::loadLocalPage(const QString &path) {
    view_->load(QUrl::fromLocalFile(path));
}

void WebView::loadHtml(const QString &html, const QUrl &baseUrl) {
    view_->setHtml(html, baseUrl);
}

void WebView::reload() {
    view_->reload();
}

void WebView::stop() {
    view_->stop();
}

QUrl WebView::url() const {
    return view_->url();
}

QString WebView::title() const {
    return view_->title();
}

void WebView::evaluateJavaScript(const QString &script, std::function<void(const QVariant &)> result) {
    if (!result) {
        view_->page()->runJavaScript(script, QWebEngineScript::MainWorld);
        return;
    }
    view_->page()->runJavaScript(script, QWebEngineScript::MainWorld,
                                 [alive = alive_, result = std::move(result)](const QVariant &value) {
                                     if (*alive)
                                         result(value);
                                 });
}

void WebView::registerFunction(const QString &name, NativeFunction function) {
    if (!isIdentifier(name))
        return;
    functions_.insert(name, std::move(function));
    installBridgeScript();
    evaluateJavaScript(QStringLiteral("window.__brevantoBridge && window.__brevantoBridge.define('%1');").arg(name));
}

void WebView::unregisterFunction(const QString &name) {
    if (functions_.remove(name) == 0)
        return;
    installBridgeScript();
    evaluateJavaScript(QStringLiteral("try { delete window['%1']; } catch (e) {}").arg(name));
}

void WebView::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    const int extent = indicator_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, indicator_);
    indicator_->setGeometry(width() - extent, 0, extent, height());
    followPageScroll();
}

void WebView::followPageScroll() {
    QWebEnginePage *page = view_->page();
    const double zoom = page->zoomFactor() > 0 ? page->zoomFactor() : 1.0;
    const int shown = qRound(view_->height() / zoom);
    const int maximum = qMax(0, qRound(page->contentsSize().height()) - shown);
    indicator_->setRange(0, maximum);
    indicator_->setPageStep(shown);
    indicator_->setValue(qRound(page->scrollPosition().y()));
    indicator_->setVisible(maximum > 0);
    indicator_->raise();
}

void WebView::setPageBackgroundColor(const QColor &color) {
    view_->page()->setBackgroundColor(color);
}

void WebView::setScrollBounces(bool) {
    // Desktop pages do not bounce; the setting is kept for the screens that switch it off.
}

QString WebView::functionDefinitions() const {
    QString script;
    for (const QString &name : functions_.keys())
        script += QStringLiteral("window.__brevantoBridge.define('%1');\n").arg(name);
    return script;
}

void WebView::installBridgeScript() {
    QWebEngineScriptCollection &scripts = view_->page()->scripts();
    for (const QWebEngineScript &old : scripts.find(kScriptName))
        scripts.remove(old);
    QWebEngineScript script;
    script.setName(kScriptName);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(false);
    script.setSourceCode(channelLibrary() + QString::fromUtf8(kBridgeSetup) + functionDefinitions());
    scripts.insert(script);
}

void WebView::callFromPage(const QString &name, const QString &argumentsJson) {
    const auto it = functions_.constFind(name);
    if (it == functions_.constEnd() || !*it)
        return;
    const QJsonDocument doc = QJsonDocument::fromJson(argumentsJson.toUtf8());
    // Copy first: the function may unregister itself or close the view.
    NativeFunction function = *it;
    function(doc.isArray() ? doc.array() : QJsonArray());
}

#include "WebView.moc"
