/*
 * Puts a caption, a clear link and a scrolling field of keyword tags below the inherited search
 * header. The link is a plain label without a click signal, so an event filter turns a release on
 * it into a delegate call. Whenever the tags change, the old ones are dropped, the tag view
 * returns to its default frame and the scroll range is fitted again.
 */
#include "schedule/resources/QX_RunResInputSearchView.h"

#include "platform/ui/ScrollView.h"
#include "uikit/QX_DynamicLabel.h"
#include "uikit/QX_KitScreen.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>

namespace {
// Has to match the top margin and height used in QX_RunResSearchView; if only one side changes,
// the caption row overlaps the header or drifts away from it.
constexpr int kResInputHeaderBottom = 45;  // 5 from the top + 40
constexpr int kResInputCleanWidth = 100;
constexpr int kResInputCleanHeight = 30;
}  // namespace

QX_RunResInputSearchView::QX_RunResInputSearchView(const QRect &frame, QWidget *parent)
    : QX_RunResSearchView(frame, parent) {
    const int w = frame.width();
    const int top = kResInputHeaderBottom + 5;

    historyLable_ = new QLabel(QStringLiteral("历史搜索记录"), this);
    historyLable_->setFont(QX_KitScreen::systemFont(12));
    QPalette grey = historyLable_->palette();
    grey.setColor(QPalette::WindowText, QColor(142, 142, 147));
    historyLable_->setPalette(grey);
    historyLable_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    historyLable_->setGeometry(5, top, w / 2 - 10, 20);

    cleanButton_ = new QLabel(QStringLiteral("清空搜索记录"), this);
    cleanButton_->setObjectName(QStringLiteral("cleanButton"));
    cleanButton_->setFont(QX_KitScreen::systemFont(14));
    QPalette dark = cleanButton_->palette();
    dark.setColor(QPalette::WindowText, QColor(64, 64, 64));
    cleanButton_->setPalette(dark);
    cleanButton_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cleanButton_->setGeometry(w - 5 - kResInputCleanWidth, top, kResInputCleanWidth, kResInputCleanHeight);
    cleanButton_->installEventFilter(this);

    // The caption row starts at 50 and the link is 30 high, so the tags begin at 80; a frame 600
    // high leaves them 520.
    const int tagsTop = top + kResInputCleanHeight;
    historyScroll_ = new ScrollView(this);
    historyScroll_->setGeometry(0, tagsTop, w, frame.height() - tagsTop);
    historyView_ = new QX_DynamicLabel(QRect(0, 0, w, 0), historyScroll_->contentView());
    fitHistory();
}

bool QX_RunResInputSearchView::eventFilter(QObject *watched, QEvent *event) {
    if (watched == cleanButton_ && event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // The position is relative to the link, so a finger that slid off before lifting clears
        // nothing.
        if (cleanButton_->rect().contains(mouse->position().toPoint())) {
            if (QX_RunResInputSearchViewDelegate *delegate = delegate_.get()) {
                delegate->cleanSearchButtonClick();
            }
        }
        return true;
    }
    // QLabel ignores a press, which would then pass on to the parent widget; taking it here keeps
    // the whole tap with the link.
    if (watched == cleanButton_ && event->type() == QEvent::MouseButtonPress) {
        return true;
    }
    return QX_RunResSearchView::eventFilter(watched, event);
}

void QX_RunResInputSearchView::showKeywords(const QStringList &keywords) {
    historyView_->cleanSubviews();
    // The frame goes back to its default before the layout, so the height of the former tags does
    // not carry over.
    historyView_->setGeometry(historyView_->defaultFrame());
    historyView_->layoutLabelViewWithTitles(keywords);
    fitHistory();
}

void QX_RunResInputSearchView::cleanKeywords() {
    historyView_->cleanSubviews();
    historyView_->setGeometry(historyView_->defaultFrame());
    fitHistory();
}

void QX_RunResInputSearchView::fitHistory() {
    // The content is exactly as wide as the scroll area, so only the height of the tags can make
    // it scroll.
    historyScroll_->setContentSize(QSize(historyScroll_->width(), historyView_->height()));
}
