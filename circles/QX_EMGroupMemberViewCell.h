#pragma once

#include "im/QX_EMGroupMemberEntity.h"
#include "platform/ui/CollectionViewCell.h"

class ImageView;
class QLabel;

// One member's tile of a circle's grid: avatar, name, the owner's mark and, in delete mode, the
// delete badge. Each use clears the tile first, so nothing of a reused tile survives.
class QX_EMGroupMemberViewCell final : public CollectionViewCell {
    Q_OBJECT
public:
    static constexpr int kWidth = 70;
    static constexpr int kHeight = 90;

    explicit QX_EMGroupMemberViewCell(QWidget *parent = nullptr);

    // Drops the name, the avatar, the delete badge and the owner mark.
    void clearAction();
    // The avatar view; made with the (hidden) delete badge on first use.
    [[nodiscard]] ImageView *imageViews();
    [[nodiscard]] QLabel *name();
    [[nodiscard]] ImageView *deletView() const { return deletView_; }
    [[nodiscard]] ImageView *managerMark() const { return managerMark_; }

    // Avatar ("Brevanto_Icons_29" until it arrives), name, owner mark (which hides the badge) and
    // the delete badge in delete mode.
    void setMessageWithEntity(const QX_EMGroupMemberEntity &member, bool ownerMark, bool deleteMode);

private:
    ImageView *imageViews_ = nullptr;
    ImageView *deletView_ = nullptr;
    ImageView *managerMark_ = nullptr;
    QLabel *name_ = nullptr;
};
