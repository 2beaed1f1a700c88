#pragma once

#include <QString>

class AlertController;
class ViewController;

// The short word a form gives when a field is missing: an alert with a title only (no message,
// no buttons) that goes away by itself one second later, on the main queue.
class QX_TitleAlert final {
public:
    static constexpr int kShowMs = 1000;

    // Presented by `presenter` (over the key window's top screen when it is null). Returns the
    // alert, dismissed after kShowMs; null when there was no window to present it in.
    static AlertController *showTitle(const QString &title, ViewController *presenter = nullptr);

    QX_TitleAlert() = delete;
};
