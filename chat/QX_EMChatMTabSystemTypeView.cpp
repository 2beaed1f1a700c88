/*
 * Shows the first entry of a rich link as white text, a wrapping title above a one-line
 * description, and keeps the full entry list for entries(). Text other than the rich link notice
 * changes nothing.
 */
#include "chat/QX_EMChatMTabSystemTypeView.h"

#include "chat/QX_EMChatMessageRules.h"
#include "im/QX_MessageFormat.h"
#include "uikit/QX_KitScreen.h"
#include "uikit/TextMeasure.h"

#include <QLabel>

QX_EMChatMTabSystemTypeView::QX_EMChatMTabSystemTypeView(const QRectF &frame, quint64 vcTypes, bool sendFlage,
                                                         QWidget *parent)
    : QX_EMBaseView(frame, vcTypes, sendFlage, parent) {}

void QX_EMChatMTabSystemTypeView::setEMChatMessageTabViewWithMessages(const EMMessagePtr &message) {
    if (QX_EMChatMessageRules::textOf(message) != QX_MessageFormat::kRichLinkNotice) {
        return;
    }
    entries_ = QX_EMChatMessageRules::richLinkEntries(message);
    // The list is stored before this test, so entries() can hold data even when no label is made
    // because the first element is not a map.
    if (entries_.isEmpty() || entries_.first().typeId() != QMetaType::QVariantMap) {
        return;
    }
    const QVariantMap first = entries_.first().toMap();
    auto text = [&first](const char *key) {
        const QVariant value = first.value(QLatin1String(key));
        return value.typeId() == QMetaType::QString ? value.toString() : QString();
    };
    auto label = [this](const QRectF &frame, double size, const QString &shown, bool wraps) {
        auto *l = new QLabel(this);
        l->setTextFormat(Qt::PlainText);
        l->setFont(TextMeasure::systemFont(size));
        l->setWordWrap(wraps);
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, Qt::white);
        l->setPalette(pal);
        l->setText(shown);
        l->setGeometry(QX_KitScreen::pixelFrame(frame));
        l->show();
        return l;
    };
    const double w = frameWidth();
    const double h = frameHeight();
    // In a band 100 high the title runs from 8 to 72 and the description from 74 to 92, so the two
    // do not overlap.
    titleLabel_ = label(QRectF(12, 8, w - 24, h - 36), 16, text("title"), true);
    subTitleLabel_ = label(QRectF(12, h - 26, w - 24, 18), 13, text("description"), false);
}
