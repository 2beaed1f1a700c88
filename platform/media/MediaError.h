#pragma once

#include <QString>

// The outcome of a media operation: no error, or why it failed. "Unavailable" is kept apart from
// other failures because screens react to a missing device (no microphone, no camera, no speaker)
// differently from a broken file.
struct MediaError {
    enum class Kind {
        None,
        Unavailable,  // the device or facility does not exist on this machine
        Busy,         // another operation of the same kind is running
        BadInput,     // the input file is missing, damaged or of the wrong format
        Failed,       // writing, encoding or the device failed part-way
    };

    Kind kind = Kind::None;
    QString message;

    [[nodiscard]] bool ok() const { return kind == Kind::None; }
    [[nodiscard]] bool isUnavailable() const { return kind == Kind::Unavailable; }

    [[nodiscard]] static MediaError none() { return {}; }
    [[nodiscard]] static MediaError unavailable(const QString &why) { return {Kind::Unavailable, why}; }
    [[nodiscard]] static MediaError busy(const QString &why) { return {Kind::Busy, why}; }
    [[nodiscard]] static MediaError badInput(const QString &why) { return {Kind::BadInput, why}; }
    [[nodiscard]] static MediaError failed(const QString &why) { return {Kind::Failed, why}; }
};
