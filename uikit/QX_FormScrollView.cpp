/*
 * Moves an existing widget into a new scroll view and keeps the scrollable size in step with its
 * children. An event filter on the content and its direct children turns their changes into one
 * queued fitContent(), while a resize of the scroll view fits at once.
 */
#include "uikit/QX_FormScrollView.h"

#include "uikit/QX_KeyboardFormScroller.h"

#include <QChildEvent>
#include <QEvent>

QX_FormScrollView *QX_FormScrollView::wrap(QWidget *content) {
    return new QX_FormScrollView(content);
}

QX_FormScrollView::QX_FormScrollView(QWidget *content) : ScrollView(content->parentWidget()), content_(content) {
    setObjectName(content->objectName().isEmpty() ? QStringLiteral("formScroll")
                                                  : content->objectName() + QStringLiteral("Scroll"));
    setGeometry(content->geometry());
    // The scroll view takes the content's place among its siblings, above and below the same ones.
    stackUnder(content);
    // Read before setParent(), which hides the widget. isHidden() reports only an explicit hide,
    // so content whose window is not up yet still counts as shown.
    const bool shown = !content->isHidden();
    content->setParent(contentView());
    content->move(0, 0);
    content->setVisible(shown);
    setVisible(shown);
    keyboardScroller_ = new QX_KeyboardFormScroller(this);
    content->installEventFilter(this);
    // Children that are already there send no ChildAdded, so they are watched here.
    for (QObject *child : content->children()) {
        if (auto *widget = qobject_cast<QWidget *>(child)) {
            watch(widget);
        }
    }
    fitContent();
}

QX_FormScrollView *QX_FormScrollView::of(const QWidget *widget) {
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        // The content sits two levels below its scroll view, inside contentView(), hence the
        // grandparent. Comparing with content_ rejects other widgets at that depth.
        if (auto *scroll = qobject_cast<QX_FormScrollView *>(w->parentWidget() ? w->parentWidget()->parentWidget()
                                                                               : nullptr);
            scroll && scroll->content_ == w) {
            return scroll;
        }
    }
    return nullptr;
}

QWidget *QX_FormScrollView::fixedParent(QWidget *widget) {
    QX_FormScrollView *scroll = of(widget);
    return scroll ? static_cast<QWidget *>(scroll) : widget;
}

void QX_FormScrollView::watch(QWidget *widget) {
    widget->installEventFilter(this);
}

void QX_FormScrollView::fitContent() {
    fitQueued_ = false;
    if (!content_) {
        return;
    }
    // Starting from the view's own height keeps short content as high as the frame.
    // QRect::bottom() is one less than top plus height: a child at y 560, 40 high, reports 599 and
    // gives 600.
    int bottom = height();
    for (QObject *child : content_->children()) {
        const auto *widget = qobject_cast<QWidget *>(child);
        if (widget && !widget->isHidden() && !widget->isWindow()) {
            bottom = qMax(bottom, widget->geometry().bottom() + 1);
        }
    }
    const QSize size(width(), bottom);
    // Tells the filter that this resize is the fit's own, so it does not queue another pass.
    fitting_ = true;
    content_->resize(size);
    fitting_ = false;
    setContentSize(size);
}

void QX_FormScrollView::fitLater() {
    if (fitQueued_) {
        return;
    }
    fitQueued_ = true;
    // Queued because ChildAdded can arrive while the child is still being constructed, and so that
    // a burst of changes costs one measurement.
    QMetaObject::invokeMethod(this, &QX_FormScrollView::fitContent, Qt::QueuedConnection);
}

bool QX_FormScrollView::eventFilter(QObject *watched, QEvent *event) {
    if (watched == content_) {
        switch (event->type()) {
        case QEvent::ChildAdded:
            if (auto *widget = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child())) {
                watch(widget);
            }
            fitLater();
            break;
        case QEvent::ChildRemoved:
            fitLater();
            break;
        case QEvent::Resize:
            if (!fitting_) {
                fitLater();
            }
            break;
        default:
            break;
        }
    } else if (content_ && watched->parent() == content_) {
        // A child that has left the content keeps the filter, but the parent test above ignores
        // its events.
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            fitLater();
            break;
        default:
            break;
        }
    }
    return ScrollView::eventFilter(watched, event);
}

void QX_FormScrollView::resizeEvent(QResizeEvent *event) {
    ScrollView::resizeEvent(event);
    fitContent();
}
