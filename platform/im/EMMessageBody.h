#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>
#include <variant>

// Body kinds; the numbers are stable (other code switches on them and they are stored).
enum EMMessageBodyType {
    EMMessageBodyTypeText = 1,
    EMMessageBodyTypeImage = 2,
    EMMessageBodyTypeVideo = 3,
    EMMessageBodyTypeLocation = 4,
    EMMessageBodyTypeVoice = 5,
    EMMessageBodyTypeFile = 6,
    EMMessageBodyTypeCmd = 7,
};

enum EMDownloadStatus {
    EMDownloadStatusDownloading = 0,
    EMDownloadStatusSucceed = 1,
    EMDownloadStatusFailed = 2,
    EMDownloadStatusPending = 3,
};

struct EMTextMessageBody {
    // The longest text this app sends (UTF-16 units, as QString counts): Prosody's stanza limit
    // (256 KiB) carries it even at three UTF-8 bytes a unit, so a send never fails at the server
    // for its length; a sender refuses anything longer. A received text is shown whole whatever
    // its length.
    static constexpr int kMaxLength = 64 * 1024;

    QString text;

    [[nodiscard]] static EMTextMessageBody initWithText(const QString &text) { return {text}; }
};

// Common part of every body that carries a file. remotePath is the service's address of the
// stored copy ("im-store://<id>"); localPath is empty until the file is on this device.
struct EMFileMessageBody {
    QString displayName;
    QString localPath;
    QString remotePath;
    qint64 fileLength = 0;
    EMDownloadStatus downloadStatus = EMDownloadStatusPending;

    // The length is read from the file when it exists.
    [[nodiscard]] static EMFileMessageBody initWithLocalPath(const QString &localPath,
                                                             const QString &displayName);
};

struct EMImageMessageBody : EMFileMessageBody {
    QSize size;  // pixels; empty when the picture could not be read
    QString thumbnailLocalPath;
    QString thumbnailRemotePath;
    EMDownloadStatus thumbnailDownloadStatus = EMDownloadStatusPending;

    // Writes both data blocks to files of the client's outbox and reads the picture size.
    [[nodiscard]] static EMImageMessageBody initWithData(const QByteArray &data,
                                                         const QByteArray &thumbnailData);
    [[nodiscard]] static EMImageMessageBody initWithLocalPath(const QString &localPath,
                                                              const QString &displayName);
};

struct EMVoiceMessageBody : EMFileMessageBody {
    int duration = 0;  // seconds

    [[nodiscard]] static EMVoiceMessageBody initWithLocalPath(const QString &localPath,
                                                              const QString &displayName);
};

struct EMVideoMessageBody : EMFileMessageBody {
    int duration = 0;  // seconds
    QString thumbnailLocalPath;
    QString thumbnailRemotePath;
    EMDownloadStatus thumbnailDownloadStatus = EMDownloadStatusPending;

    [[nodiscard]] static EMVideoMessageBody initWithLocalPath(const QString &localPath,
                                                              const QString &displayName);
};

struct EMLocationMessageBody {
    double latitude = 0;
    double longitude = 0;
    QString address;

    [[nodiscard]] static EMLocationMessageBody initWithLatitude(double latitude, double longitude,
                                                                const QString &address) {
        return {latitude, longitude, address};
    }
};

struct EMCmdMessageBody {
    QString action;

    [[nodiscard]] static EMCmdMessageBody initWithAction(const QString &action) { return {action}; }
};

// One body per message. The alternative's index + 1 is its EMMessageBodyType: keep the order.
using EMMessageBody = std::variant<EMTextMessageBody, EMImageMessageBody, EMVideoMessageBody,
                                   EMLocationMessageBody, EMVoiceMessageBody, EMFileMessageBody,
                                   EMCmdMessageBody>;

[[nodiscard]] inline EMMessageBodyType bodyTypeOf(const EMMessageBody &body) {
    return static_cast<EMMessageBodyType>(body.index() + 1);
}
