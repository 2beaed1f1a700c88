/*
 * Decides how a tapped file opens and then opens it, in two separate steps. A plan method derives
 * the file's kind from its name and fills a Plan with action, address, title and, where the use is
 * to be logged, an id, without touching the screen. perform then takes the plan, answers with a
 * notice if nothing can open, reports the use and shows the matching screen. Courseware, homework
 * files and shared resources differ only in their plans, so a change in perform affects all three.
 * Files that are already downloaded bypass the plans and go to the system's document controller.
 */
#include "schedule/resources/QX_RunResFileOpener.h"

#include "core/QX_AppRouteTable.h"
#include "core/QX_BaseViewController.h"
#include "core/ScrollDetailViewController.h"
#include "core/net/QX_UrlQuery.h"
#include "platform/foundation/DeploymentConfig.h"
#include "platform/foundation/TextNumber.h"
#include "platform/media/VideoPlayerView.h"
#include "platform/net/WebAddress.h"
#include "platform/share/DocumentInteractionController.h"
#include "schedule/resources/QX_RunResourcesServer.h"
#include "uikit/LTPhotoBrowser.h"
#include "uikit/TextDirection.h"

#include <QPoint>
#include <QRect>
#include <QVariant>

const QString QX_RunResFileOpener::kUnsupportedText = QStringLiteral("此格式暂不支持在线预览");
const QString QX_RunResFileOpener::kShareUnsupportedText = QStringLiteral("此格式暂不支持在线预览！");
const QString QX_RunResFileOpener::kNoPreviewServiceText = QStringLiteral("未配置文档预览服务，无法预览该文档");
const QString QX_RunResFileOpener::kDetailRoute = QStringLiteral("QX_RunResourcesDetailController");

namespace {

const QString kResOpenMobile = QStringLiteral("lomira-mobile");
const QString kResOpenMobile2 = QStringLiteral("lomira-mobile2");
const QString kResOpenVideo = QStringLiteral("lomira-video");
const QString kResOpenUpload = QStringLiteral("upload/");
const QString kResOpenDefaultTitle = QStringLiteral("资源");

// A kind without a case here becomes Unsupported, so a new kind shows the notice until it is given
// an action.
QX_RunResFileOpener::Action resOpenActionOfKind(int kind) {
    switch (kind) {
    case QX_RunResourcesServer::kResTypeDocument: return QX_RunResFileOpener::Action::DocumentPage;
    case QX_RunResourcesServer::kResTypeImage: return QX_RunResFileOpener::Action::PhotoBrowser;
    case QX_RunResourcesServer::kResTypeVideo: return QX_RunResFileOpener::Action::VideoPlayer;
    default: return QX_RunResFileOpener::Action::Unsupported;
    }
}

}  // namespace

// ---- the rule -----------------------------------------------------------------------------------

QString QX_RunResFileOpener::documentPreviewUrl(const QString &fileAddress) {
    // An empty result means that no usable service is configured; perform turns it into a notice
    // instead of opening a blank page.
    const QString root = DeploymentConfig::value(DeploymentConfig::kPreviewHost).trimmed();
    const QUrl rootUrl(root, QUrl::StrictMode);
    const QString scheme = rootUrl.scheme().toLower();
    // "?i=" is appended directly to the root, so a root that already has a query or fragment would
    // give a broken address and is refused, as is one without a host or with a scheme other than
    // http and https.
    if (!rootUrl.isValid() || rootUrl.host().isEmpty() ||
        (scheme != QLatin1String("https") && scheme != QLatin1String("http")) || rootUrl.hasQuery() ||
        rootUrl.hasFragment()) {
        return {};
    }
    // The file address is a value of the query, not a part of it: a "&" or "#" in it stays in "furl".
    const QString customer = DeploymentConfig::value(DeploymentConfig::kPreviewCustomer).trimmed();
    // With customer "7" and file address "a&b.doc" the text added to the root is
    // "?i=7&furl=a%26b.doc".
    return root + QStringLiteral("?i=") + QX_UrlQuery::encodeComponent(customer) + QStringLiteral("&furl=") +
           QX_UrlQuery::encodeComponent(fileAddress);
}

// Swaps the storage name and drops the "upload/" part. With `from` as "lomira-mobile2", a path
// "lomira-mobile2/upload/a.mp4" becomes "lomira-video/a.mp4". An address that the web check turns
// down comes back as an empty QUrl, and so as an empty address in the plan.
QUrl QX_RunResFileOpener::playerUrl(const QString &address, const QString &replaceWhen, const QString &from) {
    QString rewritten = address;
    if (rewritten.contains(replaceWhen)) {
        rewritten.replace(from, kResOpenVideo);
    }
    if (rewritten.contains(kResOpenUpload)) {
        rewritten.remove(kResOpenUpload);
    }
    const QUrl url = ScrollDetailViewController::escapedUrl(rewritten);
    return WebAddress::isWeb(url) ? url : QUrl();
}

// The kind comes from the file name, not from the path, so the name has to keep its extension.
QX_RunResFileOpener::Plan QX_RunResFileOpener::coursewarePlan(const QX_RunResourcesEntity &file) {
    Plan plan;
    plan.title = file.fileName;
    plan.action = resOpenActionOfKind(QX_RunResourcesServer::getResTypeWithFileName(file.fileName));
    switch (plan.action) {
    case Action::DocumentPage: plan.address = documentPreviewUrl(file.downloadPath); break;
    case Action::PhotoBrowser: plan.address = file.downloadPath; break;
    case Action::VideoPlayer:
        // A video with a source id of 1 or more opens on the detail screen, the others in the
        // player: "0" plays downloadPath, "57" opens resource 57.
        if (TextNumber::integerValue(file.sourseFileId) < 1) {
            plan.address = playerUrl(file.downloadPath, kResOpenMobile, kResOpenMobile2).toString(QUrl::FullyEncoded);
        } else {
            // Replaces the player chosen by kind; the log check below still sees a supported
            // action, so this use is logged too.
            plan.action = Action::ResourceDetail;
            plan.title = file.fileName.isEmpty() ? kResOpenDefaultTitle : file.fileName;
            plan.resourcesId = file.sourseFileId;
            plan.resourceType = 0;
            plan.isRequest = true;
        }
        break;
    default: plan.notice = kUnsupportedText; break;
    }
    // Unsupported files keep logFileId unset: a tap that opens nothing is not a use.
    if (plan.action != Action::Unsupported) {
        plan.logFileId = QX_RunResourcesServer::logFileIdOfCourseware(file);
    }
    return plan;
}

QX_RunResFileOpener::Plan QX_RunResFileOpener::homeworkFilePlan(const QX_RunHomeworkFileEntity &file,
                                                                bool publishMode, const QString &commonBase) {
    Plan plan;
    plan.title = file.fileName;
    plan.action = resOpenActionOfKind(QX_RunResourcesServer::getResTypeWithFileName(file.fileName));
    switch (plan.action) {
    case Action::DocumentPage: plan.address = documentPreviewUrl(file.filePath); break;
    case Action::PhotoBrowser:
        // In publish mode a photo's path can be relative to the upload folder: "hw/a.jpg" becomes
        // commonBase followed by "upload/hw/a.jpg". The parts are joined without a separator, so
        // commonBase has to end in its own slash. In view mode the path is used as it stands.
        plan.address = publishMode && !file.filePath.contains(QLatin1String("http:"))
                           ? commonBase + kResOpenUpload + file.filePath
                           : file.filePath;
        break;
    case Action::VideoPlayer:
        plan.address = playerUrl(file.filePath, kResOpenMobile, kResOpenMobile).toString(QUrl::FullyEncoded);
        break;
    default: plan.notice = kUnsupportedText; break;
    }
    if (plan.action != Action::Unsupported) {
        plan.logFileId = file.fileId.trimmed();
    }
    return plan;
}

// Leaves logFileId unset, so opening a shared resource is not logged from here.
QX_RunResFileOpener::Plan QX_RunResFileOpener::shareResourcePlan(const QX_RunSelectShareResEntity &resource) {
    Plan plan;
    plan.title = resource.fileName;
    plan.action = resOpenActionOfKind(QX_RunResourcesServer::getResTypeWithFileName(resource.fileName));
    switch (plan.action) {
    case Action::DocumentPage: plan.address = documentPreviewUrl(resource.filePath); break;
    case Action::PhotoBrowser: plan.address = resource.filePath; break;
    case Action::VideoPlayer:
        // Never the player from here: the detail screen shows the resource and plays it.
        plan.action = Action::ResourceDetail;
        // The detail screen gets the id here, and perform adds the whole entity to it.
        plan.resourcesId = resource.resourceId;
        plan.resourceType = 2;
        plan.isRequest = false;
        break;
    default: plan.notice = kShareUnsupportedText; break;
    }
    return plan;
}

// ---- carrying it out ----------------------------------------------------------------------------

void QX_RunResFileOpener::openCourseware(QX_BaseViewController *screen, const QX_RunResourcesEntity &file,
                                         const LogUsage &logUsage) {
    perform(screen, coursewarePlan(file), logUsage);
}

void QX_RunResFileOpener::openHomeworkFile(QX_BaseViewController *screen, const QX_RunHomeworkFileEntity &file,
                                           bool publishMode, const LogUsage &logUsage) {
    // The arguments are evaluated before perform checks for a null screen, hence the check here as
    // well.
    perform(screen, homeworkFilePlan(file, publishMode, screen ? screen->ipCommonAddress : QString()), logUsage);
}

void QX_RunResFileOpener::openShareResource(QX_BaseViewController *screen,
                                            const QX_RunSelectShareResEntity &resource) {
    perform(screen, shareResourcePlan(resource), {}, resource);
}

void QX_RunResFileOpener::perform(QX_BaseViewController *screen, const Plan &plan, const LogUsage &logUsage,
                                  const std::optional<QX_RunSelectShareResEntity> &shareResource) {
    if (!screen) {
        return;
    }
    // Both notices return before the log step, so a tap that ends in one is not counted as a use.
    if (plan.action == Action::Unsupported) {
        screen->showNoticeView(plan.notice);
        return;
    }
    if (plan.action == Action::DocumentPage && plan.address.isEmpty()) {
        // No usable preview service is configured: the tap must not look ignored.
        screen->showNoticeView(kNoPreviewServiceText);
        return;
    }
    // Either part may be missing: a shared resource has neither an id nor a callback.
    if (plan.logFileId && logUsage) {
        logUsage(*plan.logFileId);
    }
    switch (plan.action) {
    case Action::DocumentPage: {
        auto *page = new ScrollDetailViewController;
        page->setWebViewtitle(TextDirection::isolatedFileName(plan.title));
        page->setWebViewUrl(plan.address);
        screen->pushController(page);
        break;
    }
    case Action::PhotoBrowser: {
        auto *browser = new LTPhotoBrowser;
        // The browser gets this one photo as its whole set, so index 0 is the only valid one.
        browser->setImages({plan.address});
        browser->setCurrentImageIndex(0);
        browser->show();
        break;
    }
    case Action::VideoPlayer:
        // The plans write this address fully encoded, the form that StrictMode accepts; tolerant
        // parsing might alter characters on its own.
        screen->presentViewController(new VideoPlayerView(QUrl(plan.address, QUrl::StrictMode)), true);
        break;
    case Action::ResourceDetail: {
        // The route takes its parameters as text, so the type 2 travels as "2" and the flag as "1"
        // or "0".
        QX_BaseViewController *detail = QX_AppRouteTable::screenForRoute(
            kDetailRoute, QVariantMap{{QStringLiteral("resTitle"), plan.title},
                                      {QStringLiteral("resourcesId"), plan.resourcesId},
                                      {QStringLiteral("resourceType"), QString::number(plan.resourceType)},
                                      {QStringLiteral("isRequest"), plan.isRequest ? QStringLiteral("1")
                                                                                   : QStringLiteral("0")}});
        // Without a screen for the route nothing is pushed, and the current screen stays.
        if (!detail) {
            return;
        }
        if (shareResource) {
            // Set before the push, so the detail screen has the entity by the time it appears. It
            // has to read the property under this exact name and type.
            detail->setProperty("shareResource", QVariant::fromValue(*shareResource));
        }
        screen->pushController(detail);
        break;
    }
    // Already answered with a notice above.
    case Action::Unsupported: break;
    }
}

DocumentInteractionController *QX_RunResFileOpener::handOnDownloadedFile(const QString &path,
                                                                         const QString &displayName,
                                                                         QX_BaseViewController *screen,
                                                                         DocumentInteractionControllerDelegate *delegate,
                                                                         const QPoint &menuOrigin) {
    auto *controller = DocumentInteractionController::interactionControllerWithURL(QUrl::fromLocalFile(path), screen);
    // Set before anything is presented, because the preview asks the delegate which screen to
    // appear from.
    controller->setDelegate(delegate);
    controller->setName(TextDirection::isolatedFileName(displayName));
    // The local path decides, not the display name: a copy stored as "a.jpg" is previewed
    // directly, "a.pdf" gets the options menu.
    if (!path.contains(QLatin1String(".jpg")) && !path.contains(QLatin1String(".png"))) {
        controller->presentOptionsMenuFromRect(QRect(menuOrigin, QSize(1500, 40)), screen->view(), true);
    } else {
        controller->presentPreviewAnimated(true);
    }
    // Returned so that the caller can keep track of the controller while its menu or preview is
    // open.
    return controller;
}
