#pragma once

#include "chat/QX_EMBaseView.h"
#include "platform/ui/AttributedLabel.h"
#include "uikit/NSString_Common.h"

#include <QList>
#include <QPointer>
#include <QLabel>


// The content of a plain text message: an emoticon layout when the text holds tokens, else a link
// label when it holds web addresses, else a plain label (system font 15, black, no spans).
//
// The link label shows the peer's text as typed, its lines broken as the plain label's are; only
// the addresses found in it are links (blue, underlined), so the peer's own markup never takes
// effect. A tap on a link opens it in the system browser, with "http://" put in front when it has
// no scheme.
//
// Each of the three shows as much of the text as the bubble's measure holds (1,000 points) and
// ends in "…" where text is left over; a tap on such a text is passed on to the bubble, whose
// message cell opens the whole text (QX_ChatWholeTextController). A text shown whole takes no tap.
class QX_EMChatTextTypeView final : public QX_EMBaseView {
    Q_OBJECT
public:
    QX_EMChatTextTypeView(const QRectF &frame, quint64 vcTypes, bool sendFlage, QWidget *parent = nullptr);

    void setEMChatMessageTabCellViewWithMessage(const EMMessagePtr &message) override;

    // The link label for the text and its address matches.
    void setUrlViewText(const QString &text, const QList<NSString_Common::UrlMatch> &urlArr);
    // The link label's spans: each match (in order, none overlapping) a blue, underlined link to
    // itself.
    [[nodiscard]] static QList<AttributedLabel::Span> appendString(const QString &text,
                                                                   const QList<NSString_Common::UrlMatch> &urlArr);
    // Whether the bubble of a text shows it whole (else it ends in "…").
    [[nodiscard]] static bool showsWholeText(const QString &text);
    // What a tap on a link hands to the system: "///" drops the first three characters, and an
    // address without "http://", "https://" or "ftp://" gets "http://" in front.
    [[nodiscard]] static QString openableUrl(const QString &link);
    static void openLink(const QString &link);

    [[nodiscard]] QLabel *contentView() const { return contentView_; }
    [[nodiscard]] AttributedLabel *urlView() const { return urlView_; }
    // The emoticon layout, when the text held tokens.
    [[nodiscard]] QWidget *emoticonView() const { return emoticonView_; }

private:
    // A tap on a text the bubble could not hold whole is passed on to the bubble (which opens it).
    void opensWholeOnTap(const QString &text);

    QPointer<QLabel> contentView_;
    QPointer<AttributedLabel> urlView_;
    QPointer<QWidget> emoticonView_;
};
