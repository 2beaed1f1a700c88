/*
 * Draws a row of equal tabs inside a horizontal scroll view and keeps one of them selected. A
 * press goes to tabPressed, which tells the owner's block, moves the checked state, scrolls the
 * header and slides the line; setDefaultIndex makes the same selection from code, without the
 * block and without scrolling. Both keep defaultIndex_ (counted from 1), titleBtn_ and the checked
 * buttons in step. The colour and font setters only store their value and restyle through
 * refreshTabs.
 */
#include "schedule/resources/QX_RunResourcesLeadView.h"

#include "core/QX_BaseViewController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewAnimation.h"
#include "uikit/QX_KitScreen.h"

#include <QPushButton>
#include <QtMath>

#include <utility>

namespace {
constexpr int kLeadMaxVisibleTabs = 6;
constexpr int kLeadLineHeight = 2;

// %1 and %2 are filled in this order, so the normal colour must stay the first argument.
QString leadTabStyle(const QColor &normal, const QColor &selected) {
    return QStringLiteral("QPushButton { background-color: white; border: none; color: %1; }"
                          "QPushButton:checked { color: %2; }")
        .arg(normal.name(), selected.name());
}
}  // namespace

QX_RunResourcesLeadView::QX_RunResourcesLeadView(const QRect &frame, const QStringList &titles, ClickBlock clickBlick,
                                                 QWidget *parent)
    : QWidget(parent), titles_(titles), block_(std::move(clickBlick)) {
    setGeometry(frame);
    titleFont_ = QX_KitScreen::systemFont(15);
    const int screenW = QX_BaseViewController::screenSize().width();
    const int count = int(titles.size());
    // Up to six tabs share the screen width; beyond six each takes a sixth and the rest scroll. At
    // 375 points, 4 titles give 93.75 each, and 8 titles give 62.5 with a content width of 500.
    // The zero case avoids a division by zero.
    btn_w_ = count > kLeadMaxVisibleTabs ? double(screenW) / kLeadMaxVisibleTabs
                                         : (count > 0 ? double(screenW) / count : double(screenW));

    bgScrollView_ = new ScrollView(this);
    bgScrollView_->setGeometry(0, 0, screenW, frame.height());
    bgScrollView_->setAutoFillBackground(true);
    QPalette white = bgScrollView_->palette();
    white.setColor(QPalette::Window, Qt::white);
    bgScrollView_->setPalette(white);
    bgScrollView_->setShowsHorizontalScrollIndicator(false);
    bgScrollView_->setContentSize(QSize(qCeil(btn_w_ * count), frame.height()));
    QWidget *content = bgScrollView_->contentView();

    for (int i = 0; i < count; ++i) {
        auto *button = new QPushButton(titles.at(i), content);
        button->setObjectName(QStringLiteral("resourcesTab%1").arg(i + 1));
        button->setProperty("tag", i + 1);
        button->setCheckable(true);
        // The width is the difference of two rounded edges, so neighbours meet without gaps. With
        // 93.75 the edges fall at 0, 94, 188, 281 and 375, giving widths 94, 94, 93 and 94.
        button->setGeometry(qRound(i * btn_w_), 0, qRound((i + 1) * btn_w_) - qRound(i * btn_w_),
                            frame.height() - kLeadLineHeight);
        connect(button, &QPushButton::pressed, this, [this, button] { tabPressed(button); });
        // The release would toggle the tab again: the selection stays what the press made it.
        connect(button, &QPushButton::clicked, this, [this, button] { button->setChecked(button == titleBtn_); });
        btns_.append(button);
    }
    if (!btns_.isEmpty()) {
        titleBtn_ = btns_.first();
        titleBtn_->setChecked(true);
    }
    // Created after the buttons, so it is stacked above them where they overlap.
    selectLine_ = new QWidget(content);
    selectLine_->setObjectName(QStringLiteral("selectLine"));
    selectLine_->setAutoFillBackground(true);
    selectLine_->setGeometry(lineFrameFor(1));

    auto *bottomLine = new QWidget(this);
    bottomLine->setGeometry(0, frame.height() - 1, frame.width(), 1);
    bottomLine->setAutoFillBackground(true);
    QPalette linePal = bottomLine->palette();
    linePal.setColor(QPalette::Window, QColor(237, 236, 243));
    bottomLine->setPalette(linePal);
    // Must come last, because refreshTabs uses selectLine_ as well as the buttons.
    refreshTabs();
}

// Uses the same rounded edges as the tabs, so the line matches its tab exactly. It ends one point
// above the bottom, where the grey bottom line runs: at height 40 it covers 37 and 38.
QRect QX_RunResourcesLeadView::lineFrameFor(int index) const {
    const int i = index - 1;
    return QRect(qRound(i * btn_w_), height() - kLeadLineHeight - 1, qRound((i + 1) * btn_w_) - qRound(i * btn_w_),
                 kLeadLineHeight);
}

void QX_RunResourcesLeadView::refreshTabs() {
    for (QPushButton *button : std::as_const(btns_)) {
        button->setFont(titleFont_);
        button->setStyleSheet(leadTabStyle(titleNomalColor_, titleSelectColor_));
    }
    QPalette pal = selectLine_->palette();
    pal.setColor(QPalette::Window, titleSelectColor_);
    selectLine_->setPalette(pal);
}

void QX_RunResourcesLeadView::tabPressed(QPushButton *button) {
    const int tag = button->property("tag").toInt();
    // The block also hears a press on the tab already selected, and it runs while defaultIndex_
    // still names the previous tab.
    if (block_) {
        block_(tag);
    }
    if (tag == defaultIndex_) {
        button->setChecked(true);  // a press on the selected tab leaves it selected
        return;
    }
    if (titleBtn_) {
        titleBtn_->setChecked(false);
    }
    button->setChecked(true);
    titleBtn_ = button;
    defaultIndex_ = tag;
    // The tapped tab stands two tab widths from the left edge where the header can scroll that far.
    const int maxOffset = qMax(0, bgScrollView_->contentSize().width() - bgScrollView_->width());
    // With 8 tabs of 62.5 on 375 points maxOffset is 125: tab 2 starts at 63 and stays at offset
    // 0, tab 4 starts at 188 and gives 63, and tab 8 would give 313 but is held at 125.
    const int offset = qBound(0, qRound(button->x() - 2 * btn_w_), maxOffset);
    bgScrollView_->setContentOffset(QPoint(offset, 0));
    moveLineTo(tag);
}

void QX_RunResourcesLeadView::setDefaultIndex(int index) {
    defaultIndex_ = index;
    refreshTabs();
    for (QPushButton *button : std::as_const(btns_)) {
        const bool selected = button->property("tag").toInt() == index;
        button->setChecked(selected);
        if (selected) {
            titleBtn_ = button;
        }
    }
    moveLineTo(index);
}

void QX_RunResourcesLeadView::moveLineTo(int index) {
    // An index without a tab leaves the line where it stands.
    if (index < 1 || index > btns_.size()) {
        return;
    }
    ViewAnimation::animate(selectLine_, "geometry", lineFrameFor(index), kAnimationMs);
}

void QX_RunResourcesLeadView::setTitleNomalColor(const QColor &color) {
    titleNomalColor_ = color;
    refreshTabs();
}

void QX_RunResourcesLeadView::setTitleSelectColor(const QColor &color) {
    titleSelectColor_ = color;
    refreshTabs();
}

void QX_RunResourcesLeadView::setTitleFont(const QFont &font) {
    titleFont_ = font;
    refreshTabs();
}
