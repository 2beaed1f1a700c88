#include "messages/QX_NotifyVerifyView.h"

#include "im/QX_MessageFormat.h"
#include "platform/foundation/TextNumber.h"
#include "platform/ui/AttributedLabel.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"
#include "uikit/QX_FieldButton.h"
#include "uikit/QX_KitButton.h"
#include "uikit/QX_KitScreen.h"
#include "uikit/TextDirection.h"
#include "uikit/UIView_ViewStringRect.h"

#include <QLabel>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>

namespace {

const QColor kNotifyVerifyDarkGrey(0x33, 0x33, 0x33);
const QColor kNotifyVerifyGrey(0x88, 0x88, 0x88);
const QColor kNotifyVerifyLightGrey(0xAA, 0xAA, 0xAA);
// The platform's system blue, for the sender in the sentence.
const QColor kNotifyVerifySystemBlue(0, 122, 255);
constexpr int kNotifyVerifySexIcon = 15;

void notifyVerifyTextColour(QWidget *widget, const QColor &colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    widget->setPalette(palette);
}

}  // namespace

QX_NotifyVerifyView::QX_NotifyVerifyView(const QRect &frame, const QX_NotifyMsgEntity &notifyMsgEntity,
                                         QWidget *parent)
    : QWidget(parent), msgEntity_(notifyMsgEntity), msgType_(int(TextNumber::integerValue(notifyMsgEntity.messageType))) {
    setGeometry(frame);
    // The request scrolls where a long name or sentence pushes the answers below the screen.
    scrollView_ = new ScrollView(this);
    scrollView_->setObjectName(QStringLiteral("notifyVerifyScroll"));
    scrollView_->setGeometry(0, 0, frame.width(), frame.height());
    verifyView_ = scrollView_->contentView();
    const bool friendRequest = msgType_ == 0;
    const int width = frame.width();

    int top = buildHeader(friendRequest);
    if (!friendRequest) {
        top = buildCircleRows(top);
    }

    const QFont sentenceFont = QX_KitScreen::systemFont(14);
    sentenceLabel_ = new AttributedLabel(verifyView_);
    sentenceLabel_->setObjectName(QStringLiteral("notifyVerifySentence"));
    sentenceLabel_->setFont(sentenceFont);
    notifyVerifyTextColour(sentenceLabel_, kNotifyVerifyGrey);
    if (friendRequest) {
        sentence_ = QStringLiteral("申请加你为好友，验证消息:");
        sentenceLabel_->setText(sentence_);
        sentenceLabel_->setGeometry(QX_KitScreen::lineFrame(QRectF(10, top + 10, width - 20, 16), sentenceFont));
    } else {
        const QString sender = QStringLiteral("%1(%2)").arg(
            TextDirection::isolated(msgEntity_.name), QX_MessageFormat::accountForUserId(msgEntity_.userId));
        const QString rest = msgType_ == 1 ? QStringLiteral("申请加入%1圈子，验证消息:").arg(TextDirection::isolated(msgEntity_.circleName))
                                           : QStringLiteral("邀请您加入%1圈子，验证消息:").arg(TextDirection::isolated(msgEntity_.circleName));
        sentence_ = sender + rest;
        sentenceLabel_->setWordWrap(true);
        sentenceLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // The sender in blue; the names the server gave are shown as text, never as markup.
        sentenceLabel_->setAttributedText(sentence_, {{0, sender.size(), kNotifyVerifySystemBlue}});
        const QSizeF size =
            UIView_ViewStringRect::getRectWithStringStringFontWithLabelWidth(sentence_, sentenceFont, width - 20);
        sentenceLabel_->setGeometry(QX_KitScreen::pixelFrame(QRectF(10, top + 10, width - 20, size.height())));
    }
    top = sentenceLabel_->geometry().bottom() + 1;

    contextView_ = new QTextEdit(verifyView_);
    contextView_->setObjectName(QStringLiteral("notifyVerifyContext"));
    contextView_->setReadOnly(true);
    contextView_->setFrameShape(QFrame::NoFrame);
    contextView_->setFont(QX_KitScreen::systemFont(14));
    contextView_->setGeometry(0, top + 10, width, 64);
    contextView_->document()->setDocumentMargin(5);
    notifyVerifyTextColour(contextView_, kNotifyVerifyLightGrey);
    contextView_->setPlainText(msgEntity_.messageContext);
    top = top + 10 + 64;

    agreeButton_ = new QX_KitButton(QRect(10, top + 10, width - 20, 50), verifyView_);
    agreeButton_->setProperty("tag", kAgreeTag);
    agreeButton_->setTitle(QStringLiteral("同意"));
    agreeButton_->setFont(QX_KitScreen::systemFont(14));
    agreeButton_->setCornerRadius(5);
    agreeButton_->setBackgroundColor(QX_KitScreen::rgb(40, 120, 255));
    agreeButton_->setTitleColor(Qt::white);
    refuseButton_ = new QX_KitButton(QRect(10, top + 70, width - 20, 50), verifyView_);
    refuseButton_->setProperty("tag", kRefuseTag);
    refuseButton_->setTitle(QStringLiteral("拒绝"));
    refuseButton_->setFont(QX_KitScreen::systemFont(14));
    refuseButton_->setCornerRadius(5);
    refuseButton_->setBackgroundColor(Qt::white);
    refuseButton_->setTitleColor(Qt::black);
    for (QX_KitButton *button : {agreeButton_, refuseButton_}) {
        connect(button, &QPushButton::clicked, this, [this, button] { bottomBtnClicked(button); });
    }
    scrollView_->setContentSize(QSize(width, std::max(frame.height(), refuseButton_->geometry().bottom() + 1 + 10)));
}

int QX_NotifyVerifyView::buildHeader(bool friendRequest) {
    const int width = this->width();
    const int headerHeight = friendRequest ? 84 : 64;
    auto *background = new ImageView(
        QX_KitScreen::imageNamed(friendRequest ? QStringLiteral("friendbackGroundPicture") : QStringLiteral("groupDetailBack")),
        verifyView_);
    background->setContentMode(ImageView::ContentMode::ScaleAspectFill);
    background->setGeometry(0, 0, width, headerHeight);

    const int pictureTop = friendRequest ? 20 : 10;
    auto *picture = new ImageView(verifyView_);
    picture->setObjectName(QStringLiteral("notifyVerifyPicture"));
    picture->setGeometry(10, pictureTop, 44, 44);
    picture->setCornerRadius(5);
    picture->setContentMode(ImageView::ContentMode::ScaleAspectFill);
    picture->setImageWithURL(friendRequest ? msgEntity_.userImage : msgEntity_.circleImage,
                             QX_KitScreen::imageNamed(QStringLiteral("personIcon")));

    nameLabel_ = new QLabel(verifyView_);
    nameLabel_->setObjectName(QStringLiteral("notifyVerifyName"));
    nameLabel_->setFont(QX_KitScreen::systemFont(16));
    nameLabel_->setTextFormat(Qt::PlainText);
    notifyVerifyTextColour(nameLabel_, kNotifyVerifyDarkGrey);
    if (friendRequest) {
        nameLabel_->setText(msgEntity_.name);
        const QSizeF size = UIView_ViewStringRect::getRectWithStringStringFontWithLabelHeight(
            msgEntity_.name, QX_KitScreen::systemFont(18), 24);
        // A long name ends in "…" where the sex icon would leave the screen.
        const double room = width - 64 - (10 + kNotifyVerifySexIcon + 10);
        nameLabel_->setGeometry(QX_KitScreen::pixelFrame(QRectF(64, 20, std::min(size.width(), room), 24)));
        sexImageView_ = new ImageView(QX_KitScreen::imageNamed(msgEntity_.sexImageName()), verifyView_);
        sexImageView_->setObjectName(msgEntity_.sexImageName());
        sexImageView_->setGeometry(nameLabel_->geometry().right() + 1 + 10, 24, kNotifyVerifySexIcon, kNotifyVerifySexIcon);
    } else {
        nameLabel_->setText(msgEntity_.circleName);
        nameLabel_->setGeometry(64, 10, width - 74, 24);
    }

    numberLabel_ = new QLabel(verifyView_);
    numberLabel_->setObjectName(QStringLiteral("notifyVerifyNumber"));
    numberLabel_->setFont(QX_KitScreen::systemFont(14));
    notifyVerifyTextColour(numberLabel_, kNotifyVerifyGrey);
    numberLabel_->setGeometry(64, nameLabel_->y() + 24, width - 74, 20);
    numberLabel_->setText(
        friendRequest
            ? QStringLiteral("Brevanto号：%1").arg(QX_MessageFormat::accountForUserId(msgEntity_.userId))
            : QStringLiteral("圈子号：%1").arg(QX_MessageFormat::circleNumberForCircleId(msgEntity_.circleId)));
    return friendRequest ? 84 : 74;
}

int QX_NotifyVerifyView::buildCircleRows(int top) {
    const int width = this->width();
    const std::pair<QString, QString> rows[] = {{QStringLiteral("圈子简介"), msgEntity_.circleIntroduce},
                                                {QStringLiteral("圈子成员"), msgEntity_.membership}};
    int y = top;
    for (const auto &[title, value] : rows) {
        auto *row = new QX_FieldButton(QRect(0, y, width, 50), verifyView_);
        row->setTitle(title);
        row->setFont(QX_KitScreen::systemFont(14));
        row->setTitleColor(kNotifyVerifyDarkGrey);
        row->setTitleRect(QRectF(10, 0, width / 3.0 - 10, 50));
        row->rightTf()->setGeometry(QX_KitScreen::pixelFrame(QRectF(width / 3.0, 0, width * 2 / 3.0 - 20, 50)));
        row->rightTf()->setText(value);
        row->rightImg()->hide();
        y += 51;
    }
    return y - 1;
}

QString QX_NotifyVerifyView::sentence() const {
    return sentence_;
}

void QX_NotifyVerifyView::bottomBtnClicked(QX_KitButton *button) {
    if (delegate_) {
        delegate_->notifyVerifyViewBottomButtonClicked(button);
    }
}
