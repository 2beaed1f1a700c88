#pragma once

#include <QColor>
#include <QPixmap>
#include <QPoint>
#include <QStringList>
#include <QWidget>
#include <functional>

class AdvertCarouselDots;
class ImageView;
class RepeatingTimer;

// A row of pictures shown one page at a time, with page dots centred at the bottom. It turns to
// the next page by itself every few seconds and loops from the last page to the first, unless
// either is switched off; a horizontal drag turns one page by hand. A tap reports the page.
// Pictures load through the shared image loader; the placeholder shows while one loads, when it
// fails and when there is no picture at all.
class AdvertCarouselView final : public QWidget {
    Q_OBJECT
public:
    explicit AdvertCarouselView(QWidget *parent = nullptr);
    ~AdvertCarouselView() override;

    void setPlaceholderImage(const QPixmap &image);
    void setCurrentPageDotColor(const QColor &color) { currentDotColor_ = color; showPage(); }
    // Milliseconds between automatic page turns, on the project's clock.
    void setAutoScrollInterval(int intervalMs);
    void setInfiniteLoop(bool loop);
    void setAutoScroll(bool autoScroll);
    [[nodiscard]] bool infiniteLoop() const { return infiniteLoop_; }
    [[nodiscard]] bool autoScroll() const { return autoScroll_; }
    [[nodiscard]] bool isAutoScrolling() const;

    // The picture addresses, in page order; the first page shows.
    void setImageURLStringsGroup(const QStringList &urls);
    [[nodiscard]] QStringList imageURLStringsGroup() const { return urls_; }
    [[nodiscard]] int pageCount() const { return urls_.size(); }
    [[nodiscard]] int currentPage() const { return page_; }
    // The picture on screen now (the placeholder while none has arrived).
    [[nodiscard]] QPixmap currentImage() const;

    void scrollToPage(int page);

    // Gets the index of a tapped page.
    void setDidSelectItem(std::function<void(int index)> handler) { didSelect_ = std::move(handler); }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    friend class AdvertCarouselDots;
    void paintDots(QWidget *canvas) const;
    void showPage();
    void turn(int step);
    void restartTimer();

    ImageView *imageView_ = nullptr;
    AdvertCarouselDots *dots_ = nullptr;
    RepeatingTimer *timer_ = nullptr;
    QPixmap placeholder_;
    QColor currentDotColor_ = Qt::white;
    QStringList urls_;
    int page_ = 0;
    int intervalMs_ = 3000;
    bool infiniteLoop_ = true;
    bool autoScroll_ = true;
    QPoint pressPos_;
    bool pressed_ = false;
    std::function<void(int)> didSelect_;
};
