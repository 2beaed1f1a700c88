#include "launcher/QX_VellicordController.h"

#include "chat/QX_EMChatMessageController.h"
#include "core/AppDelegate.h"
#include "core/net/QX_NetworkHandle.h"
#include "core/net/QX_UrlQuery.h"
#include "core/refdb/QX_SqliteManager.h"
#include "im/QX_ContactRoad.h"
#include "launcher/QX_DirectWebViewController.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/NavigationController.h"
#include "platform/web/WebView.h"
#include "uikit/QX_KitScreen.h"

#include <QIcon>
#include <QJsonDocument>
#include <QPushButton>
#include <QUrl>

#include <cmath>
#include <limits>

namespace {
const QString kUserInfoFunction = QStringLiteral("userInfoFromNative");
const QString kCall = QStringLiteral("call");
const QString kOpenPage = QStringLiteral("openPage");

QString collegeJsonLine(const QJsonObject &object) {
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented)).remove(QLatin1Char('\n'));
}

// A JSON number or decimal text as an integer; nothing for anything else.
std::optional<int> collegeInteger(const QJsonValue &value) {
    if (value.isDouble()) {
        const double d = value.toDouble();
        // Only a whole number an int holds (casting any other double is undefined).
        if (d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max() && d == std::trunc(d)) {
            return static_cast<int>(d);
        }
        return std::nullopt;
    }
    if (value.isString() && QX_UrlQuery::isDecimalId(value.toString())) {
        bool ok = false;
        const int n = value.toString().toInt(&ok);
        return ok ? std::optional<int>(n) : std::nullopt;
    }
    return std::nullopt;
}

QString collegeText(const QJsonValue &value) {
    if (value.isString()) {
        return value.toString();
    }
    if (value.isDouble()) {
        return QString::number(static_cast<qint64>(value.toDouble()));
    }
    return {};
}
}  // namespace

QX_VellicordController::QX_VellicordController(QWidget *parent) : QX_BaseViewController(parent) {
    setHidesBottomBarWhenPushed(true);
}

QX_VellicordController::~QX_VellicordController() = default;

void QX_VellicordController::viewDidLoad() {
    QX_BaseViewController::viewDidLoad();
    checkNetworkStatus();
}

void QX_VellicordController::viewWillAppear(bool animated) {
    QX_BaseViewController::viewWillAppear(animated);
    if (NavigationController *nav = navigationController()) {
        nav->setInteractivePopGestureEnabled(false);
    }
}

void QX_VellicordController::viewWillDisappear(bool animated) {
    QX_BaseViewController::viewWillDisappear(animated);
    if (NavigationController *nav = navigationController()) {
        nav->setInteractivePopGestureEnabled(true);
    }
}

void QX_VellicordController::layoutSubviews() {
    const QSize screen = screenSize();
    auto *strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("statusStrip"));
    strip->setGeometry(0, 0, screen.width(), 20);
    strip->setStyleSheet(QStringLiteral("background:#29bedf;"));
    strip->show();

    vellicordWebView_ = new WebView(this);
    vellicordWebView_->setGeometry(0, 20, screen.width(), screen.height() - 20);
    vellicordWebView_->setScrollBounces(false);
    connect(vellicordWebView_, &WebView::loadFinished, this, [this](bool ok) {
        if (!ok) {
            showBackBar();
        }
        webViewDidFinishLoad();
    });
    vellicordWebView_->show();

    naviView_ = new QWidget(this);
    naviView_->setObjectName(QStringLiteral("naviView"));
    naviView_->setGeometry(0, 20, screen.width(), 44);
    naviView_->setStyleSheet(QStringLiteral("background:#29bedf;"));
    auto *backBtn = new QPushButton(naviView_);
    backBtn->setObjectName(QStringLiteral("backBtn"));
    backBtn->setGeometry(0, 0, 44, 44);
    backBtn->setFlat(true);
    backBtn->setIcon(QIcon(QX_KitScreen::imageNamed(QStringLiteral("navi_back"))));
    connect(backBtn, &QPushButton::clicked, this, [this] { backClick(); });
    naviView_->hide();
    naviView_->raise();

    AppDelegate *session = AppDelegate::shared();
    const QString city = session ? session->locModel.cityStr.trimmed() : QString();
    // Without a located city there is no code either: a blank name would match every area.
    QString cityCode;
    if (!city.isEmpty()) {
        QX_SqliteManager *reader = QX_SqliteManager::shareSqliteManager();
        reader->createDataBase();
        cityCode = reader->selectAreaCodeWithAreaName(city);
    }
    jsonDic_ = userInfoJson(session ? session->idUser : QString(), cityCode, city);

    vellicordWebView_->loadUrl(QUrl(ipVellicordAddress + QStringLiteral("index.html")));
}

QString QX_VellicordController::userInfoJson(const QString &userId, const QString &cityCode, const QString &cityName) {
    return collegeJsonLine(QJsonObject{{QStringLiteral("userId"), userId},
                               {QStringLiteral("cityCode"), cityCode.isNull() ? QString(QLatin1String("")) : cityCode},
                               {QStringLiteral("cityName"), cityName},
                               {QStringLiteral("treadCode"), QString(QLatin1String(""))},
                               {QStringLiteral("treadName"), QString(QLatin1String(""))},
                               {QStringLiteral("platform"), QStringLiteral("2")}});
}

bool QX_VellicordController::isCollegePage(const QUrl &url, const QString &base) {
    const QUrl college(base);
    // The modules share one server: the college's pages are those below its module's path.
    QString path = college.path();
    if (!path.endsWith(QLatin1Char('/'))) {
        path += QLatin1Char('/');
    }
    return college.isValid() && !college.host().isEmpty() && url.scheme() == college.scheme() &&
           url.host() == college.host() && url.port(-1) == college.port(-1) && url.path().startsWith(path);
}

void QX_VellicordController::checkNetworkStatus() {
    QPointer<QX_VellicordController> self(this);
    QX_NetworkHandle::netWorkStatus([self](int status) {
        if (self && status == 0) {
            self->showBackBar();
        }
    });
}

// Shown once the network drops or a page fails to load (the browser's error page has no way out
// of its own), and kept: only the college page's own "call" or this bar leaves the host.
void QX_VellicordController::showBackBar() {
    if (naviView_) {
        naviView_->show();
        naviView_->raise();
    }
}

void QX_VellicordController::webViewDidFinishLoad() {
    // A registered function reaches every later page of the view: a foreign page gets neither the
    // user's data nor the functions.
    if (!isCollegePage(vellicordWebView_->url(), ipVellicordAddress)) {
        vellicordWebView_->unregisterFunction(kCall);
        vellicordWebView_->unregisterFunction(kOpenPage);
        return;
    }
    vellicordWebView_->evaluateJavaScript(QX_DirectWebViewController::scriptCallWithText(kUserInfoFunction, jsonDic_));
    QPointer<QX_VellicordController> self(this);
    vellicordWebView_->registerFunction(kCall, [self](const QJsonArray &) {
        if (self && isCollegePage(self->vellicordWebView_->url(), self->ipVellicordAddress)) {
            Dispatch::async([self] {
                if (self && self->navigationController()) {
                    self->navigationController()->popViewController(true);
                }
            }, self);
        }
    });
    vellicordWebView_->registerFunction(kOpenPage, [self](const QJsonArray &arguments) {
        if (self && isCollegePage(self->vellicordWebView_->url(), self->ipVellicordAddress) && !arguments.isEmpty()) {
            self->openPage(arguments.at(0).toString());
        }
    });
}

std::optional<QX_VellicordController::OpenPage> QX_VellicordController::parseOpenPage(const QString &argument) {
    const QJsonDocument document = QJsonDocument::fromJson(argument.toUtf8());
    if (!document.isObject()) {
        return std::nullopt;
    }
    const QJsonObject object = document.object();
    const std::optional<int> type = collegeInteger(object.value(QStringLiteral("type")));
    if (!type || *type < 1 || *type > 3) {
        return std::nullopt;
    }
    OpenPage page;
    page.type = *type;
    page.realName = collegeText(object.value(QStringLiteral("realName")));
    if (page.type == 3) {
        page.guideId = collegeText(object.value(QStringLiteral("guideId")));
        if (!QX_UrlQuery::isDecimalId(page.guideId)) {
            return std::nullopt;
        }
    }
    if (page.type == 1) {
        const std::optional<int> chatType = collegeInteger(object.value(QStringLiteral("chatType")));
        if (!chatType || (*chatType != 1 && *chatType != 2)) {
            return std::nullopt;
        }
        page.chatType = *chatType;
        page.accountId = collegeText(object.value(QStringLiteral("accountId")));
        if (!QX_UrlQuery::isDecimalId(page.accountId)) {
            return std::nullopt;
        }
        if (page.chatType != 1) {
            page.circleId = collegeText(object.value(QStringLiteral("circleId")));
            page.easemobGroupId = collegeText(object.value(QStringLiteral("easemobGroupId")));
            if (!QX_UrlQuery::isDecimalId(page.circleId) || !QX_UrlQuery::isDecimalId(page.easemobGroupId)) {
                return std::nullopt;
            }
        }
    }
    return page;
}

void QX_VellicordController::openPage(const QString &argument) {
    const std::optional<OpenPage> page = parseOpenPage(argument);
    if (!page) {
        return;
    }
    const QString me = AppDelegate::shared() ? AppDelegate::shared()->idUser : QString();
    if (page->type == 3 || page->type == 2) {
        auto *editor = new QX_FindJobEditMyResumeController;
        editor->setDelegate(this);
        editor->editType = page->type == 3 ? QX_FindJobEditMyResumeController::kTutorGuidance
                                           : QX_FindJobEditMyResumeController::kTutorResume;
        editor->setGuideId(page->guideId);
        pushController(editor);
        return;
    }
    if (page->chatType == 1) {
        startLoading();
        QPointer<QX_VellicordController> self(this);
        const auto stop = [self] {
            if (self) {
                self->stopLoading();
            }
        };
        const bool started = QX_ContactRoad::openChat(this, ipChatAddress, me, page->accountId, std::nullopt, stop,
                                                      [self, stop] {
                                                          stop();
                                                          if (self) {
                                                              self->showNoticeView(QStringLiteral("数据请求失败！"));
                                                          }
                                                      });
        if (!started) {
            stop();
        }
        return;
    }
    auto *chat = new QX_EMChatMessageController(1, page->realName);
    chat->groupId = page->circleId;
    chat->IMGroupId = page->easemobGroupId;
    chat->chatOtherPart = true;
    chat->groupViewType = page->accountId == me ? 2 : 3;
    pushController(chat);
}

void QX_VellicordController::isFreshData(const QString &value) {
    if (!isCollegePage(vellicordWebView_->url(), ipVellicordAddress)) {
        return;
    }
    vellicordWebView_->evaluateJavaScript(QX_DirectWebViewController::scriptCallWithText(
        QStringLiteral("isFreshData"), collegeJsonLine(QJsonObject{{QStringLiteral("isfresh"), value}})));
}

void QX_VellicordController::tearcherApplySuccess() { isFreshData(QStringLiteral("1")); }

void QX_VellicordController::studentApplySuccess() { isFreshData(QStringLiteral("2")); }
