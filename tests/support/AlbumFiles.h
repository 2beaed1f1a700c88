#pragma once

#include "platform/media/PhotoAlbum.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

namespace ui {

// The pictures the user keeps in the album, as files: each written as a PNG into a folder of the
// test's container, their paths in order.
[[nodiscard]] QStringList albumFiles(const QList<QImage> &pictures);
// A file of `bytes` as some program wrote it (a picture of any format, or none), named `name` in
// that folder.
[[nodiscard]] QString albumFile(const QByteArray &bytes, const QString &name);
// A PNG whose header claims 20000 x 20000 pixels (a few kilobytes of one colour may hold them):
// a picture too large for the decoder to read.
[[nodiscard]] QString albumFileTooLargeToRead();
// The user choosing those pictures, whatever the album's maximum (the album keeps what it allows).
[[nodiscard]] PhotoAlbum::Source choosing(const QList<QImage> &pictures);
[[nodiscard]] PhotoAlbum::Source choosing(const QStringList &files);

}  // namespace ui
