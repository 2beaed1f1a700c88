/*
 * Keeps one count label on a tab bar button. messageNL finds the label on the button or makes it,
 * the setter turns a count into a text and a width or hides the label, and place() positions it.
 * badgeWidth_ keeps the chosen width for later moves, which the event filter starts when the
 * button is resized.
 */
#include "uikit/QX_TabBarItemBadge.h"

#include "platform/foundation/TextNumber.h"
#include "platform/ui/TabBar.h"
#include "uikit/TextMeasure.h"

#include <QEvent>

QX_TabBarItemBadge::QX_TabBarItemBadge(QWidget *item) : QX_BadgeLabel(QColor(255, 0, 0), 8, item) {
    setObjectName(QStringLiteral("messageNL"));
    setAlignment(Qt::AlignCenter);
    setFont(TextMeasure::systemFont(12));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // No layout manages the label, so it watches its parent's resizes to keep its distance from
    // the right edge.
    item->installEventFilter(this);
    place();
    hide();
}

QX_TabBarItemBadge *QX_TabBarItemBadge::messageNL(TabBar *bar, int index) {
    if (!bar) {
        return nullptr;
    }
    QWidget *item = bar->buttonAt(index);
    if (!item) {
        return nullptr;
    }
    // This search by type is what keeps repeated calls from stacking a second badge on the same
    // item.
    if (auto *existing = item->findChild<QX_TabBarItemBadge *>(QString(), Qt::FindDirectChildrenOnly)) {
        return existing;
    }
    return new QX_TabBarItemBadge(item);
}

void QX_TabBarItemBadge::setUnReadMessageNumberWithNumber(const QString &number) {
    if (number.isNull()) {
        return;
    }
    const qint64 value = TextNumber::integerValue(number);
    if (value == 0) {
        hide();
        return;
    }
    QString shown = number;
    if (value < 10) {
        badgeWidth_ = 16;
    } else if (value <= 99) {
        // Only a two-digit count is as wide as its text; the others have fixed widths.
        const double measured = TextMeasure::boundingSize(number, TextMeasure::systemFont(12), QSizeF(100, 100),
                                                          TextMeasure::UsesLineFragmentOrigin)
                                    .width();
        // The cast drops the fraction: a measured 13.6 gives 18.6, so the badge is 18 wide.
        badgeWidth_ = static_cast<int>(measured + 5);
    } else {
        shown = QStringLiteral("...");
        badgeWidth_ = 20;
    }
    setText(shown);
    place();
    show();
    raise();
}

void QX_TabBarItemBadge::place() {
    if (QWidget *item = parentWidget()) {
        // The left edge stays 40 from the item's right, so a wider badge grows rightwards: in an
        // item 100 wide it starts at 60 and, 16 wide, ends at 76.
        setGeometry(item->width() - 40, 0, badgeWidth_, 16);
    }
}

bool QX_TabBarItemBadge::eventFilter(QObject *watched, QEvent *event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        place();
    }
    return QX_BadgeLabel::eventFilter(watched, event);
}
