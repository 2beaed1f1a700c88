#pragma once

#include "im/QX_UserBookEntity.h"
#include "platform/ui/TableViewCell.h"

class ImageView;
class QLabel;

// A person's row of the address book: avatar and name. It is also the base of the phone-contact
// row and the circle-list row, which reuse the two views.
//
// `currentSelect` marks a current member of the circle or group that the picker adds to: its
// selection control shows the "edit" picture and it cannot be picked.
class QX_UserBookTableViewCell : public TableViewCell {
    Q_OBJECT
public:
    explicit QX_UserBookTableViewCell(const QString &reuseIdentifier, QWidget *parent = nullptr);

    // Avatar from the record's picture URL ("personIcon" until it arrives), name = its chat name.
    void relayoutWithModel(const QX_UserBookEntity &model);
    // Drops the avatar and name views; the next use makes them afresh.
    void clearnAction();

    [[nodiscard]] ImageView *userIconImageView();
    [[nodiscard]] QLabel *userNameLabel();

    [[nodiscard]] bool currentSelect() const { return currentSelect_; }
    void setCurrentSelect(bool currentSelect);
    // The "edit" picture over the selection control of a current member.
    [[nodiscard]] ImageView *editMark() const { return editMark_; }

protected:
    void layoutSubviews() override;

private:
    ImageView *userIconImageView_ = nullptr;
    QLabel *userNameLabel_ = nullptr;
    ImageView *editMark_ = nullptr;
    bool currentSelect_ = false;
};
