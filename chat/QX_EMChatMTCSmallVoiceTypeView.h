#pragma once

#include "chat/QX_EMBaseView.h"

#include <QPointer>
#include "platform/ui/ImageView.h"


// The content of a voice message: the voice icon at the bubble's inner edge ("chatto_voice" for
// the user's own, "chatfrom_voice_playing" for a received one); a tap tells the delegate. The
// voice player swaps the icon's picture while it plays.
class QX_EMChatMTCSmallVoiceTypeView final : public QX_EMBaseView {
    Q_OBJECT
public:
    QX_EMChatMTCSmallVoiceTypeView(const QRectF &frame, quint64 vcTypes, bool sendFlage, QWidget *parent = nullptr);

    void setEMChatMessageTabCellViewWithMessage(const EMMessagePtr &message) override;
    [[nodiscard]] ImageView *contentImageView() const { return contentImageView_; }

private:
    QPointer<ImageView> contentImageView_;
};
