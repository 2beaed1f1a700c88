/*
 * Builds the parts common to trade post pages and keeps the publisher id, collection id and
 * collected flag that are passed on with a tap on the bar. A subclass makes its blocks from top to
 * bottom, each placed from the one above; once a record arrives it fills the labels, calls
 * applyRecord() and sizes the blocks, the address block last, as that sets the scroll height. Taps
 * are dropped until applyRecord() has run.
 */
#include "trade/detail/QX_TradeDetailView.h"

#include "core/QX_BaseViewController.h"
#include "im/QX_ContactRoad.h"
#include "platform/ui/ScrollView.h"
#include "trade/home/QX_TradeCellStyle.h"
#include "uikit/QX_ImageButton.h"
#include "uikit/QX_ObjectJudge.h"
#include "uikit/TextMeasure.h"

#include <QLabel>
#include <QtMath>

namespace {
const QString kTradeDescribeTitle = QStringLiteral("商品描述：");
}  // namespace

QX_TradeDetailView::QX_TradeDetailView(const QRect &frame, bool isMyTrade, QWidget *parent) : QWidget(parent) {
    setGeometry(frame);
    const QSize screen = QX_BaseViewController::screenSize();
    scrollView_ = new ScrollView(this);
    scrollView_->setGeometry(0, 0, screen.width(), screen.height() - 110);
    scrollView_->setShowsHorizontalScrollIndicator(false);
    bottomButtons_ = new QX_TradeImageButtons(QRect(0, frame.height() - kBarHeight, frame.width(), kBarHeight), this);
    bottomButtons_->setDelegate(this);
    if (isMyTrade) {
        bottomButtons_->setupTradeImageButtonWithType(0);
    }
    // Inert until a record has loaded.
    bottomButtons_->setEnabled(false);
}

QWidget *QX_TradeDetailView::block(const QRect &frame) {
    auto *view = new QWidget(scrollView_->contentView());
    view->setGeometry(frame);
    view->setAutoFillBackground(true);
    QPalette palette = view->palette();
    palette.setColor(QPalette::Window, Qt::white);
    view->setPalette(palette);
    // A child added to a parent that is already visible stays hidden until shown.
    view->show();
    return view;
}

QLabel *QX_TradeDetailView::label(QWidget *parent, const QRect &frame, int pixelSize) {
    return QX_TradeCellStyle::label(parent, frame, pixelSize, QX_TradeCellStyle::kGrey);
}

// The text is split before escaping, so prefixLength counts characters as shown: 5 of "期望价格：￥20元"
// leaves "￥20元" for the second colour. All four values go into one arg() call, which fills the
// places in a single pass; chained calls would also replace a "%3" that happens to stand in the
// server's text.
QString QX_TradeDetailView::mutableAttributedStringWithOldString(const QString &text, const QColor &prefixColour,
                                                                 qint64 prefixLength, const QColor &colour) {
    return QStringLiteral("<span style=\"color:%1; font-size:14px;\">%2</span><span style=\"color:%3;\">%4</span>")
        .arg(prefixColour.name(), text.left(prefixLength).toHtmlEscaped(), colour.name(),
             text.mid(prefixLength).toHtmlEscaped());
}

void QX_TradeDetailView::setLabelled(QLabel *label, const QString &text, qint64 prefixLength, const QColor &colour) {
    // Kept beside the label's own text, which may be markup and would measure wrongly.
    label->setProperty("plainText", text);
    // Markup only where the value has a colour of its own (the price); a name, school or address
    // in the prefix's colour is plain text, which also breaks a word too long for its line.
    if (colour == QX_TradeCellStyle::kGrey) {
        label->setTextFormat(Qt::PlainText);
        label->setText(text);
        return;
    }
    label->setTextFormat(Qt::RichText);
    label->setText(mutableAttributedStringWithOldString(text, QX_TradeCellStyle::kGrey, prefixLength, colour));
}

QString QX_TradeDetailView::plainText(const QLabel *label) { return label->property("plainText").toString(); }

void QX_TradeDetailView::makeDescription(QWidget *parent, int y, int rightMargin) {
    const int width = QX_BaseViewController::screenSize().width();
    const int describeWidth = textWidth(kTradeDescribeTitle, 14);
    QLabel *title = label(parent, QRect(20, y, describeWidth, 25));
    title->setText(kTradeDescribeTitle);
    // With a width of 375, a title 70 wide and a margin of 40, the description starts at 90 and is
    // 245 wide, ending at 335.
    descriptionLabel_ = label(parent, QRect(20 + describeWidth, y, width - rightMargin - (20 + describeWidth), 25));
    descriptionLabel_->setWordWrap(true);
    descriptionLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void QX_TradeDetailView::makeContactBlock(const QWidget *previous) {
    const int width = QX_BaseViewController::screenSize().width();
    contactBlock_ = block(QRect(0, previous->geometry().bottom() + 1 + 10, width, 100));
    contactLabel_ = label(contactBlock_, QRect(20, 10, width - 40, 25));
    schoolLabel_ = label(contactBlock_, QRect(20, 35, width - 40, 25));
    addressLabel_ = label(contactBlock_, QRect(20, 60, width - 40, 25));
    addressLabel_->setWordWrap(true);
    addressLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void QX_TradeDetailView::fillContactBlock(const QString &realName, const QString &school, const QString &address) {
    const QColor grey = QX_TradeCellStyle::kGrey;
    // In grey, setLabelled() shows the whole text plainly, so these prefix lengths have no effect
    // unless the colour changes.
    setLabelled(contactLabel_, contactText(realName), 4, grey);
    setLabelled(schoolLabel_, QStringLiteral("学校：%1").arg(school), 3, grey);
    setLabelled(addressLabel_, QStringLiteral("地址：%1").arg(address), 3, grey);
}

// Needs the address already filled in and `previous` at its final size. An address 34 high gives a
// block of 114: the label runs from 65 to 99, with 15 free below.
void QX_TradeDetailView::placeAddressBlock(const QWidget *previous) {
    const int width = QX_BaseViewController::screenSize().width();
    const int addressHeight = textHeight(plainText(addressLabel_), 14, width - 40);
    contactBlock_->setGeometry(0, previous->geometry().bottom() + 1 + 10, width, addressHeight + 80);
    addressLabel_->setGeometry(20, 65, width - 40, addressHeight);
    scrollView_->setContentSize(QSize(width, contactBlock_->geometry().bottom() + 1 + 10));
}

QString QX_TradeDetailView::contactText(const QString &realName) {
    // Only a null name counts as missing; an empty one shows the label part with nothing after it.
    return realName.isNull() ? QStringLiteral("联系人：暂无") : QStringLiteral("联系人：%1").arg(realName);
}

int QX_TradeDetailView::textHeight(const QString &text, int pixelSize, double width) {
    // Rounded up, so that a fraction of a pixel does not cut off the last line.
    return qCeil(QX_BaseEntity::getStringRectWithString(text, pixelSize, width).height());
}

int QX_TradeDetailView::textWidth(const QString &text, int pixelSize) {
    // The box is far wider than a label text, so the text is measured on one line.
    return qCeil(TextMeasure::boundingSize(text, TextMeasure::systemFont(pixelSize), QSizeF(10000, 1000), TextMeasure::UsesLineFragmentOrigin).width());
}

void QX_TradeDetailView::applyRecord(const QString &publisherId, const QString &recordCollectId,
                                     const QString &userId) {
    // A record without a publisher keeps the id known before.
    if (QX_ObjectJudge::isExistWithString(publisherId)) {
        tradeUserId_ = publisherId;
    }
    // The empty test matters: with no session the user id is null, which Qt treats as equal to an
    // empty publisher, and the post would pass for the user's own.
    if (!tradeUserId_.isEmpty() && tradeUserId_ == userId) {
        if (bottomButtons_->conButton()) {
            bottomButtons_->setupTradeImageButtonWithType(0);
        }
    } else if (QX_ImageButton *contact = bottomButtons_->conButton()) {
        contact->setEnabled(QX_ContactRoad::hasAccount(tradeUserId_));
    }
    // Having a collection id is what marks a post as collected.
    if (QX_ObjectJudge::isExistWithString(recordCollectId)) {
        isCollected_ = true;
        collectId_ = recordCollectId;
        bottomButtons_->setupTradeImageButtonWithType(1);
    } else {
        isCollected_ = false;
    }
    loaded_ = true;
    // Back after a failed load, which took the bar away.
    bottomButtons_->show();
    // Enabling the bar does not undo the contact button's own setting above: in Qt a child
    // disabled by itself stays disabled when its parent is enabled.
    bottomButtons_->setEnabled(true);
}

void QX_TradeDetailView::loadFailed() {
    bottomButtons_->hide();
}

void QX_TradeDetailView::setCollected(bool collected) {
    // Only the flag and the look change; collectId_ stays as the record gave it, and the
    // controller keeps the newer id.
    isCollected_ = collected;
    bottomButtons_->collectButtonClickChangeIsSelected(collected);
}

void QX_TradeDetailView::contactButtonClick() {
    if (loaded_) {
        contactPublisher(tradeUserId_);
    }
}

void QX_TradeDetailView::collectButtonClick() {
    if (loaded_) {
        // Passes the state before the tap; the flag turns only when setCollected() reports an
        // accepted answer.
        collectPost(collectId_, isCollected_);
    }
}
