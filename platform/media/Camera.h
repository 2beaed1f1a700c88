#pragma once

#include "platform/foundation/PrivacyAccess.h"
#include "platform/media/MediaImage.h"

#include <functional>
#include <optional>

class QWidget;

// The phone's camera. This machine has none: the camera reports itself unavailable unless a source
// stands in for it (tests set one that returns a shot, or std::nullopt for a cancel).
class Camera final {
public:
    using Source = std::function<std::optional<MediaImage>()>;
    using Shot = std::function<void(const MediaImage &image)>;
    using Cancelled = std::function<void()>;
    // The user's answer about using the camera for video (the privacy answers of the container).
    using Authorization = PrivacyAccess::Status;

    static void setSource(Source source);
    [[nodiscard]] static bool isSourceAvailable();

    // Takes one picture over `parent`; later, on the main thread, exactly one of `shot` or
    // `cancelled` runs. Without a camera this is a cancel.
    static void takePicture(QWidget *parent, Shot shot, Cancelled cancelled);

    // NotDetermined until an answer is stored (PrivacyAccess::kCamera; a desktop has no prompt).
    [[nodiscard]] static Authorization videoAuthorizationStatus();
};
