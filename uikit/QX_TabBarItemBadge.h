#pragma once

#include "uikit/QX_BadgeLabel.h"

#include <QString>

class TabBar;

// The unread badge of a root tab item ("messageNL"): a red 16-point label at the item's top
// right, hidden until a count arrives.
class QX_TabBarItemBadge final : public QX_BadgeLabel {
    Q_OBJECT
public:
    // The badge of the item at `index`, created with the item's widget on first use; null when
    // there is no such item.
    static QX_TabBarItemBadge *messageNL(TabBar *bar, int index);

    // The badge rule: a null text changes nothing; 0 (or no leading number) hides the badge;
    // below 10 a 16-point circle; 10 to 99 the text's width + 5; 100 and more "..." at 20 points.
    void setUnReadMessageNumberWithNumber(const QString &number);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit QX_TabBarItemBadge(QWidget *item);
    void place();

    int badgeWidth_ = 16;
};
