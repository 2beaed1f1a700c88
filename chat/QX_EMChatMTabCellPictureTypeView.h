#pragma once

#include "chat/QX_EMBaseView.h"

#include <QPointer>
#include <QSizeF>
#include "platform/ui/ImageView.h"


// The content of a picture message: the picture sized by its proportions (a third of the screen
// wide or high) with rounded corners; a tap tells the delegate. The own user's picture comes from
// its local file; a received one from the downloaded file or thumbnail when there is one, else
// from its address through the image cache, the placeholder "default_imageview.jpg" showing
// until (or unless) it arrives.
class QX_EMChatMTabCellPictureTypeView final : public QX_EMBaseView {
    Q_OBJECT
public:
    QX_EMChatMTabCellPictureTypeView(const QRectF &frame, quint64 vcTypes, bool sendFlage, QWidget *parent = nullptr);

    void setEMChatMessageTabCellViewWithMessage(const EMMessagePtr &message) override;
    void photoMessageDisplay(const EMImageMessageBody &body);

    // The shown size of a picture of w × h pixels (a zero side counts as 360).
    [[nodiscard]] static QSizeF photoDisplaySize(QSize pixels);

    [[nodiscard]] double photoWidth() const { return photoWidth_; }
    [[nodiscard]] double photoHeight() const { return photoHeight_; }
    // Created on first use with the view's creation frame.
    [[nodiscard]] ImageView *contentView();

private:
    QPointer<ImageView> contentView_;
    double photoWidth_ = 0;
    double photoHeight_ = 0;
};
