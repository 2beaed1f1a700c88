#pragma once

#include "platform/ui/ScrollView.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

class LTPhotoView;
class QLabel;
class ViewAnimation;
class QX_PhotoPageDots;

// A full-screen, circular browser of picture URLs laid over the key window (not pushed): it
// slides in from the right, pages sideways through three recycled pages in slots one screen
// width plus 20 wide, shows a "n/m" counter and page dots, and a single tap on a page slides it
// out and deletes it (so does Escape, while it holds the keyboard: see Overlay). Made with `new`,
// given its pictures and first index, then shown; the window owns it from show() on.
class LTPhotoBrowser final : public QWidget, public ScrollViewDelegate {
    Q_OBJECT
public:
    LTPhotoBrowser();
    ~LTPhotoBrowser() override;

    // An empty list is ignored (the earlier list stays).
    void setImages(const QStringList &images);
    [[nodiscard]] QStringList images() const { return images_; }
    [[nodiscard]] int imageCount() const { return imageCount_; }
    // From 0 to imageCount() - 1.
    void setCurrentImageIndex(int index) { currentImageIndex_ = index; }
    [[nodiscard]] int currentImageIndex() const { return currentImageIndex_; }

    void show();
    void close();

    [[nodiscard]] LTPhotoView *leftImageView() const { return leftImageView_; }
    [[nodiscard]] LTPhotoView *centerImageView() const { return centerImageView_; }
    [[nodiscard]] LTPhotoView *rightImageView() const { return rightImageView_; }
    [[nodiscard]] ScrollView *myScorllView() const { return myScorllView_; }
    [[nodiscard]] QLabel *myLabel() const { return myLabel_; }
    [[nodiscard]] int currentPage() const;
    [[nodiscard]] bool isClosing() const { return closing_; }

    // Paging: the pager came to rest.
    void scrollViewDidEndDecelerating(ScrollView *scrollView) override;
    // A drag released exactly on a slot does not decelerate; it has come to rest all the same.
    void scrollViewDidEndDragging(ScrollView *scrollView, bool willDecelerate) override;
    void reloadImage();

private:
    void addScrollView();
    void addImageViews();
    void setDefaultImage();
    void setPageView();
    [[nodiscard]] int slotWidth() const;

    QStringList images_;
    int imageCount_ = 0;
    int currentImageIndex_ = 0;
    LTPhotoView *leftImageView_ = nullptr;
    LTPhotoView *centerImageView_ = nullptr;
    LTPhotoView *rightImageView_ = nullptr;
    ScrollView *myScorllView_ = nullptr;
    QLabel *myLabel_ = nullptr;
    QX_PhotoPageDots *myPageView_ = nullptr;
    QPointer<ViewAnimation> slide_;
    bool closing_ = false;
};
