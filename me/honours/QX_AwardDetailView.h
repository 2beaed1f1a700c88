#pragma once

#include "me/honours/QX_AwardEntity.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QPushButton;
class QX_FieldButton;
class QX_KitButton;
#include "uikit/QX_SelectedView.h"

// What the honour form asks of its screen; the form calls only what is overridden. Picture
// buttons and their badges carry the tag 100 plus the picture's index.
class QX_AwardDetailViewDelegate {
public:
    virtual ~QX_AwardDetailViewDelegate() = default;
    virtual void awardDetailTimeButtonClicked() {}
    // 0 "拍照", 1 "从相册选择".
    virtual void awardDetailViewActionSheet(int buttonIndex) { Q_UNUSED(buttonIndex) }
    virtual void awardDetailViewDeleteButtonClicked(int tag) { Q_UNUSED(tag) }
    virtual void awardDetailViewImageButtonClicked(int tag) { Q_UNUSED(tag) }
};

// The honour form: six rows (name, unit, date, level, ranking, attachment) and below them one
// line of picture slots with the add button after the last picture. The read-only form takes no
// typing, opens no sheet and shows neither the add button nor the badges, but its pictures still
// open the viewer.
class QX_AwardDetailView final : public QWidget {
    Q_OBJECT
public:
    enum Row { Name = 100, Unit, Time, Level, Rank, Pic };

    QX_AwardDetailView(const QRect &frame, bool editFlages, QWidget *parent = nullptr);

    void setDelegate(QX_AwardDetailViewDelegate *delegate) { delegate_ = delegate; }

    [[nodiscard]] QX_FieldButton *row(int tag) const;
    [[nodiscard]] QString text(int tag) const;
    void setText(int tag, const QString &text);

    // Writes the non-blank texts of the record into their rows.
    void awardDetailViewGetValueWithEntity(const QX_AwardEntity &entity);
    // Makes the strip anew from the pictures, the add button in the slot after the last one.
    void drawAwardPictureWithPictureArray(const QList<QX_AwardImageEntity> &pictures);
    // Opens the date-only sheet preset to the date row; its choice becomes "yyyy-MM-dd".
    QX_SelectedView *awardDetailViewChooseDateWithTitleText(const QString &title);
    void resignAwardViewFirstResponder();
    // The add button shows only in the editable form and while the strip has a free slot.
    void setAddImageAllowed(bool allowed);

    [[nodiscard]] QWidget *imgBgView() const { return imgBgView_; }
    [[nodiscard]] QX_KitButton *addImgBtn() const { return addImgBtn_; }
    [[nodiscard]] QList<QPushButton *> pictureButtons() const { return pictureButtons_; }
    [[nodiscard]] QList<QPushButton *> deleteBadges() const { return deleteBadges_; }
    [[nodiscard]] QX_SelectedView *selectView() const { return selectView_; }

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    void awardDetailCellBtnClicked(int tag);
    void addImageBtnClicked();
    [[nodiscard]] int slotSide() const;

    bool editFlages_ = false;
    bool addAllowed_ = true;
    QList<QX_FieldButton *> rows_;
    QWidget *imgBgView_ = nullptr;
    QX_KitButton *addImgBtn_ = nullptr;
    QList<QPushButton *> pictureButtons_;
    QList<QPushButton *> deleteBadges_;
    QPointer<QX_SelectedView> selectView_;
    QX_AwardDetailViewDelegate *delegate_ = nullptr;
};
