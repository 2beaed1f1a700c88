/*
 * Lays out a bar of two picture-over-title buttons and passes taps on them to a delegate, which
 * may be absent. Each button carries a number in its "tag" property, and one click handler reads
 * it to choose the delegate call. A tap does not change the collect button's look by itself: that
 * happens through collectButtonClickChangeIsSelected, which the owner calls.
 */
#include "trade/detail/QX_TradeImageButtons.h"

#include "uikit/QX_ImageButton.h"
#include "uikit/QX_KitScreen.h"

#include <QPainter>

namespace {
const QString kTradeCollectImage = QStringLiteral("shoucang (1)");
const QString kTradeCollectedImage = QStringLiteral("shoucang (2)");
}  // namespace

QX_TradeImageButtons::QX_TradeImageButtons(const QRect &frame, QWidget *parent)
    : QWidget(parent), defaultFrame_(frame) {
    setGeometry(frame);
    // Integer division: a width of 320 gives 159, so the buttons span 0 to 159 and 161 to 320. An
    // odd width such as 321 also gives 159 and leaves one more strip at the right edge.
    const int half = (frame.width() - 2) / 2;
    conButton_ = button(QStringLiteral("联系"), QStringLiteral("kuaix (1)"), kContactTag);
    conButton_->setGeometry(0, 1, half, frame.height());
    collButton_ = button(QStringLiteral("收藏"), kTradeCollectImage, kCollectTag);
    collButton_->setGeometry(half + 2, 1, half, frame.height());
    collectImageName_ = kTradeCollectImage;
    // Must follow setGeometry, because the picture and title places are worked out from the
    // button's current width.
    placeInside(conButton_);
    placeInside(collButton_);
}

QX_ImageButton *QX_TradeImageButtons::button(const QString &title, const QString &imageName, int tag) {
    auto *view = new QX_ImageButton(this);
    view->setTitle(title);
    view->setImageNamed(imageName);
    view->setProperty("tag", tag);
    view->setBackgroundColor(Qt::white);
    view->setTitleColor(Qt::gray);
    view->setTitleAlignment(Qt::AlignCenter);
    QFont font(QStringLiteral("Helvetica"));
    font.setBold(true);
    font.setPixelSize(11);
    view->setFont(font);
    view->setFocusPolicy(Qt::NoFocus);
    // The bar is the connection's context object, so the lambda cannot run once the bar is gone.
    connect(view, &QPushButton::clicked, this, [this, view] { imageButtonClick(view); });
    view->show();
    return view;
}

void QX_TradeImageButtons::placeInside(QX_ImageButton *button) {
    const double width = button->width();
    // Centres a 26-point picture: a width of 159 gives x = 66.5, a width of 320 gives x = 147. The
    // title takes the middle half of the width, from y = 33, 2 points below the picture.
    button->setImageRect(QRectF((width - 26) / 2, 5, 26, 26));
    button->setTitleRect(QRectF(width * 0.25, 33, width * 0.5, 10));
}

void QX_TradeImageButtons::paintEvent(QPaintEvent *event) {
    Q_UNUSED(event)
    QPainter painter(this);
    // A brush made from a picture repeats it, so the pattern fills a bar of any size.
    painter.fillRect(rect(), QBrush(QX_KitScreen::imageNamed(QStringLiteral("jiahaoyou-btn_pre"))));
}

void QX_TradeImageButtons::setupTradeImageButtonWithType(qint64 type) {
    if (type == 0) {
        // Deleted rather than hidden, and nothing here creates it again, so this form lasts for
        // the life of the bar. Asking for type 0 twice is harmless, since deleting null does
        // nothing.
        delete conButton_;
        conButton_ = nullptr;
        collButton_->setGeometry(0, 1, defaultFrame_.width(), defaultFrame_.height() - 1);
        placeInside(collButton_);
    } else if (type == 1) {
        collectButtonClickChangeIsSelected(true);
    }
}

void QX_TradeImageButtons::collectButtonClickChangeIsSelected(bool selected) {
    collectImageName_ = selected ? kTradeCollectedImage : kTradeCollectImage;
    collButton_->setTitle(selected ? QStringLiteral("取消收藏") : QStringLiteral("收藏"));
    collButton_->setImageNamed(collectImageName_);
}

void QX_TradeImageButtons::imageButtonClick(QX_ImageButton *sender) {
    QX_TradeImageButtonsDelegate *delegate = delegate_.get();
    if (!delegate) {
        return;
    }
    // A button without the property would read as 0, which matches neither tag, so nothing would
    // be called.
    const int tag = sender->property("tag").toInt();
    if (tag == kContactTag) {
        delegate->contactButtonClick();
    } else if (tag == kCollectTag) {
        delegate->collectButtonClick();
    }
}
