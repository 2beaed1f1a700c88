#include "uikit/QX_CooperateSegment.h"

#include "uikit/QX_KitScreen.h"

#include <QtMath>

#include <algorithm>

namespace {
// The navigation bar's blue: the selected title reads as cut out of the white fill.
const QColor kBarColor(52, 141, 254);
}  // namespace

QX_CooperateSegment::QX_CooperateSegment(const QRect &frame, const QStringList &titleArray, QWidget *parent)
    : SegmentedControl(titleArray, parent) {
    for (int i = 0; i < numberOfSegments(); ++i) {
        setWidthForSegment(kItemWidth, i);
    }
    // A frame narrower or lower than the items grows about its middle, so that no item, border,
    // corner or the bottom of a title's glyphs is cut off or crossed by the border.
    const int items = qCeil(kItemWidth * numberOfSegments());
    const int grow = std::max(0, items - frame.width());
    const int rise = std::max(0, kControlHeight - frame.height());
    setGeometry(frame.adjusted(-grow / 2, -rise / 2, grow - grow / 2, rise - rise / 2));
    setTintColor(Qt::white);
    setSelectedTitleColor(kBarColor);
    setTitleFont(QX_KitScreen::systemFont(18));
    setSelectedSegmentIndex(0);
    connect(this, &SegmentedControl::valueChanged, this, &QX_CooperateSegment::segmentAction);
}

void QX_CooperateSegment::segmentAction(int index) {
    QX_CooperateSegmentDelegate *delegate = delegate_.get();
    if (!delegate) {
        return;
    }
    if (index == 0) {
        delegate->segmentActionForIndexZeroWithSegments(this);
    } else if (index == 1) {
        delegate->segmentActionForIndexOneWithSegments(this);
    }
}

QX_CooperateSegment *QX_CooperateSegment::inDetailTitle(QWidget *navView, QWidget *titleLab,
                                                        const QStringList &titleArray,
                                                        QX_CooperateSegmentDelegate *delegate) {
    const int w = QX_KitScreen::width();
    auto *segment = new QX_CooperateSegment(QRect((w - 160) / 2, 25, 160, 66), titleArray, navView);
    segment->setDelegate(delegate);
    segment->show();
    if (titleLab) {
        titleLab->hide();
    }
    return segment;
}
