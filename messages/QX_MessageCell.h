#pragma once

#include "messages/QX_MessageCellModel.h"
#include "messages/QX_MessageCellTarget.h"
#include "platform/ui/TableViewCell.h"

#include <QPointer>

class ImageView;
class QLabel;
class QWidget;

// One conversation row of the quick-message tab: avatar, name, one-line summary (emoticon tokens
// drawn as pictures), time, and the unread badge on the avatar's upper right corner.
class QX_MessageCell final : public TableViewCell, public QX_MessageCellTarget {
    Q_OBJECT
public:
    static const QString kReuseIdentifier;  // "messagecell"

    explicit QX_MessageCell(QWidget *parent = nullptr);

    void setMessageModel(const QX_MessageCellModel &model) override;
    void setRowBackgroundColor(const std::optional<QColor> &color) override;
    [[nodiscard]] const QX_MessageCellModel &messageModel() const { return messageModel_; }

    [[nodiscard]] ImageView *iconImg() const { return iconImg_; }
    [[nodiscard]] QLabel *friendNameLab() const { return friendNameLab_; }
    [[nodiscard]] QLabel *messageLab() const { return messageLab_; }
    [[nodiscard]] QLabel *timeLab() const { return timeLab_; }
    [[nodiscard]] QLabel *messageNumLab() const { return messageNumLab_; }
    // The emoticon line inside the summary label, null when the summary is plain text.
    [[nodiscard]] QWidget *emoticonLine() const { return emoticonLine_; }
    // The bundle picture or URL the avatar was given last.
    [[nodiscard]] QString shownIcon() const { return shownIcon_; }

private:
    void fillBadge(qint64 count);

    QX_MessageCellModel messageModel_;
    ImageView *iconImg_ = nullptr;
    QLabel *friendNameLab_ = nullptr;
    QLabel *messageLab_ = nullptr;
    QLabel *timeLab_ = nullptr;
    QLabel *messageNumLab_ = nullptr;
    QWidget *line_ = nullptr;
    QPointer<QWidget> emoticonLine_;
    QString shownIcon_;
};
