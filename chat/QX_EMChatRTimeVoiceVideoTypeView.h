#pragma once

#include "chat/QX_EMBaseView.h"

#include <QPointer>
#include <QLabel>
#include "platform/ui/ImageView.h"


// The content of a call record (voice "musice@musice" or video "vidoce@vidoce": the call icon and
// the duration text, no reaction to taps) and of a course resource forwarded into the chat
// ("transpond@Vedio": the resource icon and its title; a tap tells the delegate).
class QX_EMChatRTimeVoiceVideoTypeView final : public QX_EMBaseView {
    Q_OBJECT
public:
    QX_EMChatRTimeVoiceVideoTypeView(const QRectF &frame, quint64 vcTypes, bool sendFlage, QWidget *parent = nullptr);

    void setEMChatMessageTabCellViewWithMessage(const EMMessagePtr &message) override;

    [[nodiscard]] ImageView *contentImageView() const { return contentImageView_; }
    [[nodiscard]] QLabel *contentLabelView() const { return contentLabelView_; }

private:
    QPointer<ImageView> contentImageView_;
    QPointer<QLabel> contentLabelView_;
};
