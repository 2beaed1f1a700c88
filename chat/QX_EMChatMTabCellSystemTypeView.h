#pragma once

#include "chat/QX_EMBaseView.h"

#include <QPointer>
#include <QLabel>


// The content of a system band: a revocation notice ("REVOKE_FLAG": its last field, one line of
// 12 points) or a system notice ("xtxx@xtxx" of the kinds "txt", "circleUserEdit" and
// "removeUser": its description on as many lines as it needs). Other notices draw nothing.
class QX_EMChatMTabCellSystemTypeView final : public QX_EMBaseView {
    Q_OBJECT
public:
    QX_EMChatMTabCellSystemTypeView(const QRectF &frame, quint64 vcTypes, bool sendFlage, QWidget *parent = nullptr);

    void setEMChatMessageTabCellViewWithMessage(const EMMessagePtr &message) override;
    [[nodiscard]] QLabel *contentLabel() const { return contentLabel_; }

private:
    QPointer<QLabel> contentLabel_;
};
