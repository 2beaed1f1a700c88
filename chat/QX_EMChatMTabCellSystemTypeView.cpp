/*
 * Draws the centred text of a system band in one label. The kind of the message decides the words,
 * the font size and the wrapping, and a message that is neither a revocation nor a wide notice
 * leaves the view without a label.
 */
#include "chat/QX_EMChatMTabCellSystemTypeView.h"

#include "chat/QX_EMChatMessageRules.h"
#include "im/QX_MessageFormat.h"
#include "im/QX_MessageSender.h"
#include "uikit/QX_KitScreen.h"
#include "uikit/TextMeasure.h"

#include <QLabel>

QX_EMChatMTabCellSystemTypeView::QX_EMChatMTabCellSystemTypeView(const QRectF &frame, quint64 vcTypes,
                                                                 bool sendFlage, QWidget *parent)
    : QX_EMBaseView(frame, vcTypes, sendFlage, parent) {}

void QX_EMChatMTabCellSystemTypeView::setEMChatMessageTabCellViewWithMessage(const EMMessagePtr &message) {
    const QString text = QX_EMChatMessageRules::textOf(message);
    const QX_EMChatMessageRules::TextKind kind = QX_EMChatMessageRules::textKindOf(message);
    QString shown;
    double fontSize = 15;
    bool wraps = true;
    // Revocation is tested first and takes its words from the message, since revokeWords needs
    // more than the text; a notice is described from its text alone.
    if (kind == QX_EMChatMessageRules::TextKind::Revoke) {
        shown = QX_MessageSender::revokeWords(message);
        fontSize = 12;
        wraps = false;
    } else if (kind == QX_EMChatMessageRules::TextKind::Notice &&
               QX_EMChatMessageRules::isWideNotice(QX_EMChatMessageRules::noticeType(text))) {
        shown = QX_EMChatMessageRules::noticeDescription(text);
    } else {
        // Returning before the label is made keeps contentLabel_ null, so contentLabel() tells
        // whether something was drawn.
        return;
    }
    auto *label = new QLabel(this);
    label->setTextFormat(Qt::PlainText);
    label->setFont(TextMeasure::systemFont(fontSize));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(wraps);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(pal);
    label->setText(shown);
    label->setGeometry(QX_KitScreen::pixelFrame(QRectF(5, 0, frameWidth() - 10, frameHeight())));
    label->show();
    contentLabel_ = label;
}
