/*
 * Lays out the trade search entry: a heading and a tappable text in the top 40 pixels, the keyword
 * history in the rest. The tap is only passed on to the delegate; the view neither empties the
 * history nor touches its store.
 */
#include "trade/search/QX_TradeSearchView.h"

#include "uikit/QX_DynamicLabel.h"
#include "uikit/QX_KitScreen.h"

#include <QEvent>
#include <QLabel>

namespace {
QLabel *label(QWidget *parent, const QRect &frame, const QString &text, int fontSize, const QColor &colour,
              Qt::Alignment alignment) {
    auto *label = new QLabel(text, parent);
    label->setGeometry(frame);
    label->setFont(QX_KitScreen::systemFont(fontSize));
    label->setAlignment(alignment | Qt::AlignVCenter);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    // A child added to a parent that is already visible stays hidden until it is shown.
    label->show();
    return label;
}
}  // namespace

QX_TradeSearchView::QX_TradeSearchView(const QRect &frame, QWidget *parent) : QWidget(parent) {
    setGeometry(frame);
    const int width = frame.width();
    historyLable_ = label(this, QRect(5, 15, width / 2 - 10, 20), QStringLiteral("历史搜索记录"), 12,
                          QColor(Qt::gray), Qt::AlignLeft);
    cleanButton_ = label(this, QRect(width - 105, 10, 100, 30), QStringLiteral("清空搜索记录"), 14,
                         QColor(Qt::darkGray), Qt::AlignRight);
    // QLabel has no clicked signal, so the view watches the label's events and takes the mouse
    // release as the tap.
    cleanButton_->installEventFilter(this);
    historyView_ = new QX_DynamicLabel(QRect(0, 40, width, frame.height() - 40), this);
    historyView_->show();
}

bool QX_TradeSearchView::eventFilter(QObject *watched, QEvent *event) {
    if (watched == cleanButton_ && event->type() == QEvent::MouseButtonRelease) {
        if (delegate_) {
            delegate_->cleanSearchButtonClick();
        }
        // Consumed even when no delegate is set.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
