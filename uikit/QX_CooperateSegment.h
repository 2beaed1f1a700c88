#pragma once

#include "platform/ui/SegmentedControl.h"
#include "platform/ui/WeakDelegate.h"

#include <QRect>
#include <QStringList>

class QX_CooperateSegment;

// Told which item of a title switch the user chose; a method left as it is does nothing.
class QX_CooperateSegmentDelegate {
public:
    virtual ~QX_CooperateSegmentDelegate() = default;
    virtual void segmentActionForIndexZeroWithSegments(QX_CooperateSegment *) {}
    virtual void segmentActionForIndexOneWithSegments(QX_CooperateSegment *) {}
};

// The two-item switch a detail or home screen shows in its navigation bar in place of its title
// (trade "出售" / "求购", course "课程" / "机构", project "项目" / "公司", job "职位" / "公司").
// Each item is 85 points wide and 29 high, white, in the 18-point system face; a frame narrower or
// lower than its items grows about its middle to hold them. The first is selected from the start without telling anyone. A user's change to the other item tells the delegate.
class QX_CooperateSegment final : public SegmentedControl {
    Q_OBJECT
public:
    static constexpr double kItemWidth = 85;

    QX_CooperateSegment(const QRect &frame, const QStringList &titleArray, QWidget *parent = nullptr);

    // The switch of a detail screen: 160 x 66 (170 wide once it holds its two items), centred
    // at the top of the navigation bar `navView`, shown in place of the title label `titleLab`
    // (hidden).
    static QX_CooperateSegment *inDetailTitle(QWidget *navView, QWidget *titleLab, const QStringList &titleArray,
                                              QX_CooperateSegmentDelegate *delegate);

    void setDelegate(QX_CooperateSegmentDelegate *delegate) { delegate_ = delegate; }
    [[nodiscard]] QX_CooperateSegmentDelegate *delegate() const { return delegate_.get(); }

private:
    void segmentAction(int index);

    WeakDelegate<QX_CooperateSegmentDelegate> delegate_;
};
