#pragma once

#include "chat/QX_EMZoomView.h"
#include "core/QX_BaseViewController.h"
#include "platform/ui/ScrollView.h"

#include <QPointer>
#include <QVariantList>

// The chat's picture viewer: a black full-screen pager over the conversation's pictures (entries
// of [path, "%f" width, "%f" height], the sizes already fitted to the screen), opened at the tapped
// picture. Each page is a QX_EMZoomView; a single tap on a page closes the viewer, and the notices
// "保存图片成功" / "保存图片失败" answer a save. With no pictures it shows the "tupian" placeholder on
// one page, which closes the viewer like any other page. Escape closes it too (it holds the keyboard
// while it is up: see Overlay).
class QX_EMImageViewController final : public QX_BaseViewController, public QX_EMZoomViewDelegate {
    Q_OBJECT
public:
    static constexpr int kPageTagBase = 2000;
    static const QString kPlaceholderName;  // "tupian"

    QX_EMImageViewController();
    ~QX_EMImageViewController() override;

    // Set by the opener before presenting.
    QVariantList imageDataSource;
    QString currentImage;
    QString currentLocalImage;
    QString friendId;

    [[nodiscard]] ScrollView *groudSrollView() const { return groudSrollView_; }
    [[nodiscard]] int currentIndex() const { return currentIndex_; }
    [[nodiscard]] QVariantList imageMutArray() const { return imageMutArray_; }
    // The page shown now (from the pager's offset).
    [[nodiscard]] int visiblePage() const;
    [[nodiscard]] QX_EMZoomView *pageAt(int index) const;

    void backAction();
    void dismissSelfViewControllerAnimation(bool animated) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void addPage(int index, const QString &path, const QSizeF &size);

    QPointer<ScrollView> groudSrollView_;
    QVariantList imageMutArray_;
    int currentIndex_ = 0;
};
