/*
 * Builds one chat row from a message and works out how large its bubble must be. The fill runs
 * from top to bottom: time and name push the bubble down, the measured size is trimmed to the row,
 * and an own message is then moved to the right edge. Send status and voice length come last,
 * because they are placed from the bubble's final geometry. The fill creates fresh views without
 * removing old ones, so clearnAction has to run before a cell is filled again. Taps on the bubble
 * or a received avatar go to the cell's delegate.
 */
#include "chat/QX_EMChatMessageTableViewCell.h"

#include "chat/ImagerViewHelper.h"
#include "chat/NSString_ImagerHelper.h"
#include "chat/QX_EMChatIndicatorView.h"
#include "chat/QX_EMChatMTCCardFileTypeView.h"
#include "chat/QX_EMChatMessageHeightCell.h"
#include "chat/QX_EMChatMessageRules.h"
#include "chat/QX_EMUITapGestureRecognizer.h"
#include "im/QX_BusinessCard.h"
#include "im/QX_EMChatManager.h"
#include "im/QX_MessageFormat.h"
#include "im/QX_MessageSender.h"
#include "messages/QX_MessageServers.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "uikit/IndexPathButton.h"
#include "uikit/NSString_Common.h"
#include "uikit/QX_KitScreen.h"
#include "uikit/TextDirection.h"
#include "uikit/TextMeasure.h"
#include "uikit/UIView_ViewStringRect.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace {

const QColor kChatCellBackground(218, 226, 234);
const QColor kChatTimeBackground(204, 204, 204);
constexpr double kRevokeBandHeight = 16;
constexpr double kRevokeBandMargin = 2;
constexpr double kRevokeBandBelowTime = 5;

// The time label: grey text on a light grey rounded plate.
class ChatCellTimeLabel final : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *event) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 5, 5);
        painter.fillPath(path, kChatTimeBackground);
        // The label's own paintEvent opens another painter on this widget, and two cannot be
        // active at once. The plate has to come first so that the text lies on top.
        painter.end();
        QLabel::paintEvent(event);
    }
};

// The unplayed dot of a received voice message.
class ChatCellDotView final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // With no pen the circle is fill alone and gains no outline.
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 0, 0));
        painter.drawEllipse(QRectF(rect()));
    }
};

// The avatar placeholder at the avatar's size, made once (drawn on every paint of every row).
QPixmap chatCellAvatarPlaceholder() {
    static QPixmap placeholder;
    const QPixmap source = Images::named(QStringLiteral("personIcon"));
    // Kept only once the source picture has loaded, so a failed lookup is tried again at the next
    // call instead of leaving the avatars without a placeholder for good.
    if (placeholder.isNull() && !source.isNull()) {
        placeholder = source.scaled(40, 40, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return placeholder;
}

QFont chatCellFont(double size) {
    return TextMeasure::systemFont(size);
}

// Measures with the font that chatCellFont gives the labels. The font size passed here must match
// the label's, or its text will not fit the width.
double chatCellTextWidth(const QString &text, double fontSize, double limit) {
    return UIView_ViewStringRect::getRectWithStringStringFontWithLabelWidth(text, chatCellFont(fontSize), limit).width();
}

QLabel *chatCellLabel(QWidget *parent, const QString &text, double fontSize, const QColor &color) {
    auto *label = new QLabel(parent);
    // Message text may contain markup characters; a QLabel left on automatic would render
    // something like "<b>" as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setFont(chatCellFont(fontSize));
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, color);
    label->setPalette(pal);
    label->setText(text);
    return label;
}

// Accepts null. Deletion waits for the event loop, so a widget whose own signal led here survives
// its handler. The caller's pointer is not cleared, so the caller must do that.
void chatCellDrop(QWidget *widget) {
    if (widget) {
        widget->hide();
        widget->deleteLater();
    }
}

}  // namespace

QX_EMChatMessageTableViewCell::QX_EMChatMessageTableViewCell(const QString &reuseIdentifier, QWidget *parent)
    : TableViewCell(reuseIdentifier, Style::Default, parent) {
    setBackgroundColor(kChatCellBackground);
    setSelectionStyle(SelectionStyle::None);
    // An inset far wider than the row leaves no room for a separator line.
    setSeparatorInset(100000);
}

QX_EMChatMessageTableViewCell::~QX_EMChatMessageTableViewCell() = default;

QWidget *QX_EMChatMessageTableViewCell::indicator() const {
    return indicator_;
}

// The old message's views are not dropped here; that is left to clearnAction.
void QX_EMChatMessageTableViewCell::prepareForReuse() {
    TableViewCell::prepareForReuse();
}

void QX_EMChatMessageTableViewCell::setMessageServers(QX_MessageServers *servers) {
    servers_ = servers;
}

// A server object set from outside wins. Otherwise the cell makes its own at the first call and
// keeps it for later ones.
QX_MessageServers *QX_EMChatMessageTableViewCell::messageServers() {
    if (servers_) {
        return servers_;
    }
    if (!ownServers_) {
        ownServers_ = QX_EMChatMessageHeightCell::makeMessageServers(this);
    }
    return ownServers_;
}

// Takes the cell back to empty: gesture recognizers, subviews and the held message all go. It can
// be called on a cell that was never filled, as null views are skipped.
void QX_EMChatMessageTableViewCell::clearnAction() {
    for (GestureRecognizer *recognizer : findChildren<GestureRecognizer *>(Qt::FindDirectChildrenOnly)) {
        // deleteLater leaves the recognizer alive until the event loop runs, so it is disabled and
        // unhooked first to stop it from reacting to events in between.
        recognizer->setEnabled(false);
        removeEventFilter(recognizer);
        recognizer->deleteLater();
    }
    chatCellDrop(cellView_);
    chatCellDrop(iconBtn_);
    chatCellDrop(friendName_);
    chatCellDrop(timeLabel_);
    chatCellDrop(statusButton_);
    chatCellDrop(indicator_);
    chatCellDrop(voiceTimeLable_);
    chatCellDrop(isReadLable_);
    // The dropped widgets linger for a while, and makeIndicator and the status code reuse any
    // pointer that is not null, so a forgotten one would put a dying widget into the next row.
    // iconImage_ is a child of the avatar button and is deleted with it.
    cellView_ = nullptr;
    iconBtn_ = nullptr;
    iconImage_ = nullptr;
    friendName_ = nullptr;
    timeLabel_ = nullptr;
    statusButton_ = nullptr;
    indicator_ = nullptr;
    voiceTimeLable_ = nullptr;
    isReadLable_ = nullptr;
    message_.reset();
}

// Without a time the band starts at 2 and the row is 2 + 16 + 2 = 20 high. With the time's offset
// of 20 it starts at 25 and the row is 43 high.
QX_EMChatMessageTableViewCell::RevokeBand QX_EMChatMessageTableViewCell::revokeBand(double timeOffset) {
    RevokeBand band;
    band.top = timeOffset > 0 ? timeOffset + kRevokeBandBelowTime : kRevokeBandMargin;
    band.height = kRevokeBandHeight;
    band.rowHeight = band.top + band.height + kRevokeBandMargin;
    return band;
}

QString QX_EMChatMessageTableViewCell::voiceDurationText(int seconds) {
    return QString::asprintf("%d\"", seconds);
}

// A text of several lines takes a fixed width, 0.65 * 400 - 8 = 252 on a screen 400 wide. A single
// line takes its own width plus its start and 5 more.
QSizeF QX_EMChatMessageTableViewCell::emoticonLayoutSize(const QString &text) {
    // The same layout that draws the text in the bubble, taken from its cache.
    const auto paragraph = EmoticonParagraph::of(text, ImagerViewHelper::bubbleShape());
    const double width = paragraph->lines().size() > 1 ? 0.65 * TextMeasure::screenWidth() - 8
                                                       : paragraph->shape().lineStart + paragraph->width() + 5;
    return {width, paragraph->height()};
}

QSizeF QX_EMChatMessageTableViewCell::getLabelSizeWithString(const QString &text) {
    // The text's view stands 5 points into the bubble, which is 20 points taller than this size;
    // its paragraph starts 3 points into the view and keeps 4 points clear of the bubble's bottom.
    const QSizeF layout = emoticonLayoutSize(text);
    // A layout 20 high gives 12 here; contentViewSizeForMessage adds its 20 back, which makes a
    // bubble 32 high.
    return {layout.width(), 5 + 3 + layout.height() + 4 - 20};
}

// Measures the bubble from the message body and the screen, not from the cell's own width. The
// result is a wish: the fill replaces the width of bands and caps that of other bubbles. A null
// message or a command body gives 0 by 0.
QSizeF QX_EMChatMessageTableViewCell::contentViewSizeForMessage(const EMMessagePtr &message) {
    if (!message) {
        return {0, 0};
    }
    const double screenWidth = TextMeasure::screenWidth();
    const double screenHeight = TextMeasure::screenHeight();
    switch (message->bodyType()) {
    case EMMessageBodyTypeText: {
        using Kind = QX_EMChatMessageRules::TextKind;
        const QString text = QX_EMChatMessageRules::textOf(message);
        QSizeF size;
        const QVariantList entries = QX_EMChatMessageRules::richLinkEntries(message);
        // Rich links are tested before the text kind, so their entries decide the size whatever
        // the text says. On a screen 400 wide one entry gives 260 by 65, several give 380 by 140.
        if (!entries.isEmpty()) {
            size = entries.size() == 1 ? QSizeF(0.65 * screenWidth, 65) : QSizeF(screenWidth - 20, 140);
        } else {
            switch (QX_EMChatMessageRules::textKindOf(message)) {
            case Kind::Revoke:
                // The height stays 0 here; the fill takes it from revokeBand.
                size = {chatCellTextWidth(QX_MessageSender::revokeWords(message), 15, screenWidth) + 20, 0};
                break;
            case Kind::Card:
                size = {QX_BusinessCard::of(text).number.size() > 10 ? 220.0 : 200.0, 60};
                break;
            case Kind::VoiceCall:
            case Kind::VideoCall:
                size = {chatCellTextWidth(QX_EMChatMessageRules::fieldOf(text, 1), 15, screenWidth) + 57, 40};
                break;
            case Kind::Transpond:
                size = {180, 55};
                break;
            case Kind::Notice: {
                const QString type = QX_EMChatMessageRules::noticeType(text);
                const QString description = QX_EMChatMessageRules::noticeDescription(text);
                // On a screen 400 wide the text wraps at 360, and the 10 added brings a full line
                // to 370, the width the fill gives a band.
                if (QX_EMChatMessageRules::isWideNotice(type)) {
                    const QSizeF d = UIView_ViewStringRect::getRectWithStringStringFontWithLabelWidth(
                        description, chatCellFont(15), screenWidth - 40);
                    size = {d.width() + 10, d.height() + 20};
                } else if (type == QLatin1String("qftxt")) {
                    const QSizeF d = UIView_ViewStringRect::getRectWithStringStringFontWithLabelWidth(
                        description, chatCellFont(15), 0.6 * screenWidth);
                    size = {d.width(), d.height() + 64};
                } else if (QX_EMChatMessageRules::isLinkNotice(type)) {
                    // The picture part grows with the screen: a height of 667 gives 110 + 44 =
                    // 154.
                    size = {180, screenHeight * 110 / 667 + 44};
                } else {
                    size = {0, 0};
                }
                break;
            }
            case Kind::Plain:
                // Text with emoticons must be measured by the layout that draws it, since plain
                // font metrics know nothing of the images. Its 8 extra brings a wrapped text to
                // 0.65 of the screen width.
                if (NSString_ImagerHelper::ifCompentStringWithString(text)) {
                    const QSizeF layout = getLabelSizeWithString(text);
                    size = {layout.width() + 8, layout.height() + 20};
                } else {
                    // Plain text wraps at 0.6 of the screen width and gets 20 extra each way, so a
                    // text measuring 100 by 18 makes a bubble of 120 by 38.
                    const QSizeF d = UIView_ViewStringRect::getRectWithStringStringFontWithLabelWidth(
                        text, chatCellFont(15), 0.6 * screenWidth);
                    size = {d.width() + 20, d.height() + 20};
                }
                break;
            }
        }
        // Stands after the whole choice, so a text recognised as a link gets the 5 extra whichever
        // branch sized it.
        if (!NSString_Common::isUrlText(text).isEmpty()) {
            size.rwidth() += 5;
        }
        return size;
    }
    case EMMessageBodyTypeImage: {
        const auto *image = message->bodyAs<EMImageMessageBody>();
        // A missing width or height is replaced on its own, which also keeps the ratios below from
        // dividing by zero. With both missing, 360 / 200 = 1.8 falls into the tall case.
        const double w = image->size.width() > 0 ? image->size.width() : 200;
        const double h = image->size.height() > 0 ? image->size.height() : 360;
        const double third = screenWidth / 3;
        // On a screen 360 wide a third is 120: a wide picture gets 120 by about 74, a tall one 80
        // by 120, and one at least twice as high as wide 60 by 120. Those in between keep their
        // ratio, so 100 by 120 becomes 120 by 144.
        if (w / h > 1.25) {
            return {third, 0.618 * third};
        }
        if (h / w > 1.25 && h / w < 2) {
            return {2 * screenWidth / 9, third};
        }
        if (h / w >= 2) {
            return {screenWidth / 6, third};
        }
        return {third, h / w * third};
    }
    case EMMessageBodyTypeVideo:
        return {2 * screenWidth / 3, 1.1 * screenWidth / 3 + 20};
    case EMMessageBodyTypeLocation:
        return {2 * screenWidth / 3, screenHeight / 6 + 40};
    case EMMessageBodyTypeVoice: {
        const int duration = message->bodyAs<EMVoiceMessageBody>()->duration;
        // The width grows with the duration but counts at least 18, so short messages stay wide
        // enough to tap. On a screen 400 wide, 18 gives 72 and 60 gives 240; longer ones are
        // capped only by the fill.
        return {std::max(duration, 18) * 0.6 * screenWidth / 60, 35};
    }
    case EMMessageBodyTypeFile: {
        const auto *file = message->bodyAs<EMFileMessageBody>();
        const qint64 length = file->fileLength;
        QString sizeText;
        // Integer division rounds down, so 1572864 bytes is measured as "1M".
        if (length >= 1048576) {
            sizeText = QString::asprintf("%lldM", static_cast<long long>(length / 1048576));
        } else if (length >= 1024) {
            sizeText = QString::asprintf("%lldKB", static_cast<long long>(length / 1024));
        } else {
            sizeText = QString::asprintf("%lldbyte", static_cast<long long>(length));
        }
        const double nameWidth = chatCellTextWidth(TextDirection::isolatedFileName(file->displayName), 14, screenWidth - 180);
        const double sizeWidth = chatCellTextWidth(sizeText, 14, screenWidth - 150);
        // The wider of name and size line decides, with 80 added and a floor of 150: widths of 50
        // and 40 make 130, which is raised to 150.
        return {std::max(std::max(nameWidth, sizeWidth) + 80, 150.0), 60};
    }
    case EMMessageBodyTypeCmd:
        break;
    }
    return {0, 0};
}

// Sending and downloading share one indicator per cell: a second call only moves it. It is raised
// so that it lies above a status button at the same place.
QX_EMChatIndicatorView *QX_EMChatMessageTableViewCell::makeIndicator(const QRectF &frame) {
    if (!indicator_) {
        indicator_ = new QX_EMChatIndicatorView(contentView());
    }
    indicator_->setGeometry(QX_KitScreen::pixelFrame(frame));
    indicator_->show();
    indicator_->raise();
    return indicator_;
}

// Expects a cell without old views, as bubble, avatar and labels are made anew on each call.
// viewType chooses between band and bubble, while the size comes from the message itself, so the
// two must agree.
void QX_EMChatMessageTableViewCell::setEMChatMessageTableViewWithMessage(const EMMessagePtr &message, quint64 vcTypes,
                                                                         quint64 viewType, const QString &timeString,
                                                                         bool sendFlage) {
    QWidget *content = contentView();
    const double screenWidth = TextMeasure::screenWidth();
    cellMessageType_ = viewType;
    const bool band = viewType == QX_EMChatMessageRules::kViewSystemNotice ||
                      viewType == QX_EMChatMessageRules::kViewSystemRichLink;

    // Time.
    double timeOffset = 0;
    // Blanks alone count as no time, and then the rows below start at offset 0.
    const bool hasTime = !timeString.trimmed().isEmpty();
    if (hasTime) {
        const double w = chatCellTextWidth(timeString, 14, screenWidth);
        auto *time = new ChatCellTimeLabel(content);
        time->setTextFormat(Qt::PlainText);
        time->setFont(chatCellFont(14));
        time->setAlignment(Qt::AlignCenter);
        QPalette pal = time->palette();
        pal.setColor(QPalette::WindowText, QColor(128, 128, 128));
        time->setPalette(pal);
        time->setText(timeString);
        // The plate is 20 wider than its text and centred: a text 80 wide on a screen of 400 gets
        // 100, starting at 150. It ends at 5 + 15 = 20, which is the offset given to what follows.
        time->setGeometry(QX_KitScreen::pixelFrame(QRectF((screenWidth - (w + 20)) / 2, 5, w + 20, 15)));
        time->show();
        timeLabel_ = time;
        timeOffset = 20;
    }

    // Name over received bubbles in circle chats.
    double nameOffset = 0;
    if (vcTypes == 1 && !sendFlage && !band) {
        QLabel *name = chatCellLabel(content, messageServers()->lastMessageNameStringWithMessagae(message), 12,
                                     QColor(128, 128, 128));
        name->setGeometry(QX_KitScreen::pixelFrame(QRectF(60, timeOffset, screenWidth - 120, 15)));
        name->show();
        friendName_ = name;
        // The name is 15 high, and 5 plus the usual gap of 10 puts the bubble's top exactly at its
        // lower edge.
        nameOffset = 5;
    }

    // Bubble.
    QSizeF size = contentViewSizeForMessage(message);
    double top = timeOffset + nameOffset + 10;
    QRectF frame;
    if (band) {
        // The measured height of a revoke line is 0, so top and height both come from revokeBand.
        if (QX_EMChatMessageRules::textKindOf(message) == QX_EMChatMessageRules::TextKind::Revoke) {
            const RevokeBand revoke = revokeBand(timeOffset);
            top = revoke.top;
            size.setHeight(revoke.height);
        }
        // A band ignores the measured width and spans the row with 15 free on each side.
        frame = QRectF(15, top, screenWidth - 30, size.height());
    } else {
        // Never wider than the room between the two avatar columns allows.
        frame = QRectF(55, top, std::min(size.width(), screenWidth - 70), size.height());
    }
    // Nor taller than its row.
    const double rowHeight = QX_EMChatMessageHeightCell::rowHeightWithMessage(message, timeString);
    // With a row of 60 and a top of 35, a bubble of 40 is cut to 25. The max keeps the height from
    // going negative when the top lies below the row's end.
    frame.setHeight(std::max(0.0, std::min(frame.height(), rowHeight - top)));
    auto *bubble = new QX_EMChatMessageTabCellView(frame, vcTypes, viewType, sendFlage, content);
    bubble->setMessage(message);
    bubble->show();
    cellView_ = bubble;
    bubble->setEMChatMessageTabCellViewWithMessage(message);
    bubble->setDelegate(this);

    if (!band) {
        auto *avatar = new IndexPathButton(content);
        avatar->setGeometry(QX_KitScreen::pixelFrame(QRectF(10, timeOffset + 5, 40, 40)));
        avatar->setCornerRadius(5);
        avatar->setFocusPolicy(Qt::NoFocus);
        auto *picture = new ImageView(avatar);
        // The picture covers the whole button and would otherwise take the clicks meant for it.
        picture->setAttribute(Qt::WA_TransparentForMouseEvents);
        picture->setGeometry(0, 0, 40, 40);
        picture->setCornerRadius(5);
        picture->setContentMode(ImageView::ContentMode::ScaleAspectFill);
        picture->setImageWithURL(messageServers()->lastMessageIconStringWithMessagae(message),
                                 chatCellAvatarPlaceholder());
        picture->show();
        iconImage_ = picture;
        // On a screen 400 wide the avatar moves to 350 and the bubble's right edge to 345,
        // mirroring the 5 gap of received rows. Only the bubble's position changes, so its mask
        // still fits.
        if (sendFlage) {
            avatar->setGeometry(QX_KitScreen::pixelFrame(QRectF(screenWidth - 50, timeOffset + 5, 40, 40)));
            QRectF moved = frame;
            moved.moveLeft(screenWidth - 55 - frame.width());
            bubble->setGeometry(QX_KitScreen::pixelFrame(moved));
        }
        avatar->show();
        iconBtn_ = avatar;
    }

    // Both calls read the bubble's geometry, so they must follow the move to the right. Their
    // order matters too: the voice step shifts the status views that the first one makes.
    addMessageSendStatusWithMessage(message, sendFlage, hasTime);
    setSmallVioceActionWithMessage(message, sendFlage);

    if (!sendFlage && iconBtn_) {
        // The sender's id is stored on the button, where iconTapAction picks it up at the click.
        iconBtn_->setMessageFriendId(message ? message->from : QString());
        connect(iconBtn_, &QAbstractButton::clicked, this, [this] { iconTapAction(); });
    }
}

void QX_EMChatMessageTableViewCell::addMessageSendStatusWithMessage(const EMMessagePtr &message, bool sendFlage,
                                                                   bool hasTime) {
    if (!message || !cellView_) {
        return;
    }
    const QRect bubble = cellView_->geometry();
    // Centres a 30 high view on a bubble that starts at 10, or at 30 below a time. A bubble 40
    // high gives y = 15 without a time and 35 with one, so the middles meet at 30 and 50.
    const double y = (bubble.y() + bubble.height()) / 2.0 - 10 + (hasTime ? 10 : 0);
    if (sendFlage) {
        if (cellView_->isBand()) {
            return;
        }
        // The button is 30 wide, which leaves a gap of 10 before the bubble.
        const double x = bubble.x() - 40;
        switch (message->status) {
        // While sending, the button carries no picture of its own from here; the indicator is laid
        // over it at the same place.
        case EMMessageStatusDelivering:
            if (!statusButton_) {
                statusButton_ = new IndexPathButton(contentView());
            }
            statusButton_->setGeometry(QX_KitScreen::pixelFrame(QRectF(x, y, 30, 30)));
            statusButton_->setMessage(message);
            statusButton_->show();
            makeIndicator(QRectF(x, y, 30, 30));
            break;
        case EMMessageStatusFailed: {
            if (!statusButton_) {
                statusButton_ = new IndexPathButton(contentView());
            }
            const QPixmap mark = Images::named(QStringLiteral("msg_state_fail_resend"));
            // The same picture serves both states, so the mark does not change while it is
            // pressed.
            statusButton_->setImage(mark, QX_KitButton::State::Normal);
            statusButton_->setImage(mark, QX_KitButton::State::Highlighted);
            statusButton_->setGeometry(QX_KitScreen::pixelFrame(QRectF(x, y, 30, 30)));
            statusButton_->setMessage(message);
            statusButton_->setObjectName(QStringLiteral("msg_state_fail_resend"));
            statusButton_->show();
            break;
        }
        case EMMessageStatusSucceed:
            // Dropping does not clear the pointers, so they are nulled here; a later status change
            // then makes new views.
            chatCellDrop(statusButton_);
            chatCellDrop(indicator_);
            statusButton_ = nullptr;
            indicator_ = nullptr;
            break;
        case EMMessageStatusPending:
            break;
        }
        return;
    }
    // Received messages show download progress, for bodies that hold a file. Other download states
    // leave the indicator as it is.
    if (const auto *file = message->bodyAs<EMFileMessageBody>()) {
        if (file->downloadStatus == EMDownloadStatusDownloading) {
            makeIndicator(QRectF(bubble.x() + bubble.width() + 10, y, 30, 30));
        } else if (file->downloadStatus == EMDownloadStatusSucceed) {
            chatCellDrop(indicator_);
            indicator_ = nullptr;
        }
    }
}

void QX_EMChatMessageTableViewCell::setSmallVioceActionWithMessage(const EMMessagePtr &message, bool sendFlage) {
    // Stored before the early return, so messages of every kind reach the tap handlers, not just
    // voice ones.
    message_ = message;
    const auto *voice = message ? message->bodyAs<EMVoiceMessageBody>() : nullptr;
    if (!voice || !cellView_) {
        return;
    }
    const QString text = voiceDurationText(voice->duration);
    const double w = chatCellTextWidth(text, 14, TextMeasure::screenWidth());
    const QRect bubble = cellView_->geometry();
    QLabel *label = chatCellLabel(contentView(), text, 14, QColor(Qt::black));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    voiceTimeLable_ = label;
    if (sendFlage) {
        // The length stands 10 to the left of an own bubble: with the bubble at 200 and a text 20
        // wide it covers 170 to 190.
        const double x = bubble.x() - w - 10;
        label->setGeometry(QX_KitScreen::pixelFrame(QRectF(x, bubble.y(), w, bubble.height())));
        // The status views were placed right beside the bubble, where the length now stands, so
        // they move to its left, here from 160 to 130. Their height in the row is kept.
        if (message->status == EMMessageStatusDelivering) {
            if (statusButton_) {
                statusButton_->setGeometry(
                    QX_KitScreen::pixelFrame(QRectF(x - 40, statusButton_->geometry().y(), 30, 30)));
            }
            if (indicator_) {
                indicator_->setGeometry(QX_KitScreen::pixelFrame(QRectF(x - 40, indicator_->geometry().y(), 30, 30)));
            }
        }
    } else {
        const double x = bubble.x() + bubble.width() + 10;
        label->setGeometry(QX_KitScreen::pixelFrame(QRectF(x, bubble.y(), w, bubble.height())));
        // The dot marks a received voice message not yet acknowledged as read. It stands 5 past
        // the length text, level with the bubble's top.
        if (!message->isReadAcked) {
            auto *dot = new ChatCellDotView(contentView());
            dot->setGeometry(QX_KitScreen::pixelFrame(QRectF(x + w + 5, bubble.y(), 6, 6)));
            dot->show();
            isReadLable_ = dot;
        }
    }
    label->show();
}

// The message is copied at the tap: the handler may draw the rows again, and this cell then
// holds another row's message.
void QX_EMChatMessageTableViewCell::messageTapAction() {
    if (QX_EMChatMessageTableViewCellDelegate *d = delegate()) {
        d->messageCellTapWithMessage(EMMessagePtr(message_), this);
    }
}

void QX_EMChatMessageTableViewCell::messageTapActionWith(QX_EMUITapGestureRecognizer *recognizer) {
    if (QX_EMChatMessageTableViewCellDelegate *d = delegate()) {
        // Without a recognizer the file type is reported as 8. The message is passed as a copy for
        // the same reason as in messageTapAction.
        d->messageTapActionWith(recognizer ? recognizer->fileType() : 8, EMMessagePtr(message_), this);
    }
}

void QX_EMChatMessageTableViewCell::iconTapAction() {
    if (QX_EMChatMessageTableViewCellDelegate *d = delegate()) {
        // The id is empty if the avatar is gone by the time the tap is handled.
        d->_iconTapActionWithMessageFriendId(iconBtn_ ? iconBtn_->messageFriendId() : QString());
    }
}
