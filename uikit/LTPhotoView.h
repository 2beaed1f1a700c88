#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class ImageView;
class QX_ZoomScrollView;

// One page of the photo browser: a picture from a URL, fitted to the screen, that zooms between
// 0.5 and 2. A double tap zooms in about the tap point, or back to 1 when zoomed in; a single
// tap (once no second tap followed) runs the page's block.
class LTPhotoView final : public QWidget {
    Q_OBJECT
public:
    explicit LTPhotoView(QWidget *parent = nullptr);
    explicit LTPhotoView(const QRect &frame, QWidget *parent = nullptr);
    ~LTPhotoView() override;

    [[nodiscard]] QString url() const { return url_; }
    // Shows that picture (no placeholder); the zoom scale stays as it is.
    void setUrl(const QString &url);
    void setBlock(std::function<void()> block) { block_ = std::move(block); }

    [[nodiscard]] QWidget *contentView() const { return contentView_; }
    [[nodiscard]] QX_ZoomScrollView *scrollView() const { return scrollView_; }
    [[nodiscard]] ImageView *imageView() const { return imageView_; }

    // The gesture steps, reachable for the browser and for tests.
    void tapHandler(const QPointF &point);
    void onclick();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void loadNibName();
    void loadUI();
    void layoutPage();
    void scrollViewDidZoom();

    QWidget *contentView_ = nullptr;
    QX_ZoomScrollView *scrollView_ = nullptr;
    QWidget *scrollContentView_ = nullptr;
    ImageView *imageView_ = nullptr;
    int scrollerW_ = 0;
    int scrollerH_ = 0;
    QString url_;
    std::function<void()> block_;
};
