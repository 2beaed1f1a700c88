#pragma once

#include "chat/QX_EMBaseView.h"

#include <QPointer>
#include <QLabel>
#include "platform/ui/ImageView.h"


// The content of a location message (the map service's static picture of the place with the
// address on a dark strip) and of a video message (its thumbnail with a play mark). A tap on the
// picture tells the delegate.
class QX_EMChatMTCMapVideoTypeView final : public QX_EMBaseView {
    Q_OBJECT
public:
    QX_EMChatMTCMapVideoTypeView(const QRectF &frame, quint64 vcTypes, bool sendFlage, QWidget *parent = nullptr);

    void setEMChatMessageTabCellViewWithMessage(const EMMessagePtr &message) override;
    // The picture layout of a picture body (the same rule as the picture view).
    void photoMessageDisplay(const EMImageMessageBody &body);

    // The static map address of a place at the given size (the marker picture lives on the app's
    // server).
    [[nodiscard]] static QString staticMapUrl(double latitude, double longitude, double width, double height);
    [[nodiscard]] static QString markerImageUrl();

    [[nodiscard]] double photoWidth() const { return photoWidth_; }
    [[nodiscard]] double photoHeight() const { return photoHeight_; }
    [[nodiscard]] ImageView *contentView() const { return contentView_; }
    [[nodiscard]] QLabel *positionLabel() const { return positionLabel_; }
    [[nodiscard]] ImageView *playView() const { return playView_; }

private:
    ImageView *makeContentView(const QRectF &frame);

    QPointer<ImageView> contentView_;
    QPointer<QLabel> positionLabel_;
    QPointer<ImageView> playView_;
    double photoWidth_ = 0;
    double photoHeight_ = 0;
};
