/*
 * Works out how tall a chat row is from the message alone, without building a cell.
 * rowHeightWithMessage chooses between two measures: the emoticon one when the summary holds
 * tokens, otherwise a switch over body and text kind that relies on QX_EMChatMessageRules for the
 * classification. Both measures add 20 points for a non-empty time string, so a caller must not
 * add them again. The last function is separate: it creates a message service while preserving a
 * callback on the shared chat manager.
 */
#include "chat/QX_EMChatMessageHeightCell.h"

#include "chat/QX_EMChatMessageRules.h"
#include "im/QX_EMChatManager.h"
#include "messages/QX_MessageServers.h"
#include "uikit/TextMeasure.h"
#include "uikit/UIView_ViewStringRect.h"

namespace {

double heightCellTextHeight(const QString &text, double width) {
    return UIView_ViewStringRect::getRectWithStringStringFontWithLabelWidth(text, TextMeasure::systemFont(15), width)
        .height();
}

}  // namespace

double QX_EMChatMessageHeightCell::cellHeightWithMessage(const EMMessagePtr &message,
                                                                      const QString &timeString) {
    const double timeHeight = timeString.isEmpty() ? 0 : 20;
    // A null message still yields the time's height, 20 or 0.
    if (!message) {
        return timeHeight;
    }
    const double screenWidth = TextMeasure::screenWidth();
    const double screenHeight = TextMeasure::screenHeight();
    double body = 0;
    switch (message->bodyType()) {
    case EMMessageBodyTypeText: {
        using Kind = QX_EMChatMessageRules::TextKind;
        const QString text = QX_EMChatMessageRules::textOf(message);
        const QVariantList entries = QX_EMChatMessageRules::richLinkEntries(message);
        // Entries are tested before the text kind, because a rich link's height follows its entry
        // count and not its text. One entry takes 80; three take 3 * 60 + 20 = 200.
        if (!entries.isEmpty()) {
            body = entries.size() == 1 ? 80 : double(entries.size()) * 60 + 20;
            break;
        }
        switch (QX_EMChatMessageRules::textKindOf(message)) {
        case Kind::Revoke:
            // The band's row height already includes the time, which the final return adds again,
            // so it is taken off here.
            body = revokeBand(timeHeight).rowHeight - timeHeight;
            break;
        case Kind::Card:
            body = 80;
            break;
        case Kind::VoiceCall:
        case Kind::VideoCall:
            body = 60;
            break;
        case Kind::Transpond:
            body = 70;
            break;
        case Kind::Notice: {
            const QString type = QX_EMChatMessageRules::noticeType(text);
            const QString description = QX_EMChatMessageRules::noticeDescription(text);
            if (QX_EMChatMessageRules::isWideNotice(type)) {
                body = heightCellTextHeight(description, screenWidth - 40) + 44;
            } else if (type == QLatin1String("qftxt")) {
                body = heightCellTextHeight(description, screenWidth * 0.6) + 44;
            } else if (QX_EMChatMessageRules::isLinkNotice(type)) {
                // The picture area scales with the screen: at a height of 667 it is 110, giving
                // 134 in all. A notice type matching no branch leaves the body at 0.
                body = screenHeight * 110 / 667 + 24;
            }
            break;
        }
        case Kind::Plain:
            body = heightCellTextHeight(text, screenWidth * 0.6) + 39;
            break;
        }
        break;
    }
    case EMMessageBodyTypeImage: {
        const auto *image = message->bodyAs<EMImageMessageBody>();
        // An unknown size counts as 200 by 360, which takes the tall branch. With a screen width
        // of 375, a third is 125: an 800 by 600 picture gets 77.25, a 600 by 800 one 125, and a
        // 1000 by 900 one 112.5, each before the 20 added below.
        const double w = image->size.width() > 0 ? image->size.width() : 200;
        const double h = image->size.height() > 0 ? image->size.height() : 360;
        const double third = screenWidth / 3;
        if (w / h > 1.25) {
            body = third * 0.618;
        } else if (h / w > 1.25) {
            body = third;
        } else {
            body = h * third / w;
        }
        body += 20;
        break;
    }
    case EMMessageBodyTypeVideo:
        body = screenWidth / 3 * 1.1 + 40;
        break;
    case EMMessageBodyTypeLocation:
        body = screenHeight / 6 + 60;
        break;
    case EMMessageBodyTypeVoice:
        body = 60;
        break;
    case EMMessageBodyTypeFile:
        body = 80;
        break;
    case EMMessageBodyTypeCmd:
        break;
    }
    return timeHeight + body;
}

QSizeF QX_EMChatMessageHeightCell::getLabelSizeWithString(const QString &text, const QString &timeString) {
    // The row holds the bubble (its label's size and 20) and 19 points more, and a time above it.
    const QSizeF label = QX_EMChatMessageTableViewCell::getLabelSizeWithString(text);
    return {label.width(), label.height() + 39 + (timeString.isEmpty() ? 0 : 20)};
}

double QX_EMChatMessageHeightCell::rowHeightWithMessage(const EMMessagePtr &message, const QString &timeString) {
    // The time string goes into both branches, so neither result needs correcting afterwards.
    if (QX_EMChatMessageRules::summaryHoldsTokens(message)) {
        return getLabelSizeWithString(QX_EMChatMessageRules::textOf(message), timeString).height();
    }
    return cellHeightWithMessage(message, timeString);
}

QX_MessageServers *QX_EMChatMessageHeightCell::makeMessageServers(QObject *parent) {
    QX_EMChatManager *hub = QX_EMChatManager::defaultQX_EMChatManager();
    // The copy must be taken before the constructor runs, since afterwards the hub would hand back
    // the new callback.
    const std::function<void()> before = hub->refreshTV();
    auto *servers = new QX_MessageServers(parent);
    hub->setRefreshTV(before);
    return servers;
}
