#pragma once

#include "messages/QX_NotifyMsgEntity.h"
#include "platform/ui/TableViewCell.h"

class ImageView;
class QLabel;
class QX_IndexPathButton;

// A row of the request inbox: the sender's portrait (or the circle's icon), the sentence of the
// request and the state button ("同意" while pending, "已同意", "已拒绝").
class QX_TestMessageCell final : public TableViewCell {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 60;
    static inline const QString kIdentifier = QStringLiteral("QX_TestMessageCell");

    explicit QX_TestMessageCell(QWidget *parent = nullptr);

    // "%@邀请您加入'%@'圈子", "%@申请加入'%@'圈子" or "%@申请加您为好友".
    [[nodiscard]] static QString lineText(const QX_NotifyMsgEntity &record);

    void relayoutWithModel(const QX_NotifyMsgEntity &record);

    [[nodiscard]] ImageView *pictureView() const { return picture_; }
    [[nodiscard]] QLabel *lineLabel() const { return line_; }
    [[nodiscard]] QX_IndexPathButton *agreeButton() const { return agreeButton_; }

private:
    ImageView *picture_ = nullptr;
    QLabel *line_ = nullptr;
    QX_IndexPathButton *agreeButton_ = nullptr;
};
