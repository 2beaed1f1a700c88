#pragma once

#include <QString>

// The copy of a forwarded attachment: the file goes into the target's folder (the folder named
// after the target id beside the attachment's own folder) under the body's display name.
//
// The display name comes from the original sender, so only its last path component is used,
// without the characters that steer its direction (TextDirection::withoutDirectionControls: an
// override would let "报告\u202Efdp.exe" pass for a PDF wherever the file is listed), and names
// that are empty, "." or "..", or hold control characters are refused; the target id must be a
// plain folder name too. The copy never leaves the target folder and never overwrites an
// existing file there (a numbered name is chosen instead).
class QX_ForwardFileCopy final {
public:
    QX_ForwardFileCopy() = delete;

    // The new path, or an empty text when the copy is refused or fails.
    [[nodiscard]] static QString copyAttachment(const QString &localPath, const QString &displayName,
                                                const QString &targetId);
    // The usable file name of a display name, or an empty text when it is refused.
    [[nodiscard]] static QString safeFileName(const QString &displayName);
};
