#pragma once

// The camera check before a video call.
class QX_VideoHelper final {
public:
    [[nodiscard]] static QX_VideoHelper &defaulteVideoHelper();

    // False when the user refused the camera (denied or restricted), and then the alert
    // "没有摄像头" / "不支持相机功能" is shown; not asked yet and allowed both pass.
    bool ifOpenVideo();

private:
    QX_VideoHelper() = default;
};
