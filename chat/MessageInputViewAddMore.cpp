/*
 * Builds the more panel's grid once, in the constructor, from the width of the frame it is given
 * and one of two fixed item tables. Each entry becomes an icon button plus a separate caption
 * label, both children of the panel, and the button keeps a pointer to its label. A click goes
 * through addMoreItemClick() to the delegate, which tells the items apart by their tag. A later
 * resize does not lay the grid out again.
 */
#include "chat/MessageInputViewAddMore.h"

#include "platform/ui/Images.h"
#include "uikit/QX_KitScreen.h"
#include "uikit/TextMeasure.h"
#include "uikit/UIView_Common.h"

#include <QLabel>
#include <QPainter>

namespace {

const QColor kAddMoreBackground(0xf8, 0xf8, 0xf8);
constexpr double kAddMoreItemSide = 50;
constexpr double kAddMoreRowPitch = 91;
constexpr double kAddMoreTop = 25;

}  // namespace

void MessageInputViewAddMoreItem::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // A state without a picture of its own falls back to the one backgroundImage() returns when no
    // state is named.
    const QPixmap icon = backgroundImage(currentState()).isNull() ? backgroundImage() : backgroundImage(currentState());
    painter.drawPixmap(rect(), icon);
    if (isDown()) {
        painter.fillRect(rect(), QColor(0, 0, 0, 25));
    }
}

MessageInputViewAddMore::MessageInputViewAddMore(const QRect &frame, bool isSingleChat, QWidget *parent)
    : QWidget(parent) {
    setGeometry(frame);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kAddMoreBackground);
    setPalette(pal);
    addItemViews(isSingleChat);
}

// Four 50-point items take 200 points and leave five gaps, two of them at the edges: a width of
// 375 gives 35, so the items start at 35, 120, 205 and 290.
float MessageInputViewAddMore::spacingForWidth(double width) {
    return float(width - 200) / 5.0f;
}

void MessageInputViewAddMore::addItemViews(bool isSingleChat) {
    struct AddMoreEntry {
        const char *title;
        const char *icon;
    };
    static const AddMoreEntry single[] = {
        {"相机", "xiangji.png"},         {"图片", "tupian.png"},           {"位置", "weizhi.png"},
        {"小视频", "xiaoshipin.png"},    {"语音聊天", "yuyinliaotian.png"}, {"视频聊天", "shipinliaotian.png"},
        {"名片", "mingpian.png"},        {"文件", "filePituce"},
    };
    static const AddMoreEntry circle[] = {
        {"相机", "xiangji.png"}, {"图片", "tupian.png"},      {"位置", "weizhi.png"},
        {"小视频", "xiaoshipin.png"}, {"名片", "mingpian.png"},
    };
    const AddMoreEntry *entries = isSingleChat ? single : circle;
    // These counts must match the lengths of the two tables above, because the loop indexes the
    // chosen table through a bare pointer.
    const int count = isSingleChat ? 8 : 5;
    const float spacing = spacingForWidth(width());
    for (int i = 0; i < count; ++i) {
        auto *item = new MessageInputViewAddMoreItem(this);
        const double x = spacing + (spacing + kAddMoreItemSide) * (i % 4);
        // The integer division picks the row: items 0 to 3 lie at y 25, items 4 to 7 at 116.
        const double y = (i / 4) * kAddMoreRowPitch + kAddMoreTop;
        item->setGeometry(QX_KitScreen::pixelFrame(QRectF(x, y, kAddMoreItemSide, kAddMoreItemSide)));
        const QString title = QString::fromUtf8(entries[i].title);
        item->setTitle(title);
        item->setBackgroundImage(Images::named(QString::fromUtf8(entries[i].icon)));
        item->setFocusPolicy(Qt::NoFocus);
        // The fifth circle item skips tag 5, which is "语音聊天" in a single chat. Tag 8 is "文件"
        // there, so a receiver must know the chat kind to read it.
        UIView_Common::setTag(item, (!isSingleChat && i == 4) ? 8 : i + 1);
        auto *caption = new QLabel(title, this);
        caption->setTextFormat(Qt::PlainText);
        caption->setFont(TextMeasure::systemFont(12));
        caption->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        QPalette pal = caption->palette();
        pal.setColor(QPalette::WindowText, Qt::black);
        caption->setPalette(pal);
        caption->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The caption is 80 points wide, 15 more than the icon on either side, so it stays centred
        // under it.
        caption->setGeometry(QX_KitScreen::pixelFrame(QRectF(x - 15, y + kAddMoreItemSide + 6, kAddMoreItemSide + 30, 18)));
        item->setTitleLabel(caption);
        connect(item, &QAbstractButton::clicked, this, [this, item] { addMoreItemClick(item); });
        items_.append(item);
    }
}

void MessageInputViewAddMore::addMoreItemClick(QX_KitButton *button) {
    if (viewAddMoreDelegate *d = delegae()) {
        d->addMoreItemClick(button);
    }
}
