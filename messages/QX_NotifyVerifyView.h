#pragma once

#include "messages/QX_NotifyMsgEntity.h"

#include <QWidget>

class AttributedLabel;
class ImageView;
class QLabel;
class ScrollView;
class QTextEdit;
class QX_FieldButton;
class QX_KitButton;

class QX_NotifyVerifyViewDelegate {
public:
    virtual ~QX_NotifyVerifyViewDelegate() = default;
    // "同意" (tag 100) or "拒绝" (tag 200) was tapped.
    virtual void notifyVerifyViewBottomButtonClicked(QX_KitButton *button) { Q_UNUSED(button) }
};

// One pending request in full: who sent it (or the circle it concerns, with its introduction and
// members), the sentence of the request, the verification text, and the two answers.
class QX_NotifyVerifyView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kAgreeTag = 100;
    static constexpr int kRefuseTag = 200;

    QX_NotifyVerifyView(const QRect &frame, const QX_NotifyMsgEntity &notifyMsgEntity, QWidget *parent = nullptr);

    void setDelegate(QX_NotifyVerifyViewDelegate *delegate) { delegate_ = delegate; }
    [[nodiscard]] int msgType() const { return msgType_; }
    [[nodiscard]] const QX_NotifyMsgEntity &msgEntity() const { return msgEntity_; }

    // The sentence above the verification text, without its markup.
    [[nodiscard]] QString sentence() const;
    [[nodiscard]] AttributedLabel *sentenceLabel() const { return sentenceLabel_; }
    // What scrolls when the request is taller than the screen.
    [[nodiscard]] ScrollView *scrollView() const { return scrollView_; }
    [[nodiscard]] QLabel *nameLabel() const { return nameLabel_; }
    [[nodiscard]] QLabel *numberLabel() const { return numberLabel_; }
    [[nodiscard]] ImageView *sexImageView() const { return sexImageView_; }
    [[nodiscard]] QTextEdit *contextView() const { return contextView_; }
    [[nodiscard]] QX_KitButton *agreeButton() const { return agreeButton_; }
    [[nodiscard]] QX_KitButton *refuseButton() const { return refuseButton_; }

private:
    // Returns the y below the header.
    int buildHeader(bool friendRequest);
    int buildCircleRows(int top);
    void bottomBtnClicked(QX_KitButton *button);

    QX_NotifyMsgEntity msgEntity_;
    int msgType_ = 0;
    QX_NotifyVerifyViewDelegate *delegate_ = nullptr;
    ScrollView *scrollView_ = nullptr;
    QWidget *verifyView_ = nullptr;
    QLabel *nameLabel_ = nullptr;
    QLabel *numberLabel_ = nullptr;
    ImageView *sexImageView_ = nullptr;
    AttributedLabel *sentenceLabel_ = nullptr;
    QString sentence_;
    QTextEdit *contextView_ = nullptr;
    QX_KitButton *agreeButton_ = nullptr;
    QX_KitButton *refuseButton_ = nullptr;
};
