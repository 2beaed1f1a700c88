// The one rule by which a teaching-resource file opens when tapped (document page, photo browser,
// video player, resource detail or the unsupported notice), for courseware, homework files (in
// both modes) and public resources, with the addresses it builds: the document preview address
// and the player's rewritten, escaped address. Records come from the server's JSON.
//
// Input: a JSON object; each record kind is filled from it.
#include "FuzzApp.h"
#include "FuzzBytes.h"

#include "schedule/resources/QX_RunHomeworkFileEntity.h"
#include "schedule/resources/QX_RunResFileOpener.h"
#include "schedule/resources/QX_RunResourcesEntity.h"
#include "schedule/resources/QX_RunSelectShareResEntity.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace {

void openRuleUse(const QX_RunResFileOpener::Plan &plan) {
    (void)QX_RunResFileOpener::documentPreviewUrl(plan.address);
    (void)QUrl(plan.address).isValid();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    FuzzApp::start();
    FuzzApp::beginInput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QJsonObject reply = QJsonDocument::fromJson(fuzzBytes(data, size)).object();
    using Opener = QX_RunResFileOpener;
    const QX_RunResourcesEntity courseware = QX_RunResourcesEntity::fromReply(reply);
    openRuleUse(Opener::coursewarePlan(courseware));
    const QX_RunHomeworkFileEntity homework = QX_RunHomeworkFileEntity::fromReply(reply);
    for (const bool publishMode : {false, true}) {
        openRuleUse(Opener::homeworkFilePlan(homework, publishMode, QStringLiteral("http://files.example/common/")));
    }
    openRuleUse(Opener::shareResourcePlan(QX_RunSelectShareResEntity::fromReply(reply)));
    for (const QString &address : {courseware.filePath, homework.filePath}) {
        (void)Opener::playerUrl(address, QStringLiteral("lomira-resources"), QStringLiteral("lomira-resources"));
        (void)Opener::documentPreviewUrl(address);
    }
    return 0;
}
