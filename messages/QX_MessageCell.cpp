/*
 * Draws one conversation row from a model. The constructor places the fixed parts once;
 * setMessageModel then refills them, and since a cell is reused for other rows it sets or clears
 * each part whatever the model holds. The summary is plain text or a line of pictures laid over an
 * emptied label, fillBadge handles the unread count, and the avatar comes from a URL, a bundled
 * picture or a placeholder. The background is set apart from the model, through
 * setRowBackgroundColor.
 */
#include "messages/QX_MessageCell.h"

#include "chat/ImagerViewHelper.h"
#include "chat/NSString_ImagerHelper.h"
#include "core/net/QX_UrlQuery.h"
#include "im/QX_MessageFormat.h"
#include "platform/ui/ImageView.h"
#include "uikit/QX_BadgeLabel.h"
#include "uikit/QX_KitScreen.h"

#include <QLabel>

namespace {

// The badge's centre: the avatar's upper right corner.
constexpr int kMessageCellBadgeCentreX = 54;
// Both values follow from the avatar's frame in the constructor, 10 + 44 = 54 across and 13 down,
// so they have to change together with it.
constexpr int kMessageCellBadgeCentreY = 13;

template <class Label>
Label *messageCellLabel(Label *label, const QRect &frame, double fontSize, const QColor &color,
                        Qt::Alignment alignment, const char *name) {
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(QX_KitScreen::systemFont(fontSize));
    // The badge passes an empty frame, which is kept as it is; fillBadge gives it a real one.
    label->setGeometry(frame.isEmpty() ? frame : QX_KitScreen::lineFrame(frame, label->font()));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    label->setAlignment(alignment | Qt::AlignVCenter);
    label->show();
    return label;
}

}  // namespace

const QString QX_MessageCell::kReuseIdentifier = QStringLiteral("messagecell");

QX_MessageCell::QX_MessageCell(QWidget *parent) : TableViewCell(kReuseIdentifier, Style::Default, parent) {
    const int width = QX_KitScreen::width();
    QWidget *content = contentView();
    iconImg_ = new ImageView(content);
    iconImg_->setObjectName(QStringLiteral("iconImg"));
    iconImg_->setGeometry(10, 13, 44, 44);
    iconImg_->setCornerRadius(5);
    iconImg_->setContentMode(ImageView::ContentMode::ScaleAspectFill);
    iconImg_->show();
    friendNameLab_ = messageCellLabel(new QLabel(content), QRect(64, 15, width - 140, 20), 17, Qt::black,
                                      Qt::AlignLeft, "friendNameLab");
    messageLab_ = messageCellLabel(new QLabel(content), QRect(64, 40, width - 140, 15), 15,
                                   QColor(0x66, 0x66, 0x66), Qt::AlignLeft, "messageLab");
    timeLab_ = messageCellLabel(new QLabel(content), QRect(width - 80, 13, 75, 15), 12, QColor(170, 170, 170),
                                Qt::AlignRight, "timeLab");
    line_ = new QWidget(content);
    line_->setGeometry(64, 69, width - 60, 1);
    line_->setAutoFillBackground(true);
    QPalette linePalette = line_->palette();
    linePalette.setColor(QPalette::Window, QColor::fromRgbF(0.9f, 0.9f, 0.9f, 0.9f));
    line_->setPalette(linePalette);
    line_->show();
    messageNumLab_ = messageCellLabel(new QX_BadgeLabel(Qt::red, 7, content), QRect(), 12, Qt::white, Qt::AlignHCenter,
                                      "messageNumLab");
    messageNumLab_->raise();
}

void QX_MessageCell::setMessageModel(const QX_MessageCellModel &model) {
    messageModel_ = model;
    QString name = model.friendName;
    // A person whose name no trusted source gave is shown by their account number.
    if (name.isEmpty() && model.chatSign == QLatin1String("friendChat") && QX_UrlQuery::isDecimalId(model.idString)) {
        name = QX_MessageFormat::accountForUserId(model.idString);
    }
    friendNameLab_->setText(name);
    timeLab_->setText(model.time);

    // emoticonLine_ is a QPointer, so it turns null with the delete and a plain summary leaves it
    // null. Without the delete the previous model's pictures would lie over the new text.
    delete emoticonLine_;
    if (NSString_ImagerHelper::ifCompentStringWithString(model.message)) {
        messageLab_->clear();
        ImagerViewHelper helper(QRectF(QPointF(0, 0), QSizeF(messageLab_->size())));
        helper.setString(model.message);
        emoticonLine_ = helper.addImageViews();
        if (emoticonLine_) {
            emoticonLine_->setObjectName(QStringLiteral("emoticonLine"));
            // setParent hides a widget, so show has to come after it. The label now owns the line.
            emoticonLine_->setParent(messageLab_);
            emoticonLine_->move(0, 0);
            emoticonLine_->show();
        }
    } else {
        messageLab_->setText(model.message);
    }

    fillBadge(model.msgCount);

    if (model.chatSign == QLatin1String("BrevantoChat")) {
        shownIcon_ = QStringLiteral("web_defaut_system");
        iconImg_->setImage(QX_KitScreen::imageNamed(shownIcon_));
    } else {
        shownIcon_ = model.icon;
        // Past the system case above, any chatSign other than "friendChat" gets the group
        // placeholder.
        const QString placeholder =
            model.chatSign == QLatin1String("friendChat") ? QStringLiteral("personIcon") : QStringLiteral("groupIcon");
        if (model.icon.startsWith(QLatin1String("http://")) || model.icon.startsWith(QLatin1String("https://"))) {
            iconImg_->setImageWithURL(model.icon, QX_KitScreen::imageNamed(placeholder));
        } else {
            // A name with no bundled picture falls back to the placeholder, just as an empty icon
            // does.
            const QPixmap bundled = model.icon.isEmpty() ? QPixmap() : QX_KitScreen::imageNamed(model.icon);
            iconImg_->setImage(bundled.isNull() ? QX_KitScreen::imageNamed(placeholder) : bundled);
        }
    }
}

// The width follows the digits and the frame is centred on the avatar's corner: 7 is 14 wide at x
// 47, 42 is 18 wide at x 45, and 128 shows as "..." in the same 18. Zero empties and hides the
// badge, so a reused cell does not keep an old count.
void QX_MessageCell::fillBadge(qint64 count) {
    if (count == 0) {
        messageNumLab_->clear();
        messageNumLab_->setGeometry(0, 0, 0, 0);
        messageNumLab_->hide();
        return;
    }
    QString text = QString::number(count);
    QSize size(18, 14);
    if (text.size() == 1) {
        size = QSize(14, 14);
    } else if (text.size() > 2) {
        text = QStringLiteral("...");
    }
    messageNumLab_->setText(text);
    messageNumLab_->setGeometry(kMessageCellBadgeCentreX - size.width() / 2, kMessageCellBadgeCentreY - size.height() / 2,
                                size.width(), size.height());
    messageNumLab_->show();
    messageNumLab_->raise();
}

// No colour means white, not "leave as is", so a reused cell loses a pinned row's colour.
void QX_MessageCell::setRowBackgroundColor(const std::optional<QColor> &color) {
    setBackgroundColor(color.value_or(QColor(Qt::white)));
}
