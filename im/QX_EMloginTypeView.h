#pragma once

#include "platform/ui/WeakDelegate.h"

#include <QWidget>

class ImageView;
class QPushButton;

class QX_EMloginTypeViewDelegate {
public:
    virtual ~QX_EMloginTypeViewDelegate() = default;
    virtual void _reqestIMDataWithmarkButtonAction() {}
};

// The view the conversation list and the chat screen show while the messaging address data
// could not be loaded (loginType 2 to 5): the picture "EMDataFailed" and the retry button "确定".
// The image is 7/8 of the screen wide and half as high as wide; the button W/6 wide and 30 high,
// 30 points below it, both centred.
class QX_EMloginTypeView final : public QWidget {
    Q_OBJECT
public:
    static const QString kRetryTitle;  // "确定"

    explicit QX_EMloginTypeView(const QRect &frame, QWidget *parent = nullptr);

    void setDelegate(QX_EMloginTypeViewDelegate *delegate) { delegate_ = delegate; }
    [[nodiscard]] QX_EMloginTypeViewDelegate *delegate() const { return delegate_.get(); }

    // Created on first read.
    [[nodiscard]] ImageView *markImage();
    [[nodiscard]] QPushButton *markButton();

    void markButtonAction();

private:
    void layoutParts();

    WeakDelegate<QX_EMloginTypeViewDelegate> delegate_;
    ImageView *markImage_ = nullptr;
    QPushButton *markButton_ = nullptr;
};
