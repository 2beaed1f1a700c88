/*
 * Shows one file as a table row, with icon, name and size all worked out from its path.
 * setFileMessageWithFilePath fills the three views through getters that create them on demand, and
 * clearAction throws them away so that the next fill starts with new ones. The icon lookup and the
 * size text are static and touch no row state.
 */
#include "chat/QX_EMFileCenterTableViewCell.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "uikit/QX_KitScreen.h"
#include "uikit/QX_ObjectJudge.h"
#include "uikit/TextDirection.h"
#include "uikit/TextMeasure.h"

#include <QFileInfo>
#include <QLabel>

namespace {

QLabel *fileCenterLabel(QWidget *parent, const QRectF &frame, double size, int grey, bool wraps) {
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(TextMeasure::systemFont(size));
    label->setWordWrap(wraps);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, QColor(grey, grey, grey));
    label->setPalette(pal);
    label->setGeometry(QX_KitScreen::pixelFrame(frame));
    label->show();
    return label;
}

// The integer part of a number written with two decimals.
long long fileCenterIntegerPart(const QString &text) {
    // Cutting at the first dot also removes the unit, which toLongLong would reject: "1025.37KB"
    // gives 1025.
    return text.section(QLatin1Char('.'), 0, 0).toLongLong();
}

}  // namespace

QX_EMFileCenterTableViewCell::QX_EMFileCenterTableViewCell(const QString &reuseIdentifier, QWidget *parent)
    : TableViewCell(reuseIdentifier, Style::Default, parent) {}

ImageView *QX_EMFileCenterTableViewCell::iconImage() {
    if (!iconImage_) {
        iconImage_ = new ImageView(contentView());
        iconImage_->setContentMode(ImageView::ContentMode::ScaleAspectFit);
        iconImage_->setGeometry(10, 10, 60, 60);
        iconImage_->show();
    }
    return iconImage_;
}

QLabel *QX_EMFileCenterTableViewCell::fileName() {
    if (!fileName_) {
        fileName_ = fileCenterLabel(contentView(), QRectF(80, 10, TextMeasure::screenWidth() - 130, 40), 16, 51, true);
    }
    return fileName_;
}

QLabel *QX_EMFileCenterTableViewCell::fileSize() {
    if (!fileSize_) {
        fileSize_ = fileCenterLabel(contentView(), QRectF(80, 50, TextMeasure::screenWidth() - 130, 20), 14, 102, false);
    }
    return fileSize_;
}

void QX_EMFileCenterTableViewCell::clearAction() {
    for (QWidget *view : {static_cast<QWidget *>(iconImage_), static_cast<QWidget *>(fileName_),
                          static_cast<QWidget *>(fileSize_)}) {
        if (view) {
            // Hidden at once because deleteLater frees a view only when control is back in the
            // event loop.
            view->hide();
            view->deleteLater();
        }
    }
    // Cleared by hand because the guarded pointers stay set until the deletion really happens; the
    // getters would otherwise return the views that are about to go.
    iconImage_ = nullptr;
    fileName_ = nullptr;
    fileSize_ = nullptr;
    iconName_.clear();
}

QString QX_EMFileCenterTableViewCell::getFileIconStringWithTypeString(const QString &type) {
    static const QHash<QString, QString> icons = {
        {QStringLiteral("pdf"), QStringLiteral("pdf")},   {QStringLiteral("jpeg"), QStringLiteral("pic")},
        {QStringLiteral("png"), QStringLiteral("pic")},   {QStringLiteral("jpg"), QStringLiteral("pic")},
        {QStringLiteral("mp4"), QStringLiteral("mov")},   {QStringLiteral("txt"), QStringLiteral("txt")},
        {QStringLiteral("docx"), QStringLiteral("doc")},  {QStringLiteral("ppt"), QStringLiteral("PPT")},
        {QStringLiteral("xls"), QStringLiteral("ECEL")},  {QStringLiteral("xlsx"), QStringLiteral("ECEL")},
        {QStringLiteral("zip"), QStringLiteral("zip")},   {QStringLiteral("apk"), QStringLiteral("apk")},
        {QStringLiteral("rar"), QStringLiteral("RAR")},   {QStringLiteral("link"), QStringLiteral("link")},
        {QStringLiteral("mp3"), QStringLiteral("music")},
    };
    // Extensions without an entry, "PDF" in capitals included, get the general picture.
    return icons.value(type, QStringLiteral("chat_file"));
}

QString QX_EMFileCenterTableViewCell::fileSizeText(qint64 length) {
    if (length < 0) {
        return QStringLiteral("未知");
    }
    if (length < 1024) {
        return QString::number(length) + QStringLiteral("byte");
    }
    const float kilobytes = float(length) / 1024.0f;
    QString text = QString::asprintf("%.2fKB", double(kilobytes));
    // The whole part of the rounded text decides: 1048576 bytes stay "1024.00KB", while 1049600
    // bytes read "1025.00KB", move on and end as "1.00MB".
    if (fileCenterIntegerPart(text) > 1024) {
        const float megabytes = float(text.chopped(2).toDouble() / 1024.0);
        text = QString::asprintf("%.2fMB", double(megabytes));
        // For whole numbers this is the same limit as above: "1024.00MB" stays and "1025.00MB"
        // becomes "1.00GB".
        if (fileCenterIntegerPart(text) >= 1025) {
            const float gigabytes = float(text.chopped(2).toDouble() / 1024.0);
            text = QString::asprintf("%.2fGB", double(gigabytes));
        }
    }
    return text;
}

void QX_EMFileCenterTableViewCell::setFileMessageWithFilePath(const QString &path) {
    const QFileInfo info(path);
    QString extension = QStringLiteral("未知");
    if (QX_ObjectJudge::isExistWithString(path)) {
        // "/a/b.tar.zip" gives "zip". Without a dot section returns the whole path, so "/a/notes"
        // matches no icon entry and gets the general picture.
        const QString last = path.section(QLatin1Char('.'), -1);
        extension = last;
    }
    fileName()->setText(TextDirection::isolatedFileName(info.fileName()));
    iconName_ = getFileIconStringWithTypeString(extension);
    iconImage()->setImage(Images::named(iconName_));
    // A missing file or a folder is no regular file; -1 makes the text say that the size is
    // unknown instead of "0byte".
    fileSize()->setText(fileSizeText(info.isFile() ? info.size() : -1));
}
