#pragma once

#include "chat/QX_EMBaseView.h"
#include "uikit/NSString_Common.h"

#include <QList>
#include <QPointer>
#include <QLabel>


// The content of a plain text message: an emoticon layout when the text holds tokens, else a link
// label when it holds web addresses, else a plain label (system font 15, black).
//
// The link label is rich text that this view writes itself: the peer's text is escaped, and only
// the addresses found in it become links, so the peer's own markup never takes effect. A tap on a
// link opens it in the system browser, with "http://" put in front when it has no scheme.
class QX_EMChatTextTypeView final : public QX_EMBaseView {
    Q_OBJECT
public:
    QX_EMChatTextTypeView(const QRectF &frame, quint64 vcTypes, bool sendFlage, QWidget *parent = nullptr);

    void setEMChatMessageTabCellViewWithMessage(const EMMessagePtr &message) override;

    // The link label for the text and its address matches.
    void setUrlViewText(const QString &text, const QList<NSString_Common::UrlMatch> &urlArr);
    // The label's rich text: the text escaped, each match as a link to itself.
    [[nodiscard]] static QString appendString(const QString &text,
                                                   const QList<NSString_Common::UrlMatch> &urlArr);
    // What a tap on a link hands to the system: "///" drops the first three characters, and an
    // address without "http://", "https://" or "ftp://" gets "http://" in front.
    [[nodiscard]] static QString openableUrl(const QString &link);
    static void openLink(const QString &link);

    [[nodiscard]] QLabel *contentView() const { return contentView_; }
    [[nodiscard]] QLabel *urlView() const { return urlView_; }
    // The emoticon layout, when the text held tokens.
    [[nodiscard]] QWidget *emoticonView() const { return emoticonView_; }

private:
    QPointer<QLabel> contentView_;
    QPointer<QLabel> urlView_;
    QPointer<QWidget> emoticonView_;
};
