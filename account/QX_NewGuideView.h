#pragma once

#include "platform/ui/ScrollView.h"
#include "platform/ui/WeakDelegate.h"

#include <QRect>
#include <QStringList>
#include <QWidget>

class QX_NewGuideViewDelegate {
public:
    virtual ~QX_NewGuideViewDelegate() = default;
    virtual void jumpToRoot() {}
};

// The one-time guide after the first login: full-screen pages; a tap moves one page on, and a
// tap or the start of a drag on the last page leaves the guide (jumpToRoot). A swipe turns the
// page as the scroll view's paging does, and is never also a tap.
class QX_NewGuideView final : public QWidget, public ScrollViewDelegate {
    Q_OBJECT
public:
    explicit QX_NewGuideView(const QRect &frame, QWidget *parent = nullptr);

    void setDelegate(QX_NewGuideViewDelegate *delegate) { delegate_ = delegate; }
    [[nodiscard]] QX_NewGuideViewDelegate *delegate() const { return delegate_.get(); }

    void layoutNewGuideScroll();
    void jumpNext();
    // On the last page: tells the delegate to leave and answers true.
    bool setNewGuideScrollViewContentOffset();
    void scrollViewWillBeginDragging(ScrollView *scrollView) override;

    [[nodiscard]] QRect defaultFrame() const { return defaultFrame_; }
    [[nodiscard]] ScrollView *guideScroll() const { return guideScroll_; }
    [[nodiscard]] const QStringList &imgArr();

private:
    QRect defaultFrame_;
    WeakDelegate<QX_NewGuideViewDelegate> delegate_;
    ScrollView *guideScroll_ = nullptr;
    QStringList imgArr_;
};
