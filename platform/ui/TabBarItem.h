/*
 * Holds the data of one tab as a QObject, so a view can listen to changed() and read the getters
 * again; the signal does not say which part differs.
 */
#pragma once

#include <QObject>
#include <QPixmap>
#include <QString>

// Title, images and badge of one tab. A null or empty badge value hides the badge.
class TabBarItem final : public QObject {
    Q_OBJECT
public:
    explicit TabBarItem(QObject *parent = nullptr);
    TabBarItem(const QString &title, const QPixmap &image, const QPixmap &selectedImage,
               QObject *parent = nullptr);

    [[nodiscard]] QString title() const { return title_; }
    void setTitle(const QString &title);
    [[nodiscard]] QPixmap image() const { return image_; }
    void setImage(const QPixmap &image);
    [[nodiscard]] QPixmap selectedImage() const { return selectedImage_; }
    void setSelectedImage(const QPixmap &image);
    [[nodiscard]] QString badgeValue() const { return badgeValue_; }
    void setBadgeValue(const QString &value);
    [[nodiscard]] int tag() const { return tag_; }
    // Stored silently: a new tag does not emit changed().
    void setTag(int tag) { tag_ = tag; }

signals:
    // Emitted after the new value is stored, so a slot reading the getters sees it.
    void changed();

private:
    QString title_;
    QPixmap image_;
    QPixmap selectedImage_;
    QString badgeValue_;
    int tag_ = 0;
};
