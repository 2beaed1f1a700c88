#pragma once

#include "chat/QX_EMBaseView.h"

#include <QPointer>
#include <QVariantList>
#include <QLabel>


// The content of a system rich link (from the system senders "100000" and "100100"): the band
// keeps the "fmt@fmt" entries and shows the first entry's title and description in white.
class QX_EMChatMTabSystemTypeView final : public QX_EMBaseView {
    Q_OBJECT
public:
    QX_EMChatMTabSystemTypeView(const QRectF &frame, quint64 vcTypes, bool sendFlage, QWidget *parent = nullptr);

    void setEMChatMessageTabViewWithMessages(const EMMessagePtr &message);
    void setEMChatMessageTabCellViewWithMessage(const EMMessagePtr &message) override {
        setEMChatMessageTabViewWithMessages(message);
    }

    [[nodiscard]] QVariantList entries() const { return entries_; }
    [[nodiscard]] QLabel *titleLabel() const { return titleLabel_; }

private:
    QVariantList entries_;
    QPointer<QLabel> titleLabel_;
    QPointer<QLabel> subTitleLabel_;
};
