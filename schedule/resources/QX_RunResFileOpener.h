#pragma once

#include "schedule/resources/QX_RunHomeworkFileEntity.h"
#include "schedule/resources/QX_RunResourcesEntity.h"
#include "schedule/resources/QX_RunSelectShareResEntity.h"

#include <QMetaType>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

class DocumentInteractionController;
class DocumentInteractionControllerDelegate;
class QPoint;
class QX_BaseViewController;

// How a teaching-resource file opens when it is tapped, by the kind its name gives (document,
// image, video, anything else): the one rule of the event detail screen (courseware), the
// homework screen (homework files) and the public-resource selection (public resources). The
// variants differ in which video address piece is rewritten, in whether a video plays at once or
// opens the resource detail screen, in the text shown for an unsupported kind and in whether the
// opening is written to the usage log.
class QX_RunResFileOpener final {
public:
    enum class Variant { Courseware, HomeworkFile, ShareResource };
    enum class Action { DocumentPage, PhotoBrowser, VideoPlayer, ResourceDetail, Unsupported };

    // What one tap does, worked out before anything is shown.
    struct Plan {
        Action action = Action::Unsupported;
        QString title;               // the document page's title, the detail screen's title
        QString address;             // the page, picture or player address (the player's escaped)
        QString notice;              // the unsupported text
        std::optional<QString> logFileId;  // written to the usage log with type "1" when set
        // The resource detail screen's settings.
        QString resourcesId;
        int resourceType = 0;
        bool isRequest = false;
    };

    // Called with the file id before the page, browser, player or detail screen is shown; the
    // caller sends the usage log entry (type "1") and reacts to its answer.
    using LogUsage = std::function<void(const QString &fileId)>;

    QX_RunResFileOpener() = delete;

    // The three openers: each works out the plan and carries it out on `screen`.
    static void openCourseware(QX_BaseViewController *screen, const QX_RunResourcesEntity &file,
                               const LogUsage &logUsage = {});
    // `publishMode`: the homework screen shows its upload form; a picture path without "http:"
    // is then a freshly uploaded one, found under the common file module.
    static void openHomeworkFile(QX_BaseViewController *screen, const QX_RunHomeworkFileEntity &file,
                                 bool publishMode, const LogUsage &logUsage = {});
    static void openShareResource(QX_BaseViewController *screen, const QX_RunSelectShareResEntity &resource);

    // A downloaded copy handed to other applications: a picture (".jpg"/".png" in the path) in
    // the preview, anything else through the open-in menu drawn from `menuOrigin` across the
    // screen, titled with `displayName` (the copy's own name is a hash). The screen keeps the
    // controller while it is shown.
    [[nodiscard]] static DocumentInteractionController *handOnDownloadedFile(
        const QString &path, const QString &displayName, QX_BaseViewController *screen,
        DocumentInteractionControllerDelegate *delegate, const QPoint &menuOrigin);

    // The plans, for `commonBase` = the common file module's base URL.
    [[nodiscard]] static Plan coursewarePlan(const QX_RunResourcesEntity &file);
    [[nodiscard]] static Plan homeworkFilePlan(const QX_RunHomeworkFileEntity &file, bool publishMode,
                                               const QString &commonBase);
    [[nodiscard]] static Plan shareResourcePlan(const QX_RunSelectShareResEntity &resource);

    // The online document preview of a file at `fileAddress`: the configured preview root with
    // "i" = the configured customer number and "furl" = the address, each encoded as a query
    // value. Empty (nothing opens) when no usable http(s) root is configured.
    [[nodiscard]] static QString documentPreviewUrl(const QString &fileAddress);
    // The address the player gets: every `from` replaced by "lomira-video" when the address holds
    // `replaceWhen`, every "upload/" removed, the result percent-escaped as UTF-8. Empty (the player
    // then says it cannot play) unless that is an http(s) address: a server's address is never
    // played as a local file.
    [[nodiscard]] static QUrl playerUrl(const QString &address, const QString &replaceWhen, const QString &from);

    // Shows the plan on `screen` (the detail screen with `shareResource` as its record when given).
    static void perform(QX_BaseViewController *screen, const Plan &plan, const LogUsage &logUsage,
                        const std::optional<QX_RunSelectShareResEntity> &shareResource = std::nullopt);

    static const QString kUnsupportedText;       // "此格式暂不支持在线预览"
    static const QString kShareUnsupportedText;  // "此格式暂不支持在线预览！"
    // A document tapped while no usable preview service is configured.
    static const QString kNoPreviewServiceText;
    static const QString kDetailRoute;           // "QX_RunResourcesDetailController"
};

// A public resource handed to the resource detail screen as the property "shareResource".
Q_DECLARE_METATYPE(QX_RunSelectShareResEntity)
