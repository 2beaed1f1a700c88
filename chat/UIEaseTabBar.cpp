/*
 * Lays out the tabs once in the constructor and afterwards only swaps their pictures and
 * backgrounds. A tap goes through tabTapped, which lets setSelectedIndex store and draw the new
 * index and then runs the change block, so the block can read the new index from the bar. Code
 * that calls setSelectedIndex itself gets the redraw without the block.
 */
#include "chat/UIEaseTabBar.h"

#include "platform/ui/ScrollView.h"
#include "uikit/QX_KitButton.h"
#include "uikit/QX_KitScreen.h"
#include "uikit/TextMeasure.h"
#include "uikit/UIView_Common.h"

namespace {
const QColor kEaseTabLine(0xdd, 0xdd, 0xdd);
const QColor kEaseTabSelected(0xe5, 0xe5, 0xe5);
const QColor kEaseTabSend(0x17, 0x71, 0xF8);

// A 0.5-point line at the right edge of a tab.
void easeTabRightLine(QWidget *view) {
    // The x position comes from the tab's present width, 59 for a tab 60 wide, so the tab needs
    // its geometry before this runs.
    auto *line = new QWidget(view);
    line->setAutoFillBackground(true);
    QPalette pal = line->palette();
    pal.setColor(QPalette::Window, kEaseTabLine);
    line->setPalette(pal);
    line->setAttribute(Qt::WA_TransparentForMouseEvents);
    line->setGeometry(view->width() - 1, 0, 1, view->height());
}
}  // namespace

UIEaseTabBar::UIEaseTabBar(const QRect &frame, const QList<QPixmap> &selectedImages,
                           const QList<QPixmap> &unSelectedImages, QWidget *parent)
    : QWidget(parent), selectedImages_(selectedImages), unSelectedImages_(unSelectedImages) {
    setGeometry(frame);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    numOfTabs_ = int(selectedImages_.size());

    scrollView_ = new ScrollView(this);
    // The strip ends where the send button starts: a frame 375 wide leaves it 315, and eight tabs
    // then give 480 of content to scroll.
    scrollView_->setGeometry(0, 0, frame.width() - int(buttonWidth_), int(kHeight));
    scrollView_->setShowsHorizontalScrollIndicator(false);
    for (int i = 0; i < numOfTabs_; ++i) {
        auto *tab = new QX_KitButton(scrollView_->contentView());
        tab->setGeometry(QX_KitScreen::pixelFrame(QRectF(i * buttonWidth_, 0, buttonWidth_, kHeight)));
        // value() yields a null pixmap when this list is shorter than the selected one, which sets
        // the number of tabs.
        tab->setImage(unSelectedImages_.value(i));
        easeTabRightLine(tab);
        connect(tab, &QAbstractButton::clicked, this, [this, i] { tabTapped(i); });
        tabButtons_.append(tab);
    }
    scrollView_->setContentSize(QSize(int(numOfTabs_ * buttonWidth_), int(kHeight)));

    sendButton_ = new QX_KitButton(this);
    sendButton_->setGeometry(QX_KitScreen::pixelFrame(QRectF(frame.width() - buttonWidth_, 0, buttonWidth_, kHeight)));
    sendButton_->setBackgroundColor(kEaseTabSend);
    sendButton_->setTitleColor(Qt::white);
    sendButton_->setFont(TextMeasure::systemFont(17));
    sendButton_->setTitle(QStringLiteral("发送"));
    connect(sendButton_, &QAbstractButton::clicked, this, [this] {
        if (sendButtonClickedBlock_) {
            // The block runs from a copy, so it may replace the stored block while it runs.
            const auto block = sendButtonClickedBlock_;
            block();
        }
    });
    UIView_Common::addLineUp(this, true, false, kEaseTabLine);
}

void UIEaseTabBar::setSelectedIndex(int index) {
    // The index starts at -1, so a first call with 0 still draws tab 0 as selected.
    if (index == selectedIndex_) {
        return;
    }
    // An index without a tab, such as -1, is stored too and leaves each tab drawn as unselected.
    selectedIndex_ = index;
    for (int i = 0; i < tabButtons_.size(); ++i) {
        QX_KitButton *tab = tabButtons_.at(i);
        if (i == index) {
            tab->setImage(selectedImages_.value(i));
            tab->setBackgroundColor(kEaseTabSelected);
        } else {
            tab->setImage(unSelectedImages_.value(i));
            tab->setBackgroundColor(Qt::transparent);
        }
    }
}

void UIEaseTabBar::tabTapped(int index) {
    if (index == selectedIndex_) {
        return;
    }
    setSelectedIndex(index);
    if (selectedIndexChangedBlock_) {
        const auto block = selectedIndexChangedBlock_;
        block(this);
    }
}
