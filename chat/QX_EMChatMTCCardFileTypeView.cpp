/*
 * Fills a chat bubble with either a business card or a file row, chosen by the message's body
 * type. Both paths lay a 40-pixel picture at the left and a name, a thin line and a grey second
 * text beside it, built as child widgets that the QPointer members track. A tap on a card goes
 * through the inherited messageTapAction, while a tap on a file hands the delegate a recognizer
 * carrying the file's kind. Each fill adds new children and removes none, so a second fill would
 * stack on the first.
 */
#include "chat/QX_EMChatMTCCardFileTypeView.h"

#include "chat/QX_EMChatMessageRules.h"
#include "chat/QX_EMUITapGestureRecognizer.h"
#include "im/QX_BusinessCard.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "uikit/QX_KitScreen.h"
#include "uikit/QX_KitTapRecognizer.h"
#include "uikit/TextDirection.h"
#include "uikit/TextMeasure.h"

#include <QFileInfo>
#include <QLabel>

namespace {

// Turns a grey level from 0 to 1 into an opaque colour: 0.9 gives 229.5, rounded to 230 for all
// three channels.
QColor cardFileGrey(double level) {
    const int v = qRound(level * 255);
    return QColor(v, v, v);
}

const QColor kCardFileLineColor(237, 236, 243);

}  // namespace

QX_EMChatMTCCardFileTypeView::QX_EMChatMTCCardFileTypeView(const QRectF &frame, quint64 vcTypes, bool sendFlage,
                                                           QWidget *parent)
    : QX_EMBaseView(frame, vcTypes, sendFlage, parent) {}

quint64 QX_EMChatMTCCardFileTypeView::fileKindOfName(const QString &name) {
    // Only the text after the last dot counts: "a.pdf.txt" gives "txt" and kind 4, while "notes"
    // has no dot and gives 8. A name ending in a dot has an empty extension and falls through to 8
    // too.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (name.isEmpty() || dot < 0) {
        return 8;
    }
    const QString ext = name.mid(dot + 1);
    if (ext == QLatin1String("pdf")) return 0;
    if (ext == QLatin1String("ppt") || ext == QLatin1String("pptx")) return 1;
    if (ext == QLatin1String("doc") || ext == QLatin1String("docx")) return 2;
    if (ext == QLatin1String("xls") || ext == QLatin1String("xlsx")) return 3;
    if (ext == QLatin1String("txt")) return 4;
    if (ext == QLatin1String("mp4")) return 5;
    if (ext == QLatin1String("mp3")) return 6;
    if (ext == QLatin1String("jpeg") || ext == QLatin1String("jpg") || ext == QLatin1String("png")) return 7;
    return 8;
}

// The unit is chosen before rounding: 1536 gives "1.50KB", and 1048575, one below the megabyte
// limit, reads "1024.00KB".
QString QX_EMChatMTCCardFileTypeView::fileSizeText(qint64 length) {
    if (length < 1024) {
        return QString::asprintf("%.2fbyte", double(length));
    }
    if (length < 1048576) {
        return QString::asprintf("%.2fKB", double(length) / 1024);
    }
    return QString::asprintf("%.2fMB", double(length) / 1024 / 1024);
}

QLabel *QX_EMChatMTCCardFileTypeView::makeLabel(const QRectF &frame, double fontSize, const QColor &color,
                                                const QString &text) {
    auto *label = new QLabel(this);
    // The texts come from messages, so markup in them is shown as typed instead of being rendered.
    label->setTextFormat(Qt::PlainText);
    label->setFont(TextMeasure::systemFont(fontSize));
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, color);
    label->setPalette(pal);
    label->setGeometry(QX_KitScreen::pixelFrame(frame));
    label->setText(text);
    // A child added to a parent that is already on screen stays hidden until it is shown.
    label->show();
    return label;
}

// Any other body type, like a null message, leaves the view empty.
void QX_EMChatMTCCardFileTypeView::setEMChatMessageTabCellViewWithMessage(const EMMessagePtr &message) {
    if (!message) {
        return;
    }
    if (message->bodyType() == EMMessageBodyTypeText) {
        setCardMessageTabCellViewWithMessage(message);
    } else if (message->bodyType() == EMMessageBodyTypeFile) {
        setfileMessageTabCellViewWithMessage(message);
    }
}

void QX_EMChatMTCCardFileTypeView::setCardMessageTabCellViewWithMessage(const EMMessagePtr &message) {
    const QString text = QX_EMChatMessageRules::textOf(message);
    // A text body may be an ordinary message; without this check it would be laid out as a card.
    if (QX_EMChatMessageRules::textKindOf(text) != QX_EMChatMessageRules::TextKind::Card) {
        return;
    }
    // Who the card is of comes from its id, never from what the card says of it.
    const QX_BusinessCard card = QX_BusinessCard::of(text);
    const double w = frameWidth();
    auto *picture = new ImageView(this);
    picture->setGeometry(10, 10, 40, 40);
    picture->setCornerRadius(5);
    picture->setImageWithURL(card.picture, Images::named(card.circle ? QStringLiteral("groupIcon")
                                                                     : QStringLiteral("Brevanto_Icons_29")));
    picture->show();
    contentView_ = picture;
    // Starts at 60, ten past the picture's right edge, and w - 80 leaves 20 free at the right:
    // with w = 240 it spans 60 to 220.
    nameLabel_ = makeLabel(QRectF(60, 5, w - 80, 19), 14, Qt::black, card.name);
    auto *line = new QWidget(this);
    // A plain QWidget does not fill its background by itself, so without this the line's colour
    // would not show.
    line->setAutoFillBackground(true);
    QPalette pal = line->palette();
    pal.setColor(QPalette::Window, kCardFileLineColor);
    line->setPalette(pal);
    line->setGeometry(QX_KitScreen::pixelFrame(QRectF(60, 29, w - 80, 1)));
    line->show();
    lineLabel_ = line;
    // The number is a darker grey on a sent card (0.7) than on a received one (0.9).
    numberLabel_ = makeLabel(QRectF(60, 35, w - 80, 19), 13, cardFileGrey(sendFlage() ? 0.7 : 0.9), card.number);
    new QX_KitTapRecognizer(this, [this](QX_KitTapRecognizer *) { messageTapAction(); });
}

void QX_EMChatMTCCardFileTypeView::setfileMessageTabCellViewWithMessage(const EMMessagePtr &message) {
    // This can be called directly, not only through the dispatch by body type, so a null message
    // or a body that is no file is turned away here.
    const auto *file = message ? message->bodyAs<EMFileMessageBody>() : nullptr;
    if (!file) {
        return;
    }
    const double w = frameWidth();
    const double h = frameHeight();
    // Must be set before the tap recognizer is given its kind, since getMessageType() reads it.
    // The name is kept as it came, not in the isolated form the label shows, so the extension is
    // matched on the raw text.
    shownName_ = file->displayName;
    auto *icon = new ImageView(Images::named(QStringLiteral("chat_file")), this);
    icon->setContentMode(ImageView::ContentMode::ScaleAspectFit);
    icon->setGeometry(15, 10, 40, 40);
    icon->show();
    contentView_ = icon;
    const QString name = TextDirection::isolatedFileName(file->displayName);
    nameLabel_ = makeLabel(QRectF(65, 5, w - 80, 19), 14, Qt::black, name);
    // As tall as the name's line: the glyphs of some scripts reach past the app's font's.
    nameLabel_->setGeometry(QX_KitScreen::lineFrame(QRectF(65, 5, w - 80, 19), nameLabel_->font(), name));
    auto *line = new QWidget(this);
    line->setAutoFillBackground(true);
    QPalette pal = line->palette();
    pal.setColor(QPalette::Window, kCardFileLineColor);
    line->setPalette(pal);
    line->setGeometry(QX_KitScreen::pixelFrame(QRectF(65, 29, w - 80, 1)));
    line->show();
    lineLabel_ = line;
    numberLabel_ = makeLabel(QRectF(65, 35, w - 80, 19), 14, cardFileGrey(sendFlage() ? 0.7 : 0.9),
                             fileSizeText(file->fileLength));
    auto *tap = new QX_EMUITapGestureRecognizer(this);
    tap->setFileType(getMessageType());
    tap->setAction([this](QX_KitTapRecognizer *recognizer) {
        // The action is typed for the base recognizer; the cast relies on being handed the very
        // recognizer this action was set on.
        messageTapActions(static_cast<QX_EMUITapGestureRecognizer *>(recognizer));
    });
    fileTap_ = tap;
    // The user's own file shows its state too where it is not on this device (sent from another
    // one, or restored after the store was lost): it is fetched as a received one is.
    if (!sendFlage() || !QFileInfo(file->localPath).isFile()) {
        QString state;
        switch (file->downloadStatus) {
        case EMDownloadStatusSucceed:
            state = QStringLiteral("fileOpen");
            break;
        case EMDownloadStatusFailed:
            state = QStringLiteral("msg_state_fail_resend");
            break;
        case EMDownloadStatusPending:
            state = QStringLiteral("fileDownload");
            break;
        // A running download has no picture of its own: state stays empty and no status view is
        // made.
        case EMDownloadStatusDownloading:
            break;
        }
        if (!state.isEmpty()) {
            auto *status = new ImageView(Images::named(state), this);
            status->setObjectName(state);
            // Sits near the bottom right corner: with w = 240 and h = 60 it covers 215 to 227
            // across and 38 to 50 down.
            status->setGeometry(QX_KitScreen::pixelFrame(QRectF(w - 25, h - 22, 12, 12)));
            status->show();
            fileStatuse_ = status;
        }
    }
}

// Passes the recognizer itself on, so the delegate can read the file's kind from it; without a
// delegate the tap does nothing.
void QX_EMChatMTCCardFileTypeView::messageTapActions(QX_EMUITapGestureRecognizer *recognizer) {
    if (QX_EMBaseViewDelegate *d = delegate()) {
        d->_messageTapActionWith(recognizer);
    }
}
