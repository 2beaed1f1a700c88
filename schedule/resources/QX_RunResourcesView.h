#pragma once

#include "platform/ui/ScrollView.h"

#include <QList>
#include <QStringList>
#include <QWidget>

class QX_RunResourcesLeadView;

// The resource manager's paging area under its tab header: a tab shows its page at once, and a
// swipe that comes to rest selects the tab of the page shown. Only the resource manager
// (QX_RunResourcesController) shows it, which no screen opens.
class QX_RunResourcesView final : public QWidget, public ScrollViewDelegate {
    Q_OBJECT
public:
    static constexpr int kHeaderHeight = 44;

    // The pages are placed side by side, each a screen wide, under the header.
    QX_RunResourcesView(const QRect &frame, const QStringList &titles, const QList<QWidget *> &viewArr,
                        QWidget *parent = nullptr);

    [[nodiscard]] ScrollView *bgScrollView() const { return bgScrollView_; }
    [[nodiscard]] QX_RunResourcesLeadView *LeadToolView() const { return leadToolView_; }

    void scrollViewDidEndDecelerating(ScrollView *scrollView) override;
    void scrollViewDidEndDragging(ScrollView *scrollView, bool willDecelerate) override;

private:
    void pageCameToRest();

    ScrollView *bgScrollView_ = nullptr;
    QX_RunResourcesLeadView *leadToolView_ = nullptr;
};
