/*
 * Draws one request notice as a picture, a line of text and a button that shows whether the
 * request is still open. relayoutWithModel sets all three anew from the record, so a reused cell
 * shows nothing of the record before it. lineText chooses the wording by the same test on the
 * record that chooses the picture.
 */
#include "messages/QX_TestMessageCell.h"

#include "platform/foundation/TextNumber.h"
#include "platform/ui/ImageView.h"
#include "uikit/QX_IndexPathButton.h"
#include "uikit/QX_KitScreen.h"
#include "uikit/TextDirection.h"

#include <QLabel>

namespace {

const QColor kTestMessageTextColour(0x66, 0x66, 0x66);
const QColor kTestMessageDoneColour(0x7A, 0x7A, 0x7A);

}  // namespace

QX_TestMessageCell::QX_TestMessageCell(QWidget *parent) : TableViewCell(kIdentifier, Style::Default, parent) {
    setSelectionStyle(SelectionStyle::None);
    const int width = QX_KitScreen::width();
    picture_ = new ImageView(contentView());
    picture_->setGeometry(10, 8, 44, 44);
    picture_->setCornerRadius(5);
    picture_->setContentMode(ImageView::ContentMode::ScaleAspectFill);

    line_ = new QLabel(contentView());
    line_->setObjectName(QStringLiteral("notifyLineLabel"));
    line_->setFont(QX_KitScreen::systemFont(16));
    // Names come from other users: shown as text, never as markup.
    line_->setTextFormat(Qt::PlainText);
    // Ends 6 pixels before the button: at a width of 320 the text covers x 64 to 244 and the
    // button starts at 250.
    line_->setGeometry(64, 20, width - 140, 20);
    QPalette palette = line_->palette();
    palette.setColor(QPalette::WindowText, kTestMessageTextColour);
    line_->setPalette(palette);

    agreeButton_ = new QX_IndexPathButton(QRect(width - 70, 15, 60, 30), contentView());
    agreeButton_->setObjectName(QStringLiteral("notifyStateButton"));
    agreeButton_->setFont(QX_KitScreen::systemFont(14));
    agreeButton_->setCornerRadius(5);
    agreeButton_->setBorder(0.5, QX_KitScreen::rgb(204, 204, 204));
    agreeButton_->setBackgroundColor(Qt::white);

    auto *separator = new QWidget(contentView());
    separator->setGeometry(10, kRowHeight - 1, width - 10, 1);
    separator->setAutoFillBackground(true);
    QPalette linePalette = separator->palette();
    linePalette.setColor(QPalette::Window, QX_KitScreen::rgb(204, 204, 204, 0.9));
    separator->setPalette(linePalette);
}

// Three wordings: a circle record with messageType 2 is an invitation to the user, any other
// circle record is someone asking to join, and everything else is a friend request.
QString QX_TestMessageCell::lineText(const QX_NotifyMsgEntity &record) {
    if (record.drawsAsCircleRequest()) {
        if (TextNumber::integerValue(record.messageType) == 2) {
            // Both names go into one arg() call, which fills the places in a single pass. With
            // chained calls, a user name containing "%2" would itself be replaced by the circle's
            // name.
            return QStringLiteral("%1邀请您加入'%2'圈子").arg(TextDirection::isolated(record.name), TextDirection::isolated(record.circleName));
        }
        return QStringLiteral("%1申请加入'%2'圈子").arg(TextDirection::isolated(record.name), TextDirection::isolated(record.circleName));
    }
    return QStringLiteral("%1申请加您为好友").arg(TextDirection::isolated(record.name));
}

void QX_TestMessageCell::relayoutWithModel(const QX_NotifyMsgEntity &record) {
    // Only a request to join shows the circle's picture. Invitations and friend requests show the
    // person's.
    const bool circlePicture =
        record.drawsAsCircleRequest() && TextNumber::integerValue(record.messageType) != 2;
    if (circlePicture) {
        picture_->setImageWithURL(record.circleImage, QX_KitScreen::imageNamed(QStringLiteral("groupIcon")));
    } else {
        picture_->setImageWithURL(record.userImage, QX_KitScreen::imageNamed(QStringLiteral("personIcon")));
    }
    line_->setText(lineText(record));

    const qint64 state = record.stateNumber();
    // -1 is a request still open, the only state in which the button can be pressed. 0 reads as
    // agreed, and any other number, such as 1 or 2, as refused.
    if (state == -1) {
        agreeButton_->setEnabled(true);
        agreeButton_->setTitle(QStringLiteral("同意"));
        agreeButton_->setTitleColor(kTestMessageTextColour);
    } else {
        agreeButton_->setEnabled(false);
        agreeButton_->setTitle(state == 0 ? QStringLiteral("已同意") : QStringLiteral("已拒绝"));
        // Set for the disabled state as well, because the button is disabled here. If the cell
        // later serves an open request this colour stays behind without effect, since the button
        // is then enabled.
        agreeButton_->setTitleColor(kTestMessageDoneColour, QX_KitButton::State::Disabled);
        agreeButton_->setTitleColor(kTestMessageDoneColour);
    }
}
