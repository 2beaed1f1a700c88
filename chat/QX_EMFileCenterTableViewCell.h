#pragma once

#include "platform/ui/TableViewCell.h"

#include <QPointer>
#include <QLabel>
#include "platform/ui/ImageView.h"


// A row of the file centre (80 points high): the file's icon by its extension, its name on up to
// two lines and its size ("512byte", "1.00KB", "1024.00KB", "1.00MB", "1.00GB"; "未知" when the
// file cannot be read). The three views are made on first use and dropped by clearAction, so a
// reused row never shows an earlier file.
class QX_EMFileCenterTableViewCell final : public TableViewCell {
    Q_OBJECT
public:
    static constexpr const char *kReuseIdentifier = "fileCell";
    static constexpr int kRowHeight = 80;

    explicit QX_EMFileCenterTableViewCell(const QString &reuseIdentifier = QString::fromLatin1(kReuseIdentifier),
                                          QWidget *parent = nullptr);

    void setFileMessageWithFilePath(const QString &path);
    void clearAction();

    // The icon picture of an extension (exact, case counts).
    [[nodiscard]] static QString getFileIconStringWithTypeString(const QString &type);
    // The size text of a length in bytes ("未知" for a negative length: no size known).
    [[nodiscard]] static QString fileSizeText(qint64 length);

    [[nodiscard]] ImageView *iconImage();
    [[nodiscard]] QLabel *fileName();
    [[nodiscard]] QLabel *fileSize();
    [[nodiscard]] QString iconName() const { return iconName_; }
    [[nodiscard]] bool currentSelected() const { return currentSelected_; }
    void setCurrentSelected(bool selected) { currentSelected_ = selected; }

private:
    QPointer<ImageView> iconImage_;
    QPointer<QLabel> fileName_;
    QPointer<QLabel> fileSize_;
    QString iconName_;
    bool currentSelected_ = false;
};
