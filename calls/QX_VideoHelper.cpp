/*
 * Asks Camera for the authorization status on every check and keeps nothing between calls, so no
 * earlier answer of its own is reused.
 */
#include "calls/QX_VideoHelper.h"

#include "platform/media/Camera.h"
#include "platform/ui/AlertController.h"

QX_VideoHelper &QX_VideoHelper::defaulteVideoHelper() {
    static QX_VideoHelper helper;
    return helper;
}

bool QX_VideoHelper::ifOpenVideo() {
    const Camera::Authorization status = Camera::videoAuthorizationStatus();
    // Tested by exclusion: a status other than these two passes without an alert.
    if (status != Camera::Authorization::Restricted && status != Camera::Authorization::Denied) {
        return true;
    }
    auto *alert = AlertController::alertControllerWithTitle(QStringLiteral("没有摄像头"), QStringLiteral("不支持相机功能"));
    alert->addAction(QStringLiteral("确定"), AlertController::ActionStyle::Default);
    alert->presentOnKeyWindow();
    return false;
}
