#pragma once

#include "chat/QX_EMBaseView.h"

#include <QPointer>
#include <QLabel>
#include "platform/ui/ImageView.h"


// The content of a rich link (the notice text with one "fmt@fmt" entry): the entry's picture, its
// title on two lines and its description; a tap tells the delegate. A rich link of several entries
// shows an empty card.
class QX_EMChatMTabAskTypeView final : public QX_EMBaseView {
    Q_OBJECT
public:
    QX_EMChatMTabAskTypeView(const QRectF &frame, quint64 vcTypes, bool sendFlage, QWidget *parent = nullptr);

    void setEMChatMessageTabViewWithMessage(const EMMessagePtr &message);
    void setEMChatMessageTabCellViewWithMessage(const EMMessagePtr &message) override {
        setEMChatMessageTabViewWithMessage(message);
    }

    [[nodiscard]] ImageView *imageView() const { return imageView_; }
    [[nodiscard]] QLabel *titleLabel() const { return titleLabel_; }
    [[nodiscard]] QLabel *subTitleLabel() const { return subTitleLabel_; }

private:
    QPointer<ImageView> imageView_;
    QPointer<QLabel> titleLabel_;
    QPointer<QLabel> subTitleLabel_;
};
