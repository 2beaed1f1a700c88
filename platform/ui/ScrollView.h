#pragma once

#include <QMargins>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QWidget>

#include "platform/ui/WeakDelegate.h"

class ScrollView;
class RefreshHeader;
class RepeatingTimer;
class LoadMoreFooter;

// Scroll events. "Came to rest" after a drag or a wheel scroll is scrollViewDidEndDecelerating
// (when didEndDragging said willDecelerate) or didEndDragging itself (when it said it would not),
// and after an animated setContentOffset it is scrollViewDidEndScrollingAnimation. Every one of
// these is followed by the scroll view's cameToRest() signal.
class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView *scrollView) { Q_UNUSED(scrollView) }
    virtual void scrollViewWillBeginDragging(ScrollView *scrollView) { Q_UNUSED(scrollView) }
    virtual void scrollViewDidEndDragging(ScrollView *scrollView, bool willDecelerate) {
        Q_UNUSED(scrollView) Q_UNUSED(willDecelerate)
    }
    virtual void scrollViewDidEndDecelerating(ScrollView *scrollView) { Q_UNUSED(scrollView) }
    virtual void scrollViewDidEndScrollingAnimation(ScrollView *scrollView) { Q_UNUSED(scrollView) }
};

// A scroll view: content of contentSize() seen through this widget at contentOffset() (the
// content point at the widget's top-left). Generic content goes into contentView(), a child
// that moves with the offset; TableView and CollectionView position their own children.
//
// Dragging with the mouse: a press that moves more than a few points drags; a press without
// movement stays a tap of the widget below. When the drag begins, the widget under the press
// loses the press (GestureRecognizer::cancelPress), so a drag never ends as a tap of the content,
// and the scroll view holds the finger until the release: the drag goes on when the widget it
// started on leaves the screen (a row scrolled out and reused). A button takes the press for
// itself and a text input never sees a drag's (PressWatch): past the slop, the press goes to the
// scroll view around that can follow the move (a button lifts without clicking).
// While dragging, the content follows the pointer exactly, past the edges too when bounces() is
// on. Scroll views inside scroll views: a drag that the inner view cannot follow (its content fits
// along the drag's main direction) goes to the nearest enclosing scroll view that can.
// On release the view settles at once (no kinetic scrolling): with paging on it snaps to the
// nearest page, out of range it returns to the nearest edge; in both cases didEndDragging
// reports willDecelerate = true and didEndDecelerating follows from the event loop (never
// synchronously). A release that needs no settling reports willDecelerate = false.
//
// Mouse wheel and trackpad: a stream of wheel events scrolls like a drag that cannot pass the
// edges (willBeginDragging at its first event, isDragging() while it lasts). The stream ends when
// no wheel event came for kWheelSettleMs, on the project's clock (virtual time while the clock
// is fixed); it then settles and reports exactly as a released drag does. A wheel event that would
// move nothing is left to the enclosing widgets. A view that scrolls only sideways (a pager) takes
// a vertical wheel as a sideways one, except over a vertically scrolling view inside it: what that
// view had no room left for does not turn the page.
//
// setContentOffset(..., animated = true) moves at once and reports didEndScrollingAnimation from
// the event loop.
class ScrollView : public QWidget {
    Q_OBJECT
public:
    // Quiet time after the last wheel event that ends a wheel scroll.
    static constexpr int kWheelSettleMs = 150;

    explicit ScrollView(QWidget *parent = nullptr);
    ~ScrollView() override;

    [[nodiscard]] QSize contentSize() const { return contentSize_; }
    void setContentSize(const QSize &size);
    [[nodiscard]] QPoint contentOffset() const { return offset_; }
    void setContentOffset(const QPoint &offset, bool animated = false);
    [[nodiscard]] QMargins contentInset() const { return inset_; }
    void setContentInset(const QMargins &inset);

    // Offset range for the current size, content size and insets.
    [[nodiscard]] QPoint minimumContentOffset() const;
    [[nodiscard]] QPoint maximumContentOffset() const;

    [[nodiscard]] bool isPagingEnabled() const { return paging_; }
    void setPagingEnabled(bool enabled) { paging_ = enabled; }
    [[nodiscard]] bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool enabled) { scrollEnabled_ = enabled; }
    [[nodiscard]] bool bounces() const { return bounces_; }
    void setBounces(bool bounces) { bounces_ = bounces; }
    // Vertical-only or horizontal-only scrolling follows from the content size; these force
    // bouncing on an axis whose content fits.
    void setAlwaysBounceVertical(bool on) { alwaysBounceVertical_ = on; }
    void setAlwaysBounceHorizontal(bool on) { alwaysBounceHorizontal_ = on; }
    // Scroll indicators are not drawn; the flags are kept for screens that set them.
    void setShowsVerticalScrollIndicator(bool on) { showsVertical_ = on; }
    void setShowsHorizontalScrollIndicator(bool on) { showsHorizontal_ = on; }

    [[nodiscard]] bool isDragging() const { return dragging_; }
    // Whether a finger's drag by `delta` (global points) is this view's: it scrolls, or bounces,
    // along the drag's main direction.
    [[nodiscard]] bool canDragAlong(const QPoint &delta) const;

    void setDelegate(ScrollViewDelegate *delegate) { delegate_ = delegate; }
    [[nodiscard]] ScrollViewDelegate *scrollDelegate() const { return delegate_.get(); }

    // Created on first use; moves with the offset and has the content size.
    [[nodiscard]] QWidget *contentView();

    // Pull-down refresh and load-more footer (owned by the scroll view once set). Scrolling
    // starts the footer's loading at most once per drag or wheel stream.
    void setRefreshHeader(RefreshHeader *header);
    [[nodiscard]] RefreshHeader *refreshHeader() const { return refreshHeader_; }
    void setLoadMoreFooter(LoadMoreFooter *footer);
    [[nodiscard]] LoadMoreFooter *loadMoreFooter() const { return loadMoreFooter_; }

    // The steps of a drag, as the mouse and wheel handling take them: begin at the current
    // offset, move the content to `offset` (as a finger would), release.
    void beginDrag();
    void dragTo(const QPoint &offset);
    void endDrag();

signals:
    void didScroll();
    void willBeginDragging();
    void didEndDragging(bool willDecelerate);
    void didEndDecelerating();
    void didEndScrollingAnimation();
    // After every way of scrolling has come to rest (see the delegate's events above).
    void cameToRest();

protected:
    // Called after every change of offset, size, content size or insets: place children here.
    virtual void layoutContent();
    // Content inset plus what the refresh header / load-more footer add while they work.
    [[nodiscard]] QMargins effectiveInset() const;

    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    // Forgets the current press (a subclass took over the gesture).
    void cancelPress() { pressed_ = false; }
    [[nodiscard]] bool isPressed() const { return pressed_; }
    // A press without drag (a tap) at a point of this widget; TableView selects rows with it.
    virtual void tapAt(const QPoint &point) { Q_UNUSED(point) }
    // A press inside a scroll view within this one: this view may take its drag over. Subclasses
    // that track presses of their own reset them here.
    virtual void notePressInside(const QPoint &globalPos, QWidget *target);

private:
    friend class RefreshHeader;
    friend class LoadMoreFooter;
    friend class PressWatch;
    void applyOffset(const QPoint &offset);
    [[nodiscard]] QPoint clamped(const QPoint &offset) const;
    [[nodiscard]] QPoint snapped(const QPoint &offset) const;
    void placeAccessories();
    void checkLoadMore();
    [[nodiscard]] ScrollView *enclosingScrollView() const;
    void notePress(const QPoint &globalPos, QWidget *target);
    void forgetPressInEnclosingViews();
    void beginFingerDrag();
    // A press that a button inside took, moved by `delta` past the slop: this view drags now.
    void takeOverPress(const QPoint &globalPos, QWidget *target, const QPoint &delta);
    void releaseFinger();
    [[nodiscard]] bool hasVerticalScrollViewAt(const QPoint &point) const;
    void wheelSettled();
    void endWheelScroll();
    void reportRest();

    QSize contentSize_;
    QPoint offset_;
    QMargins inset_;
    QWidget *contentView_ = nullptr;
    RefreshHeader *refreshHeader_ = nullptr;
    LoadMoreFooter *loadMoreFooter_ = nullptr;
    WeakDelegate<ScrollViewDelegate> delegate_;
    QPoint dragStartOffset_;
    QPoint pressPos_;
    QPointer<QWidget> pressTarget_;
    RepeatingTimer *wheelSettle_ = nullptr;
    bool pressed_ = false;
    bool dragging_ = false;
    bool wheeling_ = false;
    bool cancellingContentPress_ = false;
    // The footer began loading since the last drag (or wheel stream) began: the next load waits
    // for a new one.
    bool pullLoaded_ = false;
    bool paging_ = false;
    bool scrollEnabled_ = true;
    bool bounces_ = true;
    bool alwaysBounceVertical_ = false;
    bool alwaysBounceHorizontal_ = false;
    bool showsVertical_ = true;
    bool showsHorizontal_ = true;
};
