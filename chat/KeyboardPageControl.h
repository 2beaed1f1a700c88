#pragma once

#include <QBitmap>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QRectF>
#include <QWidget>

class ScrollView;

// The row of page dots under the emoji keyboard's pages. It draws one indicator per page (a page
// image, else a mask in a colour, else a dot), tells the current page apart, and lets a tap step
// to the neighbouring page (or jump to the tapped dot), announcing the change with valueChanged().
//
// Whatever picture is given for the other pages, the control draws them with its own bundle
// pictures: "keyboard_page_unsel" as their image and "keyboard_page_sel" as their mask.
class KeyboardPageControl final : public QWidget {
    Q_OBJECT
public:
    enum Alignment : unsigned { AlignmentLeft = 1, AlignmentCenter = 2, AlignmentRight = 3 };
    enum VerticalAlignment : unsigned { VerticalTop = 1, VerticalMiddle = 2, VerticalBottom = 3 };
    enum TapBehavior : unsigned { TapStep = 1, TapJump = 2 };

    explicit KeyboardPageControl(QWidget *parent = nullptr);
    explicit KeyboardPageControl(const QRect &frame, QWidget *parent = nullptr);

    [[nodiscard]] int numberOfPages() const { return numberOfPages_; }
    void setNumberOfPages(int pages);
    [[nodiscard]] int currentPage() const { return currentPage_; }
    // Selects the page (clamped into range) without an event and without deferring.
    void setCurrentPage(int page);
    void setCurrentPageSendEventCanDefer(int page, bool sendEvent, bool canDefer);
    void updateCurrentPageDisplay();
    [[nodiscard]] int displayedPage() const { return displayedPage_; }

    [[nodiscard]] double indicatorDiameter() const { return indicatorDiameter_; }
    void setIndicatorDiameter(double diameter);
    [[nodiscard]] double indicatorMargin() const { return indicatorMargin_; }
    void setIndicatorMargin(double margin);
    [[nodiscard]] double minHeight() const { return minHeight_; }
    void setMinHeight(double height);
    [[nodiscard]] QSizeF measuredIndicatorSize() const { return {measuredWidth_, measuredHeight_}; }

    [[nodiscard]] unsigned alignment() const { return alignment_; }
    void setAlignment(unsigned alignment);
    [[nodiscard]] unsigned verticalAlignment() const { return verticalAlignment_; }
    void setVerticalAlignment(unsigned alignment);

    void setPageIndicatorImage(const QPixmap &image);
    [[nodiscard]] QPixmap pageIndicatorImage() const { return pageIndicatorImage_; }
    void setPageIndicatorMaskImage(const QPixmap &image);
    [[nodiscard]] QPixmap pageIndicatorMaskImage() const { return pageIndicatorMaskImage_; }
    void setCurrentPageIndicatorImage(const QPixmap &image);
    [[nodiscard]] QPixmap currentPageIndicatorImage() const { return currentPageIndicatorImage_; }
    void setPageIndicatorTintColor(const QColor &color) { pageIndicatorTintColor_ = color; }
    [[nodiscard]] QColor pageIndicatorTintColor() const { return pageIndicatorTintColor_; }
    void setCurrentPageIndicatorTintColor(const QColor &color) { currentPageIndicatorTintColor_ = color; }
    [[nodiscard]] QColor currentPageIndicatorTintColor() const { return currentPageIndicatorTintColor_; }

    void setHidesForSinglePage(bool hides);
    [[nodiscard]] bool hidesForSinglePage() const { return hidesForSinglePage_; }
    void setDefersCurrentPageDisplay(bool defers) { defersCurrentPageDisplay_ = defers; }
    [[nodiscard]] bool defersCurrentPageDisplay() const { return defersCurrentPageDisplay_; }
    void setTapBehavior(unsigned behavior) { tapBehavior_ = behavior; }
    [[nodiscard]] unsigned tapBehavior() const { return tapBehavior_; }

    // Per-page pictures and names (pages outside 0 … numberOfPages − 1 are ignored; a null
    // picture removes the page's own one).
    void setImage(const QPixmap &image, int page);
    void setCurrentImage(const QPixmap &image, int page);
    void setImageMask(const QPixmap &image, int page);
    [[nodiscard]] QPixmap imageForPage(int page) const { return pageImages_.value(page); }
    [[nodiscard]] QPixmap currentImageForPage(int page) const { return currentPageImages_.value(page); }
    [[nodiscard]] QPixmap imageMaskForPage(int page) const { return pageImageMasks_.value(page); }
    void setName(const QString &name, int page);
    [[nodiscard]] QString nameForPage(int page) const { return pageNames_.value(page); }

    // Sizes: the row of n indicators; what the control wants; where page i was drawn.
    [[nodiscard]] QSizeF sizeForNumberOfPages(int pages) const;
    [[nodiscard]] QSizeF sizeThatFits(const QSizeF &size) const;
    // No intrinsic width (-1); the height the control needs (0 when it draws nothing).
    [[nodiscard]] QSizeF intrinsicContentSize() const;
    [[nodiscard]] QRectF rectForPageIndicator(int page) const;
    [[nodiscard]] QList<QRectF> pageRects() const { return pageRects_; }

    void updatePageNumberForScrollView(const ScrollView *scrollView);
    void setScrollViewContentOffsetForCurrentPage(ScrollView *scrollView, bool animated);

    // "<page name> - <position>" or the position alone ("第2页，共3页").
    [[nodiscard]] QString accessibilityValue() const { return accessibilityValue_; }

    [[nodiscard]] QSize sizeHint() const override;

signals:
    void valueChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void setUp();
    void updateMeasuredIndicatorSizes();
    void updateAccessibilityValue();
    [[nodiscard]] double leftOffset() const;
    [[nodiscard]] double topOffsetForHeight(double height) const;
    [[nodiscard]] static QImage alphaMaskOf(const QPixmap &image);

    int numberOfPages_ = 0;
    int currentPage_ = 0;
    int displayedPage_ = 0;
    double indicatorDiameter_ = 7;
    double indicatorMargin_ = 9;
    double minHeight_ = 36;
    double measuredWidth_ = 7;
    double measuredHeight_ = 7;
    unsigned alignment_ = AlignmentCenter;
    unsigned verticalAlignment_ = VerticalMiddle;
    unsigned tapBehavior_ = TapStep;
    QPixmap pageIndicatorImage_;
    QPixmap pageIndicatorMaskImage_;
    QImage pageIndicatorMask_;
    QPixmap currentPageIndicatorImage_;
    QColor pageIndicatorTintColor_;
    QColor currentPageIndicatorTintColor_;
    bool hidesForSinglePage_ = false;
    bool defersCurrentPageDisplay_ = false;
    QHash<int, QPixmap> pageImages_;
    QHash<int, QPixmap> currentPageImages_;
    QHash<int, QPixmap> pageImageMasks_;
    QHash<int, QImage> pageMasks_;
    QHash<int, QString> pageNames_;
    QList<QRectF> pageRects_;
    QString accessibilityValue_;
};
