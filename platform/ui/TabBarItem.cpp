/*
 * Stores what one tab shows and emits changed() after a write. Title and badge stay quiet when the
 * value is the same as before, while the images are announced on each set.
 */
#include "platform/ui/TabBarItem.h"

TabBarItem::TabBarItem(QObject *parent) : QObject(parent) {}

TabBarItem::TabBarItem(const QString &title, const QPixmap &image, const QPixmap &selectedImage,
                       QObject *parent)
    : QObject(parent), title_(title), image_(image), selectedImage_(selectedImage) {}

void TabBarItem::setTitle(const QString &title) {
    if (title_ != title) {
        title_ = title;
        emit changed();
    }
}

void TabBarItem::setImage(const QPixmap &image) {
    image_ = image;
    emit changed();
}

void TabBarItem::setSelectedImage(const QPixmap &image) {
    selectedImage_ = image;
    emit changed();
}

void TabBarItem::setBadgeValue(const QString &value) {
    // A null and an empty QString compare equal, so the second test is what announces a switch
    // between them.
    if (badgeValue_ != value || badgeValue_.isNull() != value.isNull()) {
        badgeValue_ = value;
        emit changed();
    }
}
