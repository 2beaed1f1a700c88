#include "platform/ui/ScrollView.h"

#include "platform/foundation/Dispatch.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/LoadMoreFooter.h"
#include "platform/ui/PressWatch.h"
#include "platform/ui/RefreshHeader.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWheelEvent>

namespace {
constexpr int kDragSlop = PressWatch::kDragSlop;
}

ScrollView::ScrollView(QWidget *parent) : QWidget(parent) {
    setAttribute(Qt::WA_StyledBackground);
    wheelSettle_ = new RepeatingTimer(kWheelSettleMs, false, [this] { wheelSettled(); }, this);
    PressWatch::ensure();
}

ScrollView::~ScrollView() {
    releaseFinger();
}

QWidget *ScrollView::contentView() {
    if (!contentView_) {
        contentView_ = new QWidget(this);
        contentView_->setObjectName(QStringLiteral("scrollContent"));
        contentView_->lower();
        contentView_->show();
        layoutContent();
    }
    return contentView_;
}

void ScrollView::setContentSize(const QSize &size) {
    if (contentSize_ == size) {
        return;
    }
    contentSize_ = size;
    if (!dragging_) {
        const QPoint c = clamped(offset_);
        if (c != offset_) {
            applyOffset(c);
            return;
        }
    }
    layoutContent();
}

void ScrollView::setContentInset(const QMargins &inset) {
    inset_ = inset;
    layoutContent();
}

QMargins ScrollView::effectiveInset() const {
    QMargins m = inset_;
    if (refreshHeader_ && refreshHeader_->isRefreshing()) {
        m.setTop(m.top() + RefreshHeader::kHeight);
    }
    if (loadMoreFooter_ && !loadMoreFooter_->isFooterHidden() && contentSize_.height() > 0) {
        m.setBottom(m.bottom() + LoadMoreFooter::kHeight);
    }
    return m;
}

QPoint ScrollView::minimumContentOffset() const {
    const QMargins m = effectiveInset();
    return {-m.left(), -m.top()};
}

QPoint ScrollView::maximumContentOffset() const {
    const QMargins m = effectiveInset();
    const QPoint min = minimumContentOffset();
    return {qMax(min.x(), contentSize_.width() + m.right() - width()),
            qMax(min.y(), contentSize_.height() + m.bottom() - height())};
}

QPoint ScrollView::clamped(const QPoint &offset) const {
    const QPoint min = minimumContentOffset();
    const QPoint max = maximumContentOffset();
    return {qBound(min.x(), offset.x(), max.x()), qBound(min.y(), offset.y(), max.y())};
}

QPoint ScrollView::snapped(const QPoint &offset) const {
    if (!paging_ || width() <= 0 || height() <= 0) {
        return offset;
    }
    const auto snap = [](int value, int page) {
        return int(qRound(double(value) / page)) * page;
    };
    const bool horizontal = contentSize_.width() > width();
    QPoint p = offset;
    if (horizontal) {
        const int page = snap(offset.x(), width());
        const int start = dragStartOffset_.x();
        // A drag of more than a few points moves at least one page in its direction.
        int target = page;
        if (offset.x() - start > kDragSlop * 4 && page <= start) {
            target = (start / width() + 1) * width();
        } else if (start - offset.x() > kDragSlop * 4 && page >= start) {
            target = (start / width() - 1) * width();
        }
        p.setX(target);
    }
    if (contentSize_.height() > height()) {
        p.setY(snap(offset.y(), height()));
    }
    return clamped(p);
}

void ScrollView::setContentOffset(const QPoint &offset, bool animated) {
    const bool changed = offset != offset_;
    if (changed) {
        applyOffset(offset);
    } else {
        layoutContent();
    }
    if (animated) {
        QPointer<ScrollView> self(this);
        Dispatch::async(
            [self] {
                if (!self) {
                    return;
                }
                emit self->didEndScrollingAnimation();
                if (auto *d = self->delegate_.get()) {
                    d->scrollViewDidEndScrollingAnimation(self);
                }
                if (self) {
                    emit self->cameToRest();
                }
            },
            this);
    }
}

void ScrollView::applyOffset(const QPoint &offset) {
    if (offset == offset_) {
        layoutContent();
        return;
    }
    // Only a move down the content brings the footer in to load more: content that shrinks under
    // a list scrolled to its end (a first page loaded again) pulls the offset up to the footer,
    // and the user asked for nothing.
    const bool movedDown = offset.y() > offset_.y();
    offset_ = offset;
    layoutContent();
    emit didScroll();
    if (auto *d = delegate_.get()) {
        d->scrollViewDidScroll(this);
    }
    if (refreshHeader_ && dragging_) {
        refreshHeader_->pulled(minimumContentOffset().y() - offset_.y());
    }
    if (movedDown) {
        checkLoadMore();
    }
}

void ScrollView::checkLoadMore() {
    if (!loadMoreFooter_ || loadMoreFooter_->isFooterHidden() ||
        loadMoreFooter_->state() != LoadMoreFooter::State::Idle || contentSize_.height() <= 0 ||
        (refreshHeader_ && refreshHeader_->isRefreshing()) || pullLoaded_) {
        return;
    }
    if (!dragging_ && offset_.y() <= minimumContentOffset().y()) {
        return;  // a table that fits on screen loads more only when pulled up
    }
    const int footerBottom = contentSize_.height() + LoadMoreFooter::kHeight;
    if (offset_.y() + height() >= footerBottom + inset_.bottom()) {
        // One pull asks once: a page that came back (or failed) while the finger still pushes
        // the footer up leaves it ready, and every further move would ask again.
        pullLoaded_ = true;
        loadMoreFooter_->beginLoading();
    }
}

void ScrollView::layoutContent() {
    if (contentView_) {
        contentView_->setGeometry(-offset_.x(), -offset_.y(), qMax(contentSize_.width(), width()),
                                  qMax(contentSize_.height(), 0));
    }
    placeAccessories();
}

void ScrollView::placeAccessories() {
    if (refreshHeader_) {
        refreshHeader_->setGeometry(-offset_.x(), -RefreshHeader::kHeight - offset_.y(), width(),
                                    RefreshHeader::kHeight);
        refreshHeader_->setVisible(offset_.y() < 0);
        refreshHeader_->raise();
    }
    if (loadMoreFooter_) {
        const bool show = contentSize_.height() > 0 && !loadMoreFooter_->isFooterHidden();
        loadMoreFooter_->setGeometry(-offset_.x(), contentSize_.height() - offset_.y(), width(),
                                     LoadMoreFooter::kHeight);
        loadMoreFooter_->setVisible(show);
        loadMoreFooter_->raise();
    }
}

void ScrollView::setRefreshHeader(RefreshHeader *header) {
    if (refreshHeader_ == header) {
        return;
    }
    delete refreshHeader_;
    refreshHeader_ = header;
    if (header) {
        header->setParent(this);
        header->show();
    }
    setAlwaysBounceVertical(true);
    layoutContent();
}

void ScrollView::setLoadMoreFooter(LoadMoreFooter *footer) {
    if (loadMoreFooter_ == footer) {
        return;
    }
    delete loadMoreFooter_;
    loadMoreFooter_ = footer;
    if (footer) {
        footer->setParent(this);
        footer->show();
    }
    layoutContent();
}

void ScrollView::hideEvent(QHideEvent *event) {
    QWidget::hideEvent(event);
    // A view that leaves the screen under the finger lets go of it: its drag ends here, as no
    // release will come.
    const bool fingerDrag = pressed_ && dragging_ && !wheeling_;
    releaseFinger();
    pressed_ = false;
    if (fingerDrag) {
        endDrag();
    }
}

void ScrollView::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    const QPoint c = clamped(offset_);
    if (c != offset_ && !dragging_) {
        applyOffset(c);
    } else {
        layoutContent();
    }
}

void ScrollView::wheelEvent(QWheelEvent *event) {
    if (!scrollEnabled_ || pressed_ || (dragging_ && !wheeling_)) {
        event->ignore();
        return;
    }
    QPoint delta = event->pixelDelta();
    if (delta.isNull()) {
        delta = event->angleDelta() / 2;
    }
    const bool canVertical = maximumContentOffset().y() > minimumContentOffset().y();
    const bool canHorizontal = maximumContentOffset().x() > minimumContentOffset().x();
    if (!canVertical && canHorizontal && qAbs(delta.y()) > qAbs(delta.x())) {
        if (hasVerticalScrollViewAt(event->position().toPoint())) {
            // What a list inside had no room left for: the list ends there, the page does not
            // turn. A mostly vertical wheel turns only pages without a list of their own.
            event->ignore();
            return;
        }
        if (delta.x() == 0) {
            delta = QPoint(delta.y(), 0);
        }
    }
    const QPoint target = clamped(offset_ - QPoint(canHorizontal ? delta.x() : 0,
                                                   canVertical ? delta.y() : 0));
    if (wheeling_) {
        wheelSettle_->start();  // every event of the stream, moving or not, keeps it going
    }
    if (target == offset_) {
        // Nothing to move (an edge, or a phase event without distance): enclosing widgets may
        // take it.
        event->ignore();
        return;
    }
    event->accept();
    if (!wheeling_) {
        wheeling_ = true;
        beginDrag();
    }
    applyOffset(target);
    wheelSettle_->start();
}

void ScrollView::wheelSettled() {
    if (wheeling_) {
        wheeling_ = false;
        endDrag();
    }
}

void ScrollView::endWheelScroll() {
    wheelSettle_->stop();
    wheelSettled();
}

bool ScrollView::hasVerticalScrollViewAt(const QPoint &point) const {
    auto *self = const_cast<ScrollView *>(this);
    for (QWidget *w = GestureRecognizer::pressTargetAt(self, point); w && w != this; w = w->parentWidget()) {
        const auto *inner = qobject_cast<const ScrollView *>(w);
        if (inner && inner->isScrollEnabled() &&
            inner->maximumContentOffset().y() > inner->minimumContentOffset().y()) {
            return true;
        }
    }
    return false;
}

ScrollView *ScrollView::enclosingScrollView() const {
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        if (auto *outer = qobject_cast<ScrollView *>(w)) {
            return outer;
        }
    }
    return nullptr;
}

void ScrollView::notePress(const QPoint &globalPos, QWidget *target) {
    if (wheeling_) {
        endWheelScroll();
    } else if (dragging_) {
        endDrag();  // a drag whose release never came here
    }
    pressed_ = true;
    pressPos_ = globalPos;
    pressTarget_ = target;
}

void ScrollView::notePressInside(const QPoint &globalPos, QWidget *target) {
    notePress(globalPos, target);
}

void ScrollView::forgetPressInEnclosingViews() {
    for (ScrollView *outer = enclosingScrollView(); outer; outer = outer->enclosingScrollView()) {
        if (!outer->dragging_) {
            outer->pressed_ = false;
        }
    }
}

bool ScrollView::canDragAlong(const QPoint &delta) const {
    if (!scrollEnabled_) {
        return false;
    }
    const QPoint min = minimumContentOffset();
    const QPoint max = maximumContentOffset();
    const bool vertical = max.y() > min.y() || alwaysBounceVertical_;
    const bool horizontal = max.x() > min.x() || alwaysBounceHorizontal_;
    return qAbs(delta.x()) >= qAbs(delta.y()) ? horizontal : vertical;
}

void ScrollView::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const QPoint global = event->globalPosition().toPoint();
    notePress(global, GestureRecognizer::pressTargetAt(this, event->position().toPoint()));
    for (ScrollView *outer = enclosingScrollView(); outer; outer = outer->enclosingScrollView()) {
        outer->notePressInside(global, pressTarget_);
    }
    event->accept();
}

void ScrollView::mouseMoveEvent(QMouseEvent *event) {
    if (!pressed_) {
        event->ignore();
        return;
    }
    const QPoint delta = event->globalPosition().toPoint() - pressPos_;
    if (!dragging_) {
        if (delta.manhattanLength() < kDragSlop) {
            event->accept();
            return;
        }
        if (!canDragAlong(delta)) {
            if (enclosingScrollView()) {
                // Not this view's drag: the move goes on to the enclosing scroll views, which
                // saw the press too.
                pressed_ = false;
                event->ignore();
                return;
            }
            if (!scrollEnabled_) {
                event->accept();
                return;
            }
        }
        event->accept();
        QPointer<ScrollView> self(this);
        beginFingerDrag();
        if (!self || !dragging_) {
            return;  // the delegate's answer to the drag's start ended it
        }
    }
    dragTo(dragStartOffset_ - delta);
    event->accept();
}

void ScrollView::takeOverPress(const QPoint &globalPos, QWidget *target, const QPoint &delta) {
    notePressInside(globalPos, target);
    QPointer<ScrollView> self(this);
    beginFingerDrag();
    if (self && dragging_) {
        dragTo(dragStartOffset_ - delta);
    }
}

void ScrollView::beginFingerDrag() {
    forgetPressInEnclosingViews();
    QPointer<ScrollView> self(this);
    beginDrag();
    if (!self) {
        return;
    }
    // From here on the finger belongs to this view: its moves and its release come here even when
    // the widget it went down on leaves the screen (a row scrolled out and reused or deleted),
    // which would otherwise end Qt's delivery to that widget and strand the drag.
    if (dragging_ && isVisible()) {
        grabMouse();
    }
    // The drag owns the press now: the content under the finger must not take it as a tap.
    if (QWidget *target = pressTarget_; self && target && target != this) {
        cancellingContentPress_ = true;
        GestureRecognizer::cancelPress(target);
        if (self) {
            cancellingContentPress_ = false;
        }
    }
}

void ScrollView::mouseReleaseEvent(QMouseEvent *event) {
    if (GestureRecognizer::isCancelledPress(event)) {
        // Another gesture took the press: forget it, and let the enclosing widgets see the
        // cancel too. The cancel this view's own drag sent to its content changes nothing here.
        if (!cancellingContentPress_) {
            const bool fingerDrag = pressed_ && dragging_ && !wheeling_;
            pressed_ = false;
            if (fingerDrag) {
                endDrag();
            }
        }
        event->ignore();
        return;
    }
    if (!pressed_) {
        event->ignore();
        return;
    }
    pressed_ = false;
    event->accept();
    if (dragging_) {
        endDrag();
    } else {
        forgetPressInEnclosingViews();
        const QPoint point = mapFromGlobal(event->globalPosition().toPoint());
        if (loadMoreFooter_ && loadMoreFooter_->isVisible() && loadMoreFooter_->geometry().contains(point)) {
            loadMoreFooter_->beginLoading();  // a tap on the footer asks as a pull would
        } else {
            tapAt(point);
        }
    }
}

void ScrollView::beginDrag() {
    dragging_ = true;
    pullLoaded_ = false;
    dragStartOffset_ = offset_;
    emit willBeginDragging();
    if (auto *d = delegate_.get()) {
        d->scrollViewWillBeginDragging(this);
    }
}

void ScrollView::dragTo(const QPoint &offset) {
    if (!dragging_) {
        beginDrag();
    }
    const QPoint min = minimumContentOffset();
    const QPoint max = maximumContentOffset();
    const bool vertical = max.y() > min.y() || alwaysBounceVertical_;
    const bool horizontal = max.x() > min.x() || alwaysBounceHorizontal_;
    QPoint target(horizontal ? offset.x() : offset_.x(), vertical ? offset.y() : offset_.y());
    if (!bounces_) {
        target = clamped(target);
    }
    applyOffset(target);
}

void ScrollView::endDrag() {
    if (!dragging_) {
        return;
    }
    if (wheeling_) {
        // A drag ended from code while the wheel stream was running ends the stream with it.
        wheeling_ = false;
        wheelSettle_->stop();
    }
    releaseFinger();
    bool refreshing = false;
    if (refreshHeader_) {
        refreshing = refreshHeader_->released(minimumContentOffset().y() - offset_.y());
    }
    dragging_ = false;
    QPoint target = snapped(clamped(offset_));
    if (refreshing) {
        target = QPoint(target.x(), minimumContentOffset().y());
    }
    const bool decelerate = target != offset_;
    QPointer<ScrollView> self(this);
    emit didEndDragging(decelerate);
    if (auto *d = delegate_.get()) {
        d->scrollViewDidEndDragging(this, decelerate);
    }
    if (!self) {
        return;
    }
    if (!decelerate) {
        if (refreshing) {
            // Released exactly where the open header rests (a pull of just its height): nothing
            // moves, but the refresh the header now shows runs all the same, as after a move.
            Dispatch::async(
                [self] {
                    if (self && self->refreshHeader_ && self->refreshHeader_->isRefreshing()) {
                        self->refreshHeader_->runAction();
                    }
                },
                this);
        }
        checkLoadMore();
        reportRest();
        return;
    }
    Dispatch::async(
        [self, target, refreshing] {
            if (!self) {
                return;
            }
            self->applyOffset(self->dragging_ ? self->offset_ : target);
            if (refreshing && self->refreshHeader_) {
                self->refreshHeader_->runAction();
            }
            emit self->didEndDecelerating();
            if (auto *d = self->delegate_.get()) {
                d->scrollViewDidEndDecelerating(self);
            }
            if (self) {
                self->reportRest();
            }
        },
        this);
}

void ScrollView::releaseFinger() {
    if (QWidget::mouseGrabber() == this) {
        releaseMouse();
    }
}

void ScrollView::reportRest() {
    emit cameToRest();
}
